#ifndef QVN_INVSZEGED_H
#define QVN_INVSZEGED_H

#include "invariants/distanceinvariant.h"

// Szeged index, the sum over the edges uv of n_u n_v, n_u the number of
// vertices closer to u than to v: 0 on the empty graph and on one vertex; a
// disconnected graph is an error (0 x 0).
class invSZEGED : public DistanceInvariant
{
public:
    explicit invSZEGED(bool withDisplay);

protected:
    void recompute() override;
};

#endif
