/*
 * Uses the same vertex-disjoint cycle lengths as the pair matrix but asks the base for their sum:
 * a triangle has three pairs of length 3, giving 9.
 */
#include "invariants/invigsuurballe.h"

invIGSUURBALLE::invIGSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("IGSUURBALLE"),
                    QStringLiteral("Generalized Suurballe index, sum of the sizes of the shortest cycle involving each pair of vertices using distinct vertices."),
                    QStringLiteral("Generalized Suurballe index, sum of the sizes of the shortest cycle involving each pair of vertices using distinct vertices."),
                    VertexDisjoint, CycleLength, PairSum)
{
}

invIGSUURBALLE::~invIGSUURBALLE() = default;
