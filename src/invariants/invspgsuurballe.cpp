/*
 * Configures SuurballeItem through three options; the computation is inherited.
 */
#include "invariants/invspgsuurballe.h"

// On a cycle of five vertices, two neighbours are joined by paths of lengths 1 and 4, and
// ShorterPath makes the entry 1.
invSPGSUURBALLE::invSPGSUURBALLE(bool withDisplay)
    : SuurballeItem(withDisplay, QStringLiteral("SPGSUURBALLE"),
                    QStringLiteral("Shortest path generalized Suurballe matrix, Suv is the size of the shortest of the two paths provided by the generalized Suurballe algorithm."),
                    QStringLiteral("Shortest path generalized Suurballe matrix, Suv is the size of the shortest of the two paths provided by the generalized Suurballe algorithm."),
                    VertexDisjoint, ShorterPath, PairMatrix)
{
}

invSPGSUURBALLE::~invSPGSUURBALLE() = default;
