#ifndef QVN_INVSBETWEENNESS_H
#define QVN_INVSBETWEENNESS_H

#include "invariants/distanceinvariant.h"

// Szeged betweenness, n_u n_v at both positions of each edge uv, 0 elsewhere
// (n x n): 0 x 0 on the empty graph, (0) on one vertex; a disconnected graph is
// an error (0 x 0).
class invSBETWEENNESS : public DistanceInvariant
{
public:
    explicit invSBETWEENNESS(bool withDisplay);

protected:
    void recompute() override;
};

#endif
