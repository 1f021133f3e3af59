#include "invariants/invee.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invEE::invEE(bool withDisplay)
{
    name = QStringLiteral("EE");
    latexDoc = QStringLiteral("Estrada index, sum of the exponents of the eigenvalues of the adjacency matrix.");
    textDoc = QStringLiteral("Estrada index, sum of the exponents of the eigenvalues of the adjacency matrix.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

invEE::~invEE() = default;

void invEE::recompute()
{
    saveTooltip(QStringLiteral("EE"));
    QVector<double> lambda;
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, work, 0, lambda);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const int n = lambda.size();
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += std::exp(lambda[i]);
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
