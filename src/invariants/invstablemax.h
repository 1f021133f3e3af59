#ifndef QVN_INVSTABLEMAX_H
#define QVN_INVSTABLEMAX_H

#include "invariants/exactsetitem.h"

// Stability number: the size of a largest set of pairwise non-adjacent
// vertices. 0 on the empty graph, 1 on one vertex; the sum over the
// components on a disconnected graph.
class invSTABLEMAX : public ExactSetItem
{
public:
    explicit invSTABLEMAX(bool withDisplay);
    ~invSTABLEMAX() override;

protected:
    void recompute() override;
};

#endif
