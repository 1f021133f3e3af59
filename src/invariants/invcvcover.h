#ifndef QVN_INVCVCOVER_H
#define QVN_INVCVCOVER_H

#include "invariants/exactsetitem.h"

// Connected vertex cover number: the size of a smallest vertex cover that
// induces a connected subgraph (the empty cover counts as connected). 0 on the
// empty graph and on one vertex; on a disconnected graph the number of its
// only component with edges, and an error when two components have edges.
class invCVCOVER : public ExactSetItem
{
public:
    explicit invCVCOVER(bool withDisplay);
    ~invCVCOVER() override;

protected:
    void recompute() override;
};

#endif
