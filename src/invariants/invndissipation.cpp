/*
 * Runs the inherited edge computation, then folds its matrix in place into one column of vertex
 * sums.
 */
#include "invariants/invndissipation.h"

invNDISSIPATION::invNDISSIPATION(bool withDisplay)
    : invDISSIPATION(withDisplay, "NDISSIPATION",
                     "Sum of the dissipation of adjacent edges. Where the dissipation of an edge is the sum of the "
                     "squarred intensities that would go through it if all edges were resistances of 1 Ohm, and a "
                     "current on 1 Amp goes from any node to any other.",
                     "1")
{
}

void invNDISSIPATION::recompute()
{
    invDISSIPATION::recompute();
    if (error)
        return;
    const int n = table.order();
    // The sums go to the diagonal first, which the edge values leave at 0.
    for (int v = 0; v < n; ++v)
        for (quint32 ks = table.neighbours(v); ks; ks &= ks - 1)
            value[v][v] = value[v][v] + value[v][qCountTrailingZeroBits(ks)];
    // Summing directly in column 0 would mix in the edge value stored there when vertex 0 is a
    // neighbour.
    for (int v = 0; v < n; ++v)
        value[v][0] = value[v][v];
    // Only the column count shrinks; the row count stays as the inherited computation set it.
    nbCols = 1;
}
