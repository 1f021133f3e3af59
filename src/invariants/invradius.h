#ifndef QVN_INVRADIUS_H
#define QVN_INVRADIUS_H

#include "invariants/distanceinvariant.h"

// Radius, the smallest eccentricity: 0 on the empty graph and on one vertex; on
// a disconnected graph 1e12 with the error flag.
class invRADIUS : public DistanceInvariant
{
public:
    explicit invRADIUS(bool withDisplay);

protected:
    void recompute() override;
};

#endif
