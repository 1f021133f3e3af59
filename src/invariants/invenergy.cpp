/*
 * Sums the absolute adjacency eigenvalues that the member solver leaves behind after the shared
 * spectrum call.
 */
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
}

invENERGY::~invENERGY() = default;

void invENERGY::recompute()
{
    saveTooltip(QStringLiteral("Energy"));
    // The returned text is the failure message and empty means success, so the solver is read only
    // after this check.
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, solver, 0);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const double *lambda = solver.eigenvalues();
    const int n = solver.order();
    double s = 0;
    // Without the absolute values the sum would cancel out: a single edge has eigenvalues 1 and
    // -1, giving 2 here instead of 0.
    for (int i = 0; i < n; ++i)
        s += std::abs(lambda[i]);
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
