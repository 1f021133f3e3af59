/*
 * Uses the same per-path weighting as BETWEENNESS but asks the base class for sums at vertices.
 */
#include "invariants/invcentrality.h"

// An edge counts at both its ends: a path of three vertices gives 2, 4, 2.
invCENTRALITY::invCENTRALITY(bool withDisplay)
    : PathBetweenness(withDisplay, "CENTRALITY",
                      "Betweenness adjusted centrality : Sum of betweenness of edges adjacent to v.",
                      "Betweenness adjusted centrality : Sum of betweenness of edges adjacent to v.",
                      PathEnumeration::PerPath, VertexSums, VertexProfile)
{
}
