#ifndef QVN_INVGA_H
#define QVN_INVGA_H

#include "items/invariant.h"

// Geometric-arithmetic index, the sum over the edges ij of
// 2 sqrt(d_i d_j) / (d_i + d_j): m on a regular graph with m edges, 0 on the
// empty graph and on one vertex. The dialog keeps its defaults: no complement.
class invGA : public Invariant
{
public:
    explicit invGA(bool withDisplay);
    ~invGA() override;

protected:
    void recompute() override;
};

#endif
