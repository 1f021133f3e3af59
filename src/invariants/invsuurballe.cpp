/*
 * Configures SuurballeItem through three options; the computation is inherited.
 */
#include "invariants/invsuurballe.h"

// CycleLength adds both paths: neighbours on a cycle of five vertices get 1 + 4 = 5.
invSUURBALLE::invSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("SUURBALLE"),
                    QStringLiteral("Suurballe matrix, Suv is the size of the shortest cycle involving vertices u and v."),
                    QStringLiteral("Suurballe matrix, Suv is the size of the shortest cycle involving vertices u and v."),
                    EdgeDisjoint, CycleLength, PairMatrix)
{
}

invSUURBALLE::~invSUURBALLE() = default;
