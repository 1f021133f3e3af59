#ifndef QVN_INVVCOVER_H
#define QVN_INVVCOVER_H

#include "invariants/exactsetitem.h"

// Vertex cover number: the size of a smallest set of vertices that touches
// every edge, n minus the stability number. 0 on the empty graph and on one
// vertex; the sum over the components on a disconnected graph.
class invVCOVER : public ExactSetItem
{
public:
    explicit invVCOVER(bool withDisplay);
    ~invVCOVER() override;

protected:
    void recompute() override;
};

#endif
