/*
 * Selects edge output and per-path weighting in the base class, which does the computing.
 */
#include "invariants/invbetweenness.h"

// In a 4-cycle each edge gets 1 from its own ends and 1/2 from each opposite pair, so 2.
invBETWEENNESS::invBETWEENNESS(bool withDisplay)
    : PathBetweenness(withDisplay, "BETWEENNESS",
                      "Betweenness $b_{ij}$ as proposed by Freeman (1977), the number of shortest paths among all pairs of vertices that are using the edge (i,j).",
                      "Betweenness bij as proposed by Freeman (1977), the number of shortest paths among all pairs of vertices that are using the edge (i,j).",
                      PathEnumeration::PerPath, EdgeValues, MatrixProfile)
{
}
