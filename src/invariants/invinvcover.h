#ifndef QVN_INVINVCOVER_H
#define QVN_INVINVCOVER_H

#include "invariants/exactsetitem.h"

// Membership vector of the minimum vertex cover that is the complement of the
// lexicographically smallest maximum stable set (every vertex but 0 when no
// two vertices are non-adjacent). Empty on the empty graph, (0) on one vertex;
// on a disconnected graph the union of such covers of the components.
class invINVCOVER : public ExactSetItem
{
public:
    explicit invINVCOVER(bool withDisplay);
    ~invINVCOVER() override;

protected:
    void recompute() override;
};

#endif
