/*
 * Solves the unit resistor network, then adds up absolute edge currents for each vertex pair; a
 * failed solve returns before any value is written here.
 */
#include "invariants/invelpath.h"

#include <cmath>

invELPATH::invELPATH(bool withDisplay)
    : ResistanceInvariant(withDisplay, "ELPATH",
                          "Expected length path : the expected length of paths between origin and destination if the "
                          "probability of chosing a path is proportional to the revert of its length. It is actually "
                          "the sum of intensities through edges for a current of 1 A between origin and destination "
                          "in a network of unit resistances.",
                          "n", "n", One, LabelsToNA)
{
}

void invELPATH::recompute()
{
    if (!solveNetwork())
        return;
    const int n = table.order();
    clearValue(n);
    // Entries accumulate, hence the clearing first. In a triangle the direct edge carries 2/3 and
    // the detour 1/3 on two edges, giving 4/3.
    forEachCurrent(n, [this](int s, int t, int, int, double i) {
        value[s][t] = std::abs(i) + value[s][t];
        value[t][s] = value[s][t];
    });
}
