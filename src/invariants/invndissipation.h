#ifndef QVN_INVNDISSIPATION_H
#define QVN_INVNDISSIPATION_H

#include "invariants/invdissipation.h"

// Vertex dissipation (n x 1): the sum of the dissipations (DISSIPATION) of
// the edges at each vertex. 0 x 1 on the empty graph, (0) on one vertex; a
// disconnected graph is an error.
class invNDISSIPATION : public invDISSIPATION
{
public:
    explicit invNDISSIPATION(bool withDisplay);

protected:
    void recompute() override;
};

#endif
