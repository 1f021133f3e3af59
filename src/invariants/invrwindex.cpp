/*
 * Solves the resistance network, then adds up the sizes of the currents that forEachCurrent
 * reports into one number.
 */
#include "invariants/invrwindex.h"

#include <cmath>

invRWINDEX::invRWINDEX(bool withDisplay)
    : ResistanceInvariant(withDisplay, "RWINDEX",
                          "Sum of the expected lengths of paths between pairs of vertices : the expected length of "
                          "paths between origin and destination if the probability of chosing a path is proportional "
                          "to the revert of its length. It is actually the sum of intensities through edges for a "
                          "current of 1 A between origin and destination in a network of unit resistances.",
                          "1", "1", One, LabelsToNA)
{
}

void invRWINDEX::recompute()
{
    if (!solveNetwork())
        return;
    double total = 0;
    // The sign of a current gives only its direction, so the absolute value is summed. In a
    // triangle each pair drives 2/3 through its own edge and 1/3 through the two others, 4/3 in
    // all, and the three pairs total 4.
    forEachCurrent(table.order(), [&total](int, int, int, int, double i) { total = std::abs(i) + total; });
    value[0][0] = total;
    nbRows = nbCols = 1;
}
