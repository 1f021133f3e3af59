/*
 * Takes one eigenvalue from the Laplacian spectrum that the solver member holds after a successful
 * graphSpectrum call; a non-empty problem text ends the computation before the solver is read.
 */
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
}

invALGCONN::~invALGCONN() = default;

void invALGCONN::recompute()
{
    saveTooltip(QStringLiteral("ALGCONN"));
    const QString problem = InvTools::graphSpectrum(graph, InvTools::LaplacianSpectrum, solver, 2);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const double *lambda = solver.eigenvalues();
    const int n = solver.order();
    // Eigenvalues run from largest to smallest, so the second smallest sits at n - 2, an index
    // that needs two vertices. A path of four vertices has about 3.414, 2, 0.586 and 0, and index
    // 2 picks 0.586.
    const double s = lambda[n - 2];
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
