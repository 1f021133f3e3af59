/*
 * Sets up PathBetweenness to give a matrix of edge values weighted by the inverse of the path
 * length.
 */
#include "invariants/invdbetweenness.h"

// The computation is chosen entirely by the arguments passed to the base. A share of 1 for a pair
// at distance 4 counts as 1/4.
invDBETWEENNESS::invDBETWEENNESS(bool withDisplay)
    : PathBetweenness(withDisplay, "DBETW",
                      "Distance-Betweenness $db_{ij}$ modified version of Freeman's betweenness (1977), the number of shortest paths among all pairs of vertices that are using the edge (i,j) weighted by 1/path length.",
                      "Distance-Betweenness dbij modified version of Freeman's betweenness (1977), the number of shortest paths among all pairs of vertices that are using the edge (i,j) weighted by 1/(path length).",
                      PathEnumeration::PerPathAndLength, EdgeValues, MatrixProfile)
{
}
