/*
 * Marks tree paths as matrix edges; treeFrom must run before hilight, which follows the parent
 * array it fills.
 */
#include "invariants/highlightinvariant.h"

void HighlightInvariant::clearMatrix(int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = 0;
}

void HighlightInvariant::hilight(int a, int n)
{
    if (a < 0 || a >= n)
        return;
    // The step moves a to p before reading the next parent, and a parent outside 0 to n-1 ends the
    // walk.
    for (int p = parent[a]; p >= 0 && p < n; a = p, p = parent[p])
        value[a][p] = value[p][a] = 1.0;
}

int HighlightInvariant::treeFrom(int s)
{
    return table.queueSearch(s, parent, queue);
}
