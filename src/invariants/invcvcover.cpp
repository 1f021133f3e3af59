/*
 * Finds the smallest connected vertex cover through its complement, a largest independent set
 * whose remaining vertices are connected.
 */
#include "invariants/invcvcover.h"

invCVCOVER::invCVCOVER(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("CVCOVER"),
                   QStringLiteral("Connected vertex cover number of vertices in a smallest set of vertices adjacent to all edges."),
                   QStringLiteral("Connected vertex cover number of vertices in a smallest set of vertices adjacent to all edges."),
                   QStringLiteral("1"), QStringLiteral("1"), ScalarProfile)
{
}

invCVCOVER::~invCVCOVER() = default;

void invCVCOVER::recompute()
{
    if (!readGraph() || !searchConnectedCovers(CliqueSearch::ConnectedRest))
        return;
    // The search yields the vertices left out. On the path 0-1-2-3 the cover {1, 2} leaves out
    // two, giving 4 - 2 = 2.
    writeNumber(n ? n - search.size() : 0);
}
