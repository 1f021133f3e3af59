#ifndef QVN_INVCLOSENESS_H
#define QVN_INVCLOSENESS_H

#include "invariants/distanceinvariant.h"

// Closeness, 1 / transmission (n x 1): 0 x 1 on the empty graph; one vertex has
// no other vertex to be close to, an error (1 x 1 holding 1e12); on a
// disconnected graph each unreached vertex counts 1e12 and the error flag is set.
class invCLOSENESS : public DistanceInvariant
{
public:
    explicit invCLOSENESS(bool withDisplay);

protected:
    void recompute() override;
};

#endif
