#ifndef QVN_INVZAGREBM2_H
#define QVN_INVZAGREBM2_H

#include "items/invariant.h"

// Second Zagreb index, the sum over the edges ij of d_i d_j: 0 on the
// empty graph, on one vertex and on an edgeless graph.
class invZAGREBM2 : public Invariant
{
public:
    explicit invZAGREBM2(bool withDisplay);
    ~invZAGREBM2() override;

protected:
    void recompute() override;
};

#endif
