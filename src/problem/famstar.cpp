/*
 * Recognises stars: in a tree on n vertices, a degree of n - 1 reaches all others.
 */
#include "problem/famstar.h"

famSTAR::famSTAR(bool withDisplay)
{
    setupFamily(QStringLiteral("STAR"),
                QStringLiteral("Boolean function that indicates wether the graph is a star."), withDisplay);
}

famSTAR::~famSTAR() = default;

void famSTAR::recompute()
{
    Tree t;
    if (treeTest(t))
        value[0][0] = t.maxDegree == t.n - 1 ? 1 : 0;
}
