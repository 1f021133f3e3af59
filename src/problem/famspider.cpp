/*
 * Recognises spiders: a second branching vertex would add leaves beyond the largest degree,
 * breaking the equality.
 */
#include "problem/famspider.h"

famSPIDER::famSPIDER(bool withDisplay)
{
    setupFamily(QStringLiteral("SPIDER"),
                QStringLiteral("Boolean function that indicates wether the graph is a spider."), withDisplay);
}

famSPIDER::~famSPIDER() = default;

void famSPIDER::recompute()
{
    Tree t;
    if (treeTest(t))
        value[0][0] = t.leaves == t.maxDegree ? 1 : 0;
}
