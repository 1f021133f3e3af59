#ifndef QVN_INVSIZE_H
#define QVN_INVSIZE_H

#include "items/invariant.h"

// Size m = |E| of the graph: 0 on the empty graph and on one vertex,
// the sum over the components of a disconnected graph.
class invSIZE : public Invariant
{
public:
    explicit invSIZE(bool withDisplay);
    ~invSIZE() override;

protected:
    void recompute() override;
};

#endif
