/*
 * Sets up PathBetweenness with the weighting of invDBETWEENNESS, but summed per vertex instead of
 * listed per edge.
 */
#include "invariants/invdcentrality.h"

invDCENTRALITY::invDCENTRALITY(bool withDisplay)
    : PathBetweenness(withDisplay, "DCENTRALITY",
                      "Sum of DBETWEENNESS of adjacent edges.",
                      "Sum of DBETWEENNESS of adjacent edges.",
                      PathEnumeration::PerPathAndLength, VertexSums, VertexExplorerProfile)
{
}
