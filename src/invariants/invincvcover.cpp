/*
 * Finds a connected cover indirectly, by searching for a stable set and marking the vertices
 * outside it.
 */
#include "invariants/invincvcover.h"

invINCVCOVER::invINCVCOVER(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("INCVCOVER"),
                   QStringLiteral("Connected vertex cover smallest set of vertices adjacent to all edges."),
                   QStringLiteral("Connected vertex cover smallest set of vertices adjacent to all edges."),
                   QStringLiteral("n"), QStringLiteral("1"), ScalarProfile)
{
}

invINCVCOVER::~invINCVCOVER() = default;

void invINCVCOVER::recompute()
{
    if (!readGraph() || !searchConnectedCovers(CliqueSearch::ConnectedNonEmptyRest))
        return;
    // With no set found, bit 1 stands in when n >= 2, so n = 3 marks vertices 0 and 2; a single
    // vertex is marked itself.
    const quint32 stable = search.members() ? search.members() : (n >= 2 ? 2u : 0u);
    writeMembers(stable, true);
}
