#include "invariants/invenergy.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invENERGY::invENERGY(bool withDisplay)
{
    name = QStringLiteral("ENERGY");
    latexDoc = QStringLiteral("Gutman's Energy, sum of the absolute values of the eigenvalues of the adjacency matrix.");
    textDoc = QStringLiteral("Gutman's Energy, sum of the absolute values of the eigenvalues of the adjacency matrix.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

invENERGY::~invENERGY() = default;

void invENERGY::recompute()
{
    saveTooltip(QStringLiteral("Energy"));
    QVector<double> lambda;
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, work, 0, lambda);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const int n = lambda.size();
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += std::abs(lambda[i]);
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
