/*
 * Derives the cover number from a stable set search, since the vertices outside a largest stable
 * set touch every edge.
 */
#include "invariants/invvcover.h"

invVCOVER::invVCOVER(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("VCOVER"),
                   QStringLiteral("Vertex cover smallest set of vertices adjacent to all edges (the complement of the maximum stable set)."),
                   QStringLiteral("Vertex cover smallest set of vertices adjacent to all edges (the complement of the maximum stable set)."),
                   QStringLiteral("1"), QStringLiteral("1"), ScalarProfile)
{
}

invVCOVER::~invVCOVER() = default;

void invVCOVER::recompute()
{
    if (!readGraph())
        return;
    searchStableSets(1);
    // A 5-cycle gives 5 - 2 = 3; the empty graph takes 0 without asking the search.
    writeNumber(n ? n - search.size() : 0);
}
