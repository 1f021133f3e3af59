/*
 * Builds a symmetric matrix of common neighbour counts, each being the number of bits two
 * adjacency rows share.
 */
#include "invariants/invcomneigh.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invCOMNEIGH::invCOMNEIGH(bool withDisplay)
{
    name = QStringLiteral("COMNEIGH");
    latexDoc = QStringLiteral("Number of common neighbors");
    textDoc = QStringLiteral("Number of common neighbors");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
}

invCOMNEIGH::~invCOMNEIGH() = default;

// Each pair is computed once, for i < j, and mirrored. On the path 0-1-2, rows 0 and 2 are both
// 0b010, so entries (0, 2) and (2, 0) are 1.
void invCOMNEIGH::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    nbRows = nbCols = n;
    // The diagonal is never written: it keeps the 0 of construction.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            value[i][j] = value[j][i] = __builtin_popcount(s.rows[i] & s.rows[j]);
}
