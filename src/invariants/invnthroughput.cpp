/*
 * Solves the resistance network, expands it into pairwise distances, then folds every row into a
 * single column, in that order.
 */
#include "invariants/invnthroughput.h"

invNTHROUGHPUT::invNTHROUGHPUT(bool withDisplay)
    : ResistanceInvariant(withDisplay, "NTHROUGHPUT", "Node throughput : row by row sum of the resistance matrix.", "n",
                          "1", OverOrder, LabelsKept)
{
}

void invNTHROUGHPUT::recompute()
{
    if (!solveNetwork())
        return;
    const int n = table.order();
    resistanceDistances(n);
    sumRowsIntoFirstColumn(n);
    // The sums sit in column 0, so the result narrows to one column.
    nbCols = 1;
}
