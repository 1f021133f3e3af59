#include "invariants/invindiameter.h"

invINDIAMETER::invINDIAMETER(bool withDisplay)
    : HighlightInvariant(withDisplay, "INDIAMETER", "Edges belonging to the diameter of the graph.",
                         "Edges belonging to the diameter of the graph.", "n", "n", ScalarProfile)
{
}

// The pair is the first at the largest distance: sources ascending, then the
// queue order of the source's search; the path is that search's tree path.
void invINDIAMETER::recompute()
{
    const int n = readGraph();
    if (!searchConnected())
        return;
    nbRows = nbCols = n;
    clearMatrix(n);
    int a = 0;
    for (int s = 1; s < n; ++s)
        if (table.eccentricity(s) > table.eccentricity(a))
            a = s;
    if (n < 2)
        return;
    const int reached = treeFrom(a);
    const int diameter = table.eccentricity(a);
    for (int q = 0; q < reached; ++q)
        if (table.distance(a, queue[q]) == diameter) {
            hilight(queue[q], n);
            return;
        }
}
