#ifndef QVN_INVORDER_H
#define QVN_INVORDER_H

#include "items/invariant.h"

// Order n = |V| of the graph: 0 on the empty graph, 1 on one vertex,
// the total vertex count of a disconnected graph.
class invORDER : public Invariant
{
public:
    explicit invORDER(bool withDisplay);
    ~invORDER() override;

protected:
    void recompute() override;
};

#endif
