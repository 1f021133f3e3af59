/*
 * Recognises trees; treeTest does the work and settles the negative answers itself.
 */
#include "problem/famtree.h"

famTREE::famTREE(bool withDisplay)
{
    setupFamily(QStringLiteral("TREE"),
                QStringLiteral("Boolean function that indicates wether the graph is a tree."), withDisplay);
}

famTREE::~famTREE() = default;

void famTREE::recompute()
{
    Tree t;
    if (treeTest(t))
        value[0][0] = 1;
}
