#ifndef QVN_INVEWIENERIMPACT_H
#define QVN_INVEWIENERIMPACT_H

#include "invariants/removalimpact.h"

// Impact of removing each edge e on the Wiener index, W(G-e) - W(G), at both
// positions of e (n x n, 0 off the edges): 0 x 0 on the empty graph, (0) on one
// vertex; a disconnected graph or a bridge is an error (0 x 0).
class invEWIENERIMPACT : public RemovalImpactInvariant
{
public:
    explicit invEWIENERIMPACT(bool withDisplay);

protected:
    void recompute() override;
};

#endif
