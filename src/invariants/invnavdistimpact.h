#ifndef QVN_INVNAVDISTIMPACT_H
#define QVN_INVNAVDISTIMPACT_H

#include "invariants/removalimpact.h"

// Impact of removing each vertex v on the average distance,
// AVDIST(G-v) - AVDIST(G) (n x 1): 0 x 1 on the empty graph; on one or two
// vertices G - v has no pair to average, an error (0 x 0); so are a
// disconnected graph and a cut vertex.
class invNAVDISTIMPACT : public RemovalImpactInvariant
{
public:
    explicit invNAVDISTIMPACT(bool withDisplay);

protected:
    void recompute() override;
};

#endif
