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

void invCOMNEIGH::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = nbCols = n;
    // The diagonal is never written: it keeps the 0 of construction.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            int c = 0;
            for (int k = 0; k < n; ++k)
                if (k != i && k != j && graph->edge(i, k) && graph->edge(j, k))
                    ++c;
            value[i][j] = value[j][i] = c;
        }
}
