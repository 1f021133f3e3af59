#ifndef QVN_HIGHLIGHTINVARIANT_H
#define QVN_HIGHLIGHTINVARIANT_H

#include "invariants/distanceinvariant.h"

// Base of the items whose value marks the edges of one subgraph with 1 in an
// n x n matrix (for the board's edge highlights): the marks follow the
// parents of a breadth-first tree taken in queue order.
class HighlightInvariant : public DistanceInvariant
{
public:
    using DistanceInvariant::DistanceInvariant;

protected:
    // Zeros into the n x n block.
    void clearMatrix(int n);
    // Marks the tree path from a up to the root of the last queueSearch.
    void hilight(int a, int n);
    // The breadth-first tree from s into parent and queue; the number reached.
    int treeFrom(int s);

    int parent[QVN_MAX_NODES];
    int queue[QVN_MAX_NODES];
};

#endif
