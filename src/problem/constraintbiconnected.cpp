#include "problem/constraintbiconnected.h"

#include "graph/graph.h"
#include "problem/searchtools.h"

ConstraintBICONNECTED::ConstraintBICONNECTED(bool withDisplay)
{
    setupConstraint(QStringLiteral("BICONNECTED"),
                    QStringLiteral("The graph should be bi-connected."), withDisplay, 0);
}

ConstraintBICONNECTED::~ConstraintBICONNECTED() = default;

void ConstraintBICONNECTED::recompute()
{
    nbRows = nbCols = 1;
    const SearchTools::Adjacency a(graph);
    int count = 0;
    if (a.n >= 3)
        for (int v = 0; v < a.n; ++v)
            count += SearchTools::restarts(a, v);
    value[0][0] = count;
}
