/*
 * Checks the order and connectivity, lets the path enumeration spread the weights over the edges,
 * then keeps the edge matrix or reduces it to row sums.
 */
#include "invariants/pathbetweenness.h"

PathBetweenness::PathBetweenness(bool withDisplay, const char *keyword, const char *latex, const char *text,
                                 PathEnumeration::Weight pathWeight, Shape valueShape, ReportProfile profile)
    : DistanceInvariant(withDisplay, keyword, latex, text, "n", valueShape == VertexSums ? "1" : "n", profile),
      weight(pathWeight), shape(valueShape)
{
}

void PathBetweenness::recompute()
{
    const int n = readWithinLimit();
    if (n < 0)
        return;
    if (n == 0) {
        nbRows = 0;
        nbCols = shape == VertexSums ? 1 : 0;
        return;
    }
    if (!searchConnected()) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = 0;
        return;
    }
    paths.accumulate(table, weight, value);
    nbRows = nbCols = n;
    if (shape == EdgeValues)
        return;
    // Row v holds the values of the edges at v, so each edge counts once at both of its ends.
    sumRowsIntoFirstColumn(n);
    nbCols = 1;
}
