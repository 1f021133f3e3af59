/*
 * Supplies the value of one edge to the edge cut base class; the formula is static, so it can also
 * be evaluated without an item.
 */
#include "invariants/invncut.h"

invNCUT::invNCUT(bool withDisplay)
    : EdgeCutInvariant(withDisplay, "NCUT",
                       "Normalized Cut: ni x nj * density /cut, ni being the number of vertices closer to i than j "
                       "(see also CUT and SBETWEENNESS).",
                       "Normalized Cut: ni x nj * density /cut, ni being the number of vertices closer to i than j "
                       "(see also CUT and SBETWEENNESS).",
                       "n", "n", VertexProfile)
{
}

double invNCUT::edgeValue(const EdgeSplit &split, double density) const
{
    return normalizedCut(split, density);
}

double invNCUT::normalizedCut(const EdgeSplit &split, double density)
{
    // The sizes become doubles before multiplying, so the product is not an integer one: sizes 2
    // and 3, density 0.5 and cut 1 give 3.
    return ((double(split.sizeU()) * double(split.sizeV())) * density) / split.cut();
}
