/*
 * Derives the average from the table's distance sum over unordered pairs, after searches from the
 * vertices have succeeded.
 */
#include "invariants/invavdist.h"

#include <cstdio>

invAVDIST::invAVDIST(bool withDisplay)
    : DistanceInvariant(withDisplay, "AVDIST", "Average geodesic distance between pairs of vertices.",
                        "Average geodesic distance between pairs of vertices.", "1", "1", ExplorerProfile)
{
}

void invAVDIST::recompute()
{
    const int n = readGraph();
    // Without a pair of vertices there is no average (0 / 0): an error, not a value.
    if (n < 2 || !table.searchAll()) {
        value[0][0] = 1e12;
        failKeeping(1, 1);
        return;
    }
    const double s = table.wiener();
    // There are n(n-1)/2 pairs, hence the factor 2. A path of three vertices has distances 1, 1
    // and 2, so 4/6 * 2 = 1.333.
    const double a = (s / double(n * (n - 1))) * 2;
    if (a > n) {
        std::fputs("ERROR IN AVDIST\n", stderr);
        std::fflush(stderr);
    }
    value[0][0] = a;
    nbRows = nbCols = 1;
}
