#ifndef QVN_INVDISTCLOSESTLEAF_H
#define QVN_INVDISTCLOSESTLEAF_H

#include "invariants/distanceinvariant.h"

// Distance of each vertex to the closest vertex of degree 1 (n x 1), 0 for a
// leaf: 0 x 1 on the empty graph; a graph without a leaf (one vertex included)
// and a disconnected graph are errors (0 x 0).
class invDISTCLOSESTLEAF : public DistanceInvariant
{
public:
    explicit invDISTCLOSESTLEAF(bool withDisplay);

protected:
    void recompute() override;
};

#endif
