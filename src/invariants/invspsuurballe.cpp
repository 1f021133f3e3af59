/*
 * Configures SuurballeItem through three options; the computation is inherited.
 */
#include "invariants/invspsuurballe.h"

// EdgeDisjoint lets the two paths meet at an inner vertex, so a cut vertex alone is no error,
// unlike with VertexDisjoint.
invSPSUURBALLE::invSPSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("SPSUURBALLE"),
                    QStringLiteral("Shortest path Suurballe matrix, Suv is the size of the shortest of the two paths provided by Suurballe's algorithm."),
                    QStringLiteral("Shortest path Suurballe matrix, Suv is the size of the shortest of the two paths provided by Suurballe's algorithm."),
                    EdgeDisjoint, ShorterPath, PairMatrix)
{
}

invSPSUURBALLE::~invSPSUURBALLE() = default;
