/*
 * Measures the lack of bi-connectedness by leaving out each vertex in turn and summing what
 * SearchTools::restarts counts on the rest, reusing visited as scratch space.
 */
#include "problem/constraintbiconnected.h"

#include "graph/graph.h"
#include "problem/searchtools.h"

ConstraintBICONNECTED::ConstraintBICONNECTED(bool withDisplay) : visited(QVN_MAX_NODES, false)
{
    setupConstraint(QStringLiteral("BICONNECTED"),
                    QStringLiteral("The graph should be bi-connected."), withDisplay, 0);
}

ConstraintBICONNECTED::~ConstraintBICONNECTED() = default;

void ConstraintBICONNECTED::recompute()
{
    nbRows = nbCols = 1;
    const int n = graph->getNbNodes();
    int count = 0;
    // A path of three vertices gives 1, as only leaving out its middle vertex splits it.
    if (n >= 3)
        for (int v = 0; v < n; ++v)
            count += SearchTools::restarts(graph, n, v, visited);
    value[0][0] = count;
}
