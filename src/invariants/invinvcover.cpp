/*
 * Writes the complement of the stable set found by the base class search, since no edge lies
 * wholly inside a stable set.
 */
#include "invariants/invinvcover.h"

invINVCOVER::invINVCOVER(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("INVCOVER"),
                   QStringLiteral("Vertices in a minimum vertex cover set. To be used for display purpose."),
                   QStringLiteral("Vertices in a minimum vertex cover set. To be used for display purpose."),
                   QStringLiteral("n"), QStringLiteral("1"), ScalarProfile)
{
}

invINVCOVER::~invINVCOVER() = default;

void invINVCOVER::recompute()
{
    if (!readGraph())
        return;
    searchStableSets(0);
    // The true selects the complement: on path 0-1-2 the members {0, 2} give {1}.
    writeMembers(search.members(), true);
}
