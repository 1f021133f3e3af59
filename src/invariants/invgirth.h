#ifndef QVN_INVGIRTH_H
#define QVN_INVGIRTH_H

#include "invariants/distanceinvariant.h"

// Girth, the length of a shortest cycle (1 x 1). A graph without a cycle (the
// empty graph and one vertex included) is an error holding 1e12; a
// disconnected graph is an error holding the least girth of its components.
class invGIRTH : public DistanceInvariant
{
public:
    explicit invGIRTH(bool withDisplay);

protected:
    void recompute() override;
};

#endif
