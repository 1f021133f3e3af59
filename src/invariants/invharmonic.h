#ifndef QVN_INVHARMONIC_H
#define QVN_INVHARMONIC_H

#include "invariants/distanceinvariant.h"

// Harmonic centrality, the sum of 1/d(v, w) over w != v (n x 1): 0 x 1 on the
// empty graph, (0) on one vertex; on a disconnected graph each unreached vertex
// adds 1/1e12 and the error flag is set.
class invHARMONIC : public DistanceInvariant
{
public:
    explicit invHARMONIC(bool withDisplay);

protected:
    void recompute() override;
};

#endif
