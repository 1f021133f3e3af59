/*
 * Configures the shared Suurballe computation to sum the joint length of two edge-disjoint paths.
 */
#include "invariants/invisuurballe.h"

// In a triangle each of the 3 pairs gives 1 + 2, hence 9.
invISUURBALLE::invISUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("ISUURBALLE"),
                    QStringLiteral("Suurballe index, the sum of the shortest cycle involving pairs of vertices."),
                    QStringLiteral("Suurballe index, the sum of the shortest cycle involving pairs of vertices."),
                    EdgeDisjoint, CycleLength, PairSum)
{
}

invISUURBALLE::~invISUURBALLE() = default;
