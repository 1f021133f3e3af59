/*
 * Configures the shared Suurballe computation for edge-disjoint paths, with the shorter length
 * summed.
 */
#include "invariants/invispsuurballe.h"

// Such paths may meet at an inner vertex, so two triangles joined at one vertex still have a
// value.
invISPSUURBALLE::invISPSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("ISPSUURBALLE"),
                    QStringLiteral("Shortest path Suurballe index, sum of the sizes of the shortest of the two paths provided by Suurballe's algorithm."),
                    QStringLiteral("Shortest path Suurballe index, sum of the sizes of the shortest of the two paths provided by Suurballe's algorithm."),
                    EdgeDisjoint, ShorterPath, PairSum)
{
}

invISPSUURBALLE::~invISPSUURBALLE() = default;
