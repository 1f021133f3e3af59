/*
 * Sets up PathBetweenness with the weighting of invDBETWEENNESS2, but summed per vertex instead of
 * listed per edge.
 */
#include "invariants/invdcentrality2.h"

invDCENTRALITY2::invDCENTRALITY2(bool withDisplay)
    : PathBetweenness(withDisplay, "DCENTRALITY2",
                      "Sum of DBETWEENNESS2 of adjacent edges.",
                      "Sum of DBETWEENNESS2 of adjacent edges.",
                      PathEnumeration::PerPathAndSquaredLength, VertexSums, VertexExplorerProfile)
{
}
