#ifndef QVN_INVEAVDISTIMPACT_H
#define QVN_INVEAVDISTIMPACT_H

#include "invariants/removalimpact.h"

// Impact of removing each edge e on the average distance, AVDIST(G-e) -
// AVDIST(G), at both positions of e (n x n, 0 off the edges): 0 x 0 on the
// empty graph, (0) on one vertex; a disconnected graph or a bridge is an error
// (0 x 0).
class invEAVDISTIMPACT : public RemovalImpactInvariant
{
public:
    explicit invEAVDISTIMPACT(bool withDisplay);

protected:
    void recompute() override;
};

#endif
