#ifndef QVN_INVIINDEX_H
#define QVN_INVIINDEX_H

#include "invariants/distanceinvariant.h"

// I-index (n x 1): for each vertex, the sum over the pairs {a, b} of its
// neighbours of n_a n_b / cut, n_a being the number of vertices strictly
// closer to a than to b and cut counting the edges between the two sides (an
// edge with one end at equal distance as one half) plus one. 0 x 1 on the
// empty graph, (0) on one vertex; a disconnected graph is an error that keeps
// n x n zeros.
class invIINDEX : public DistanceInvariant
{
public:
    explicit invIINDEX(bool withDisplay);

protected:
    void recompute() override;

private:
    quint32 closerTo(int a, int b) const;
};

#endif
