/*
 * Reads the graph, runs the stable set search of the base class and writes the size it found as
 * one number.
 */
#include "invariants/invstablemax.h"

invSTABLEMAX::invSTABLEMAX(bool withDisplay)
    : ExactSetItem(withDisplay, QStringLiteral("STABLEMAX"),
                   QStringLiteral("Stability number, the cardinality of the largest set of vertices that are pairwise non adjacent."),
                   QStringLiteral("Stability number, the cardinality of the largest set of vertices that are pairwise non adjacent."),
                   QStringLiteral("1"), QStringLiteral("1"), ScalarProfile)
{
}

invSTABLEMAX::~invSTABLEMAX() = default;

void invSTABLEMAX::recompute()
{
    if (!readGraph())
        return;
    searchStableSets(1);
    // With no vertices the answer is 0, whatever the search object holds.
    writeNumber(n ? search.size() : 0);
}
