#ifndef QVN_INVINCVCOVER_H
#define QVN_INVINCVCOVER_H

#include "invariants/exactsetitem.h"

// Membership vector of a smallest non-empty connected vertex cover: the
// complement of the lexicographically smallest largest stable set of two or
// more vertices whose rest is non-empty and connected, else every vertex but
// 1. Empty on the empty graph, (1) on one vertex; an error when two
// components have edges.
class invINCVCOVER : public ExactSetItem
{
public:
    explicit invINCVCOVER(bool withDisplay);
    ~invINCVCOVER() override;

protected:
    void recompute() override;
};

#endif
