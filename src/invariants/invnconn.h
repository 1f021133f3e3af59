#ifndef QVN_INVNCONN_H
#define QVN_INVNCONN_H

#include "items/invariant.h"

// Vertex connectivity: the fewest vertices whose removal disconnects the
// graph, n - 1 on a complete graph. 0 on the empty graph, on one vertex and
// on a disconnected graph.
class invNCONN : public Invariant
{
public:
    explicit invNCONN(bool withDisplay);
    ~invNCONN() override;

protected:
    void recompute() override;
};

#endif
