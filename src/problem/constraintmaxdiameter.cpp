/*
 * Penalises distances above a bound: one search per vertex fills the matrix, then the squared
 * excesses are summed.
 */
#include "problem/constraintmaxdiameter.h"

#include "graph/graph.h"
#include "problem/searchtools.h"

ConstraintMAXDIAMETER::ConstraintMAXDIAMETER(bool withDisplay) : visited(QVN_MAX_NODES, false)
{
    setupConstraint(QStringLiteral("MAXDIAMETER"),
                    QStringLiteral("The diameter should not exceed the argument."), withDisplay, 1);
}

ConstraintMAXDIAMETER::~ConstraintMAXDIAMETER() = default;

void ConstraintMAXDIAMETER::recompute()
{
    double bound;
    if (!readBound(bound))
        return;
    saveTooltip(name);
    const int n = graph->getNbNodes();
    // The distances live in the value matrix; only entry [0][0] is the value.
    SearchTools::fill(value, n, 64);
    for (int s = 0; s < n; ++s)
        if (!SearchTools::distancesFrom(graph, n, s, -1, visited, value)) {
            nbRows = nbCols = 0;
            error = true;
            return;
        }
    // The sum is kept apart until the scan ends, because [0][0] is itself a distance. A path of
    // three vertices with bound 1 gives 2: its end pair, at distance 2, is met in both directions.
    double v = 0;
    for (int s = 0; s < n; ++s)
        for (int t = 0; t < n; ++t)
            if (value[s][t] > bound + 1e-6)
                v = v + (value[s][t] - bound) * (value[s][t] - bound);
    nbRows = nbCols = 1;
    value[0][0] = v;
}
