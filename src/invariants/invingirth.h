#ifndef QVN_INVINGIRTH_H
#define QVN_INVINGIRTH_H

#include "invariants/highlightinvariant.h"

// Marks one shortest cycle (n x n, 1 at both positions of its edges). Without
// a cycle (the empty graph, one vertex, a forest) an error that leaves the
// earlier marks; a disconnected graph is an error that marks the shortest
// cycle of any component.
class invINGIRTH : public HighlightInvariant
{
public:
    explicit invINGIRTH(bool withDisplay);

protected:
    void recompute() override;
};

#endif
