#include "problem/constraintconnected.h"

#include "graph/graph.h"
#include "problem/searchtools.h"

ConstraintCONNECTED::ConstraintCONNECTED(bool withDisplay)
{
    setupConstraint(QStringLiteral("CONNECTED"),
                    QStringLiteral("The graph should be connected."), withDisplay, 0);
}

ConstraintCONNECTED::~ConstraintCONNECTED() = default;

void ConstraintCONNECTED::recompute()
{
    nbRows = nbCols = 1;
    value[0][0] = SearchTools::restarts(SearchTools::Adjacency(graph), -1);
}
