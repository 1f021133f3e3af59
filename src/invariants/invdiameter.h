#ifndef QVN_INVDIAMETER_H
#define QVN_INVDIAMETER_H

#include "invariants/distanceinvariant.h"

// Diameter, the largest distance: 0 on the empty graph and on one vertex; a
// disconnected graph is an error (0 x 0).
class invDIAMETER : public DistanceInvariant
{
public:
    explicit invDIAMETER(bool withDisplay);

protected:
    void recompute() override;
};

#endif
