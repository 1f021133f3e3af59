#ifndef QVN_INVIDENTITY_H
#define QVN_INVIDENTITY_H

#include "items/invariant.h"

// Identity matrix of order n, whatever the edges (the complement option
// changes nothing): 0 x 0 on the empty graph, [1] on one vertex.
class invIDENTITY : public Invariant
{
public:
    explicit invIDENTITY(bool withDisplay);
    ~invIDENTITY() override;

protected:
    void recompute() override;
};

#endif
