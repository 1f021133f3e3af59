/*
 * Adds up, over the flows enumerated by the resistance base class, the absolute current on each
 * edge, mirroring each entry across the diagonal.
 */
#include "invariants/invintensity.h"

#include <cmath>

invINTENSITY::invINTENSITY(bool withDisplay)
    : invINTENSITY(withDisplay, "INTENSITY",
                   "Intensity, the sum of the intensity that would go through each edge if all edges were "
                   "resistances of 1 Ohm, and a current on 1 Amp goes from any node to any other.")
{
}

invINTENSITY::invINTENSITY(bool withDisplay, const char *keyword, const char *text)
    : ResistanceInvariant(withDisplay, keyword, text, "n", "n", One, LabelsToNA)
{
}

void invINTENSITY::recompute()
{
    if (!solveNetwork())
        return;
    const int n = table.order();
    clearValue(n);
    forEachCurrent(n, [this](int, int, int l, int m, double i) {
        // Flows run in either direction, so signed currents would cancel: +0.5 and -0.5 must add
        // 1, not 0.
        value[l][m] = std::abs(i) + value[l][m];
        value[m][l] = value[l][m];
    });
}
