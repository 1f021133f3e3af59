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
    degrees.fill(0.0, QVN_MAX_NODES);
}

invNLAPLACIAN::~invNLAPLACIAN() = default;

void invNLAPLACIAN::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = nbCols = n;
    for (int i = 0; i < n; ++i) {
        degrees[i] = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != i && graph->edge(i, j))
                degrees[i] += 1.0;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            value[i][j] = (j != i && graph->edge(i, j)) ? -1.0 / std::sqrt(degrees[i] * degrees[j]) : 0.0;
        value[i][i] = 1.0;
    }
}
