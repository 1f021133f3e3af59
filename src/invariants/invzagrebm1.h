#ifndef QVN_INVZAGREBM1_H
#define QVN_INVZAGREBM1_H

#include "items/invariant.h"

// First Zagreb index, the sum of the squared degrees: 0 on the empty graph,
// on one vertex and on an edgeless graph.
class invZAGREBM1 : public Invariant
{
public:
    explicit invZAGREBM1(bool withDisplay);
    ~invZAGREBM1() override;

protected:
    void recompute() override;
};

#endif
