/*
 * Passes the bit rows read by the base class to a colouring search and writes the resulting count
 * as a single number.
 */
#include "invariants/invchromatic.h"

invCHROMATIC::invCHROMATIC(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("CHROMATIC"),
                   QStringLiteral("Chromatic number, the minimum number of colors that are needed to color each vertex such that two adjacent vertices do not share the same color."),
                   QStringLiteral("Chromatic number, the minimum number of colors that are needed to color each vertex such that two adjacent vertices do not share the same color."),
                   QStringLiteral("1"), QStringLiteral("1"), ScalarProfile)
{
}

invCHROMATIC::~invCHROMATIC() = default;

void invCHROMATIC::recompute()
{
    // On failure readGraph has already set the error, so returning is enough. The search takes the
    // graph's own rows, not the complement; a 5-cycle gives 3.
    if (!readGraph(2))
        return;
    writeNumber(colouring.run(n, rows));
}
