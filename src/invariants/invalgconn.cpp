#include "invariants/invalgconn.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invALGCONN::invALGCONN(bool withDisplay)
{
    name = QStringLiteral("ALGCONN");
    latexDoc = QStringLiteral("Algebraic connectivity, the second smallest eigenvalue of the laplacian matrix.");
    textDoc = QStringLiteral("Algebraic connectivity, the second smallest eigenvalue of the laplacian matrix.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

invALGCONN::~invALGCONN() = default;

void invALGCONN::recompute()
{
    saveTooltip(QStringLiteral("ALGCONN"));
    QVector<double> lambda;
    const QString problem = InvTools::graphSpectrum(graph, InvTools::LaplacianSpectrum, work, 2, lambda);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const int n = lambda.size();
    const double s = lambda[n - 2];
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
