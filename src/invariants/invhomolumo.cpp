#include "invariants/invhomolumo.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invHOMOLUMO::invHOMOLUMO(bool withDisplay)
{
    name = QStringLiteral("HOMOLUMO");
    latexDoc = QStringLiteral("Homo-Lumo gap");
    textDoc = QStringLiteral("Homo-Lumo gap");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

invHOMOLUMO::~invHOMOLUMO() = default;

void invHOMOLUMO::recompute()
{
    saveTooltip(QStringLiteral("HOMOLUMO"));
    QVector<double> lambda;
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, work, 2, lambda);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const int n = lambda.size();
    const int h = n / 2;
    const double s = lambda[h - 1] - lambda[h];
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
