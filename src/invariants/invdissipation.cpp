/*
 * Adds up, edge by edge, the squared currents that the solved resistance network carries for the
 * pairs of vertices.
 */
#include "invariants/invdissipation.h"

#include <cmath>

invDISSIPATION::invDISSIPATION(bool withDisplay)
    : invDISSIPATION(withDisplay, "DISSIPATION",
                     "Dissipation, the sum of the squarred intensities that would go through each edge if all edges "
                     "were resistances of 1 Ohm, and a current on 1 Amp goes from any node to any other.",
                     "n")
{
}

// Lets a derived class keep this computation under its own keyword, text and cols.
invDISSIPATION::invDISSIPATION(bool withDisplay, const char *keyword, const char *text, const char *cols)
    : ResistanceInvariant(withDisplay, keyword, text, "n", cols, One, LabelsToNA)
{
}

void invDISSIPATION::recompute()
{
    if (!solveNetwork())
        return;
    const int n = table.order();
    // The entries are running sums, so they must be cleared first or earlier results would be
    // added in.
    clearValue(n);
    // The sum grows in [l][m] and is copied to [m][l]. Currents of 0.5 and -0.5 add 0.25 each.
    forEachCurrent(n, [this](int, int, int l, int m, double i) {
        const double c = std::abs(i);
        value[l][m] = c * c + value[l][m];
        value[m][l] = value[l][m];
    });
}
