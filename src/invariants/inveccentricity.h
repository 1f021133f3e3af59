#ifndef QVN_INVECCENTRICITY_H
#define QVN_INVECCENTRICITY_H

#include "invariants/distanceinvariant.h"

// Eccentricity of each vertex, its largest distance (n x 1): 0 x 1 on the empty
// graph, (0) on one vertex; on a disconnected graph every entry is 1e12, with
// the error flag.
class invECCENTRICITY : public DistanceInvariant
{
public:
    explicit invECCENTRICITY(bool withDisplay);

protected:
    void recompute() override;
};

#endif
