/*
 * Sets up PathBetweenness to give a matrix of edge values weighted by the inverse square of the
 * path length.
 */
#include "invariants/invdbetweenness2.h"

// Only the weighting differs from invDBETWEENNESS. A share of 1 for a pair at distance 4 counts as
// 1/16 here.
invDBETWEENNESS2::invDBETWEENNESS2(bool withDisplay)
    : PathBetweenness(withDisplay, "DBETW2",
                      "Distance-Betweenness-2 $db^2_{ij}$ modified version of Freeman's betweenness (1977), the number of shortest paths among all pairs of vertices that are using the edge (i,j) weighted by $1/(path length)^2$.",
                      "Distance-Betweenness-2 dbij modified version of Freeman's betweenness (1977), the number of shortest paths among all pairs of vertices that are using the edge (i,j) weighted by 1/(path length)^2.",
                      PathEnumeration::PerPathAndSquaredLength, EdgeValues, MatrixProfile)
{
}
