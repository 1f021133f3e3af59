#ifndef QVN_INVAVDIST_H
#define QVN_INVAVDIST_H

#include "invariants/distanceinvariant.h"

// Average distance 2W / (n(n-1)). Fewer than two vertices (no pair to average)
// and a disconnected graph are errors; the value stays 1 x 1 holding 1e12.
class invAVDIST : public DistanceInvariant
{
public:
    explicit invAVDIST(bool withDisplay);

protected:
    void recompute() override;
};

#endif
