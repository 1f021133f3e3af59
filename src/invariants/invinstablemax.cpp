/*
 * Writes a maximum stable set as a membership column, using the search object inherited from the
 * base.
 */
#include "invariants/invinstablemax.h"

invINSTABLEMAX::invINSTABLEMAX(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("INSTABLEMAX"),
                   QStringLiteral("Vertices in a maximum stable set. To be used for display purpose."),
                   QStringLiteral("Vertices in a maximum stableset. To be used for display purpose."),
                   QStringLiteral("n"), QStringLiteral("1"), ScalarProfile)
{
}

invINSTABLEMAX::~invINSTABLEMAX() = default;

void invINSTABLEMAX::recompute()
{
    if (!readGraph())
        return;
    // Has to come before members() is read, since it runs the search that produces them.
    searchStableSets(0);
    writeMembers(search.members());
}
