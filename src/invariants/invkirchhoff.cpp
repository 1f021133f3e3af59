/*
 * Derives the index from the Laplacian eigenvalues held by the solver member. Every failing exit
 * sets the error flag and a 0 x 0 shape.
 */
#include "invariants/invkirchhoff.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invKIRCHHOFF::invKIRCHHOFF(bool withDisplay)
{
    name = QStringLiteral("KIRCHHOFF");
    latexDoc = QStringLiteral("The Kirchhoff index defined as $n\\sum_{k=1}^{n-1}\\frac{1}{\\mu_k}$, where $\\mu_k$ is the $k^{th}$ eigenvalue of the laplacian matrix of $G$.");
    textDoc = QStringLiteral("The Kirchhoff index defined as n * sum [k=1..n-1] (1/mu_k), where mu_k is the k^th eigenvalue of the laplacian matrix of G.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invKIRCHHOFF::~invKIRCHHOFF() = default;

void invKIRCHHOFF::recompute()
{
    saveTooltip(QStringLiteral("Kirchhoff"));
    // This exit also protects the read of lambda[n - 2] below, which one vertex would turn into
    // index -1.
    if (graph->getNbNodes() <= 1) {
        nbRows = nbCols = 0;
        error = true;
        return;
    }
    const QString problem = InvTools::graphSpectrum(graph, InvTools::LaplacianSpectrum, solver, 2);
    if (!problem.isEmpty()) {
        // The size labels stay "1": this item never sets them back.
        nbRows = nbCols = 0;
        error = true;
        saveTooltip(problem);
        return;
    }
    const double *lambda = solver.eigenvalues();
    const int n = solver.order();
    // The eigenvalues come in decreasing order, so this is the second smallest; near 0 it means a
    // disconnected graph, and its reciprocal would be meaningless.
    if (lambda[n - 2] < 1e-6) {
        nbRows = nbCols = 0;
        error = true;
        return;
    }
    // The sum stops before the last eigenvalue, which is 0. A triangle has 3, 3, 0, so the value
    // is 3 (1/3 + 1/3) = 2.
    double s = 0;
    for (int k = 0; k <= n - 2; ++k)
        s += 1 / lambda[k];
    nbRows = nbCols = 1;
    value[0][0] = n * s;
}
