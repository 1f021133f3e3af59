/*
 * Builds the matrix from one graph snapshot, storing all the degrees first because an off-diagonal
 * entry needs those of both its ends.
 */
#include "invariants/invnlaplacian.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invNLAPLACIAN::invNLAPLACIAN(bool withDisplay)
{
    name = QStringLiteral("NLAPLACIAN");
    latexDoc = QStringLiteral("Normalized Laplacian matrix,$I-A'$, where $A'= \\{a'_{ij} = \\frac{a_{ij}}{\\sqrt{d_id_j}}\\}$.");
    textDoc = QStringLiteral("Normalized Laplacian matrix, the laplacian matrix with each row and each column divided by its degree.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
    // Sized once for the largest graph, so recompute can index it by vertex without resizing.
    degrees.fill(0.0, QVN_MAX_NODES);
}

invNLAPLACIAN::~invNLAPLACIAN() = default;

void invNLAPLACIAN::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    nbRows = nbCols = n;
    for (int i = 0; i < n; ++i)
        degrees[i] = s.degree(i);
    for (int i = 0; i < n; ++i) {
        double *row = value[i].data();
        // The division is reached for edges only, whose ends both have degree at least 1. On the
        // path 0-1-2, entry (0, 1) is -1/sqrt(1 * 2), about -0.707.
        for (int j = 0; j < n; ++j)
            row[j] = (s.rows[i] >> j) & 1u ? -1.0 / std::sqrt(degrees[i] * degrees[j]) : 0.0;
        // Must follow the loop, which writes 0 at (i, i).
        row[i] = 1.0;
    }
}
