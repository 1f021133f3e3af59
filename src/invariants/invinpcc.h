#ifndef QVN_INVINPCC_H
#define QVN_INVINPCC_H

#include "invariants/highlightinvariant.h"

// Marks the breadth-first shortest-path tree from the vertex last pressed on
// the board (n x n): 0 x 0 on the empty graph; zeros when that vertex is gone;
// on a disconnected graph the tree of its component, with the error flag.
class invINPCC : public HighlightInvariant
{
public:
    explicit invINPCC(bool withDisplay);

protected:
    void recompute() override;
};

#endif
