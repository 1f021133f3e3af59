/*
 * Configures the shared Suurballe computation for vertex-disjoint paths, keeping the shorter one
 * and summing over the pairs.
 */
#include "invariants/invispgsuurballe.h"

// On a cycle of 5 vertices, 5 pairs give 1 and 5 give 2, so the index is 15.
invISPGSUURBALLE::invISPGSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("ISPGSUURBALLE"),
                    QStringLiteral("Shortest path generalized Suurballe index, sum of the sizes of the shortest of the two paths provided by the generalized Suurballe algorithm."),
                    QStringLiteral("Shortest path generalized Suurballe index, sum of the sizes of the shortest of the two paths provided by the generalized Suurballe algorithm."),
                    VertexDisjoint, ShorterPath, PairSum)
{
}

invISPGSUURBALLE::~invISPGSUURBALLE() = default;
