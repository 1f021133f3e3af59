#ifndef QVN_INVSUMDISTP_H
#define QVN_INVSUMDISTP_H

#include "invariants/distanceinvariant.h"

// Sum of the distances of each vertex to the vertices of degree 1 (n x 1), a
// leaf counting its own 0: 0 x 1 on the empty graph, (0) on one vertex, zeros
// without a leaf; a disconnected graph is an error (0 x 0).
class invSUMDISTP : public DistanceInvariant
{
public:
    explicit invSUMDISTP(bool withDisplay);

protected:
    void recompute() override;
};

#endif
