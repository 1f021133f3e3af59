/*
 * Computes the Estrada index by solving for the adjacency eigenvalues and adding up their
 * exponentials.
 */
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
}

invEE::~invEE() = default;

void invEE::recompute()
{
    saveTooltip(QStringLiteral("EE"));
    // The eigenvalues are left in solver, and the returned text is empty on success. They must not
    // be read before that test, so a problem ends the method first.
    const QString problem = InvTools::graphSpectrum(graph, InvTools::AdjacencySpectrum, solver, 0);
    if (!problem.isEmpty()) {
        failWith(problem);
        return;
    }
    const double *lambda = solver.eigenvalues();
    const int n = solver.order();
    double s = 0;
    // A single edge has eigenvalues 1 and -1, so s is e + 1/e, about 3.086. With order 0 the sum
    // stays 0.
    for (int i = 0; i < n; ++i)
        s += std::exp(lambda[i]);
    nbRows = nbCols = 1;
    sRows = sCols = QStringLiteral("1");
    value[0][0] = s;
}
