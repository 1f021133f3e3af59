#ifndef QVN_INVNWIENERIMPACT_H
#define QVN_INVNWIENERIMPACT_H

#include "invariants/removalimpact.h"

// Impact of removing each vertex v on the Wiener index, T(v) + W(G-v) - W(G)
// (n x 1): 0 x 1 on the empty graph, (0) on one vertex; a disconnected graph
// or a cut vertex is an error (0 x 0).
class invNWIENERIMPACT : public RemovalImpactInvariant
{
public:
    explicit invNWIENERIMPACT(bool withDisplay);

protected:
    void recompute() override;
};

#endif
