#ifndef QVN_INVINSTABLEMAX_H
#define QVN_INVINSTABLEMAX_H

#include "invariants/exactsetitem.h"

// Membership vector of the lexicographically smallest maximum stable set
// (vertex 0 alone when no two vertices are non-adjacent). Empty on the empty
// graph, (1) on one vertex; on a disconnected graph the union of such sets
// of the components.
class invINSTABLEMAX : public ExactSetItem
{
public:
    explicit invINSTABLEMAX(bool withDisplay);
    ~invINSTABLEMAX() override;

protected:
    void recompute() override;
};

#endif
