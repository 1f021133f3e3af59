/*
 * Measures disconnection with one SearchTools::restarts count over the whole graph, reusing
 * visited as scratch space.
 */
#include "problem/constraintconnected.h"

#include "graph/graph.h"
#include "problem/searchtools.h"

ConstraintCONNECTED::ConstraintCONNECTED(bool withDisplay) : visited(QVN_MAX_NODES, false)
{
    setupConstraint(QStringLiteral("CONNECTED"),
                    QStringLiteral("The graph should be connected."), withDisplay, 0);
}

ConstraintCONNECTED::~ConstraintCONNECTED() = default;

void ConstraintCONNECTED::recompute()
{
    nbRows = nbCols = 1;
    const int n = graph->getNbNodes();
    // The -1 matches no vertex index, so none is left out of the count.
    value[0][0] = n < 2 ? 0 : SearchTools::restarts(graph, n, -1, visited);
}
