#ifndef QVN_INVDENSITY_H
#define QVN_INVDENSITY_H

#include "items/invariant.h"

// Density 2m / (n(n - 1)): NaN without error on the empty graph and on one
// vertex (0 / 0), 0 on an edgeless graph.
class invDENSITY : public Invariant
{
public:
    explicit invDENSITY(bool withDisplay);
    ~invDENSITY() override;

protected:
    void recompute() override;
};

#endif
