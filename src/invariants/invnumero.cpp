/*
 * Writes the vertex numbers into one column, reading nothing from the graph but its vertex count.
 */
#include "invariants/invnumero.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invNUMERO::invNUMERO(bool withDisplay)
{
    name = QStringLiteral("NUMERO");
    latexDoc = QStringLiteral("Vector of size n with numbers from 1 to n.");
    textDoc = QStringLiteral("Vector of size n with numbers from 1 to n.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(VertexProfile);
}

invNUMERO::~invNUMERO() = default;

void invNUMERO::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = n;
    nbCols = 1;
    // Indices start at 0 and numbers at 1: n = 3 gives 1, 2, 3, and n = 0 writes nothing.
    for (int i = 0; i < n; ++i)
        value[i][0] = i + 1;
}
