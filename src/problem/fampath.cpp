/*
 * Recognises paths, since a tree with two leaves has no branching vertex.
 */
#include "problem/fampath.h"

famPATH::famPATH(bool withDisplay)
{
    setupFamily(QStringLiteral("PATH"),
                QStringLiteral("Boolean function that indicates wether the graph is a path."), withDisplay);
}

famPATH::~famPATH() = default;

void famPATH::recompute()
{
    Tree t;
    if (treeTest(t))
        value[0][0] = t.leaves == 2 ? 1 : 0;
}
