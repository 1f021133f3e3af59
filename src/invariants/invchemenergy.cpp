/*
 * Adds up the positive part of the adjacency spectrum, which stays in the solver member after
 * graphSpectrum returns an empty problem text.
 */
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
}

invCHEMENERGY::~invCHEMENERGY() = default;

void invCHEMENERGY::recompute()
{
    saveTooltip(QStringLiteral("ChemEnergy"));
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, solver, 0);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const double *lambda = solver.eigenvalues();
    const int n = solver.order();
    double s = 0;
    // The threshold keeps rounding noise around a zero eigenvalue out of the sum. A path of three
    // vertices has eigenvalues sqrt(2), 0 and -sqrt(2), giving about 1.414. With n = 0 the loop
    // does not run and s stays 0.
    for (int i = 0; i < n; ++i)
        if (lambda[i] > 1e-6)
            s += lambda[i];
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
