#ifndef QVN_INVMATCHING_H
#define QVN_INVMATCHING_H

#include "items/invariant.h"

// Matching number: the largest number of pairwise disjoint edges. 0 on the
// empty graph and on one vertex, the sum over the components of a
// disconnected graph.
class invMATCHING : public Invariant
{
public:
    explicit invMATCHING(bool withDisplay);
    ~invMATCHING() override;

protected:
    void recompute() override;
};

#endif
