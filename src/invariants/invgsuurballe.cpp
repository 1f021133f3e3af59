/*
 * Sets up the shared Suurballe item for vertex-disjoint paths, cycle lengths and one matrix entry
 * per pair; those three options are all that this class adds to the base.
 */
#include "invariants/invgsuurballe.h"

invGSUURBALLE::invGSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("GSUURBALLE"),
                    QStringLiteral("Generalized Suurballe matrix, Suv is the size of the shortest cycle involving vertices u and v using distinct vertices."),
                    QStringLiteral("Suurballe matrix, Suv is the size of the shortest cycle involving vertices u and v  using distinct vertices."),
                    VertexDisjoint, CycleLength, PairMatrix)
{
}

invGSUURBALLE::~invGSUURBALLE() = default;
