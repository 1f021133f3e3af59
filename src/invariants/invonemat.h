#ifndef QVN_INVONEMAT_H
#define QVN_INVONEMAT_H

#include "items/invariant.h"

// All-ones matrix of order n, whatever the edges: 0 x 0 on the empty
// graph, [1] on one vertex.
class invONEMAT : public Invariant
{
public:
    explicit invONEMAT(bool withDisplay);
    ~invONEMAT() override;

protected:
    void recompute() override;
};

#endif
