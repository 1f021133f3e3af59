#ifndef QVN_INVTRANSMISSION_H
#define QVN_INVTRANSMISSION_H

#include "invariants/distanceinvariant.h"

// Transmission of each vertex, the sum of its distances to all vertices (n x 1):
// 0 x 1 on the empty graph, (0) on one vertex. On a disconnected graph the
// error flag is set and every unreached vertex counts 1e12.
class invTRANSMISSION : public DistanceInvariant
{
public:
    explicit invTRANSMISSION(bool withDisplay);

protected:
    void recompute() override;
};

#endif
