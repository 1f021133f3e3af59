/*
 * Recognises caterpillars from the counts treeTest leaves in t.
 */
#include "problem/famcaterpillar.h"

famCATERPILLAR::famCATERPILLAR(bool withDisplay)
{
    setupFamily(QStringLiteral("CATERPILLAR"),
                QStringLiteral("Boolean function that indicates wether the graph is a caterpillar."), withDisplay);
}

famCATERPILLAR::~famCATERPILLAR() = default;

void famCATERPILLAR::recompute()
{
    Tree t;
    // Three legs of length 2 fail: n = 7 and 3 leaves require diameter 5, not 4.
    if (treeTest(t))
        value[0][0] = t.diameter == t.n - t.leaves + 1 ? 1 : 0;
}
