#include "invariants/invinpcc.h"

invINPCC::invINPCC(bool withDisplay)
    : HighlightInvariant(withDisplay, "INSHORTESTPATH",
                         "Is the edge in the shortest path tree from the last selected node (only one such tree is "
                         "considered). Function for hilight purpose only.",
                         "Is the edge in the shortest path tree from the last selected node (only one such tree is "
                         "considered). Function for hilight purpose only.",
                         "n", "n", MatrixProfile)
{
}

// The root is the vertex last pressed on the board; one that is gone (or was
// never pressed on a larger graph) gives no tree and no error.
void invINPCC::recompute()
{
    const int n = readGraph();
    nbRows = nbCols = n;
    clearMatrix(n);
    const int r = graph->getLastClickedNode();
    if (r < 0 || r >= n)
        return;
    if (treeFrom(r) < n)
        error = true;
    for (int v = 0; v < n; ++v)
        hilight(v, n);
}
