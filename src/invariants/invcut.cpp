/*
 * Supplies the plain cut of a split as the value of an edge, on top of the work of
 * EdgeCutInvariant.
 */
#include "invariants/invcut.h"

invCUT::invCUT(bool withDisplay)
    : EdgeCutInvariant(withDisplay, "CUT",
                       "For each edge (u,v), number of edges between a vertex closer to u than to v, or the reverse. "
                       "Note that vertices that are at equal distance from u and v are counted as 1/2.",
                       "For each edge (u,v), number of edges between a vertex closer to u than to v, or the reverse. "
                       "Note that vertices that are at equal distance from u and v are counted as 1/2.",
                       "n", "n", VertexProfile)
{
}

// The second parameter, the density, is left unnamed because the plain cut does not depend on it.
double invCUT::edgeValue(const EdgeSplit &split, double) const
{
    return split.cut();
}
