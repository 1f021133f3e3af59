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
}

invHOMOLUMO::~invHOMOLUMO() = default;

void invHOMOLUMO::recompute()
{
    saveTooltip(QStringLiteral("HOMOLUMO"));
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, solver, 2);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const double *lambda = solver.eigenvalues();
    const int n = solver.order();
    const int h = n / 2;
    double s = lambda[h - 1] - lambda[h];
    // Two equal eigenvalues (both 1 on the Petersen graph) each carry the
    // solver's rounding: their gap within that is no gap.
    if (s <= 2.0 * solver.noiseBound())
        s = 0.0;
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
