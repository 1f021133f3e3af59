#include "invariants/invchemenergy.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invCHEMENERGY::invCHEMENERGY(bool withDisplay)
{
    name = QStringLiteral("CHEMENERGY");
    latexDoc = QStringLiteral("Chemical Energy, sum of the positive eigenvalues of the adjacency matrix.");
    textDoc = QStringLiteral("Chemical Energy, sum of the positive eigenvalues of the adjacency matrix.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

invCHEMENERGY::~invCHEMENERGY() = default;

void invCHEMENERGY::recompute()
{
    saveTooltip(QStringLiteral("ChemEnergy"));
    QVector<double> lambda;
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, work, 0, lambda);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const int n = lambda.size();
    double s = 0;
    for (int i = 0; i < n; ++i)
        if (lambda[i] > 1e-6)
            s += lambda[i];
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
