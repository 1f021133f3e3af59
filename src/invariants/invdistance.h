#ifndef QVN_INVDISTANCE_H
#define QVN_INVDISTANCE_H

#include "invariants/distanceinvariant.h"

// Distance matrix (n x n): 0 x 0 on the empty graph, (0) on one vertex; a
// disconnected graph is an error (0 x 0).
class invDISTANCE : public DistanceInvariant
{
public:
    explicit invDISTANCE(bool withDisplay);

protected:
    void recompute() override;
};

#endif
