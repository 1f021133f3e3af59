#ifndef QVN_INVEINMATCHING_H
#define QVN_INVEINMATCHING_H

#include "items/invariant.h"

// The edges of the maximum matching whose list of edge indices comes first
// (edges (1,0), (2,0), (2,1), (3,0), ... in that order) as an n x n matrix:
// 1.0 at [larger end][smaller end] of each matched edge, 0.0 elsewhere.
// 0 x 0 on the empty graph; all zeros without edges.
class invEINMATCHING : public Invariant
{
public:
    explicit invEINMATCHING(bool withDisplay);
    ~invEINMATCHING() override;

protected:
    void recompute() override;
};

#endif
