/*
 * Adds up the normalized cuts of the edges at each vertex, by letting the base class compute the
 * edge values and then summing the rows.
 */
#include "invariants/invcutcentrality.h"

#include "invariants/invncut.h"

invCUTCENTRALITY::invCUTCENTRALITY(bool withDisplay)
    : EdgeCutInvariant(withDisplay, "CUTCENTRALITY",
                       "Cut centrality : Sum of normalized cut values of edges adjacent to v (see NCUT).",
                       "Cut centrality : Sum of normalized cut values of edges adjacent to v (see NCUT).", "n", "1",
                       VertexProfile)
{
}

void invCUTCENTRALITY::recompute()
{
    // The base must run first: it provides the edge values and the nbRows used by the sum.
    EdgeCutInvariant::recompute();
    // On an error the shape stays as the base left it.
    if (error)
        return;
    // The other columns keep the edge values.
    sumRowsIntoFirstColumn(nbRows);
    nbCols = 1;
}

double invCUTCENTRALITY::edgeValue(const EdgeSplit &split, double density) const
{
    return invNCUT::normalizedCut(split, density);
}
