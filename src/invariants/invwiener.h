#ifndef QVN_INVWIENER_H
#define QVN_INVWIENER_H

#include "invariants/distanceinvariant.h"

// Wiener index, the sum of the distances over the unordered pairs of distinct
// vertices: 0 on the empty graph and on one vertex; a disconnected graph is an
// error (0 x 0).
class invWIENER : public DistanceInvariant
{
public:
    explicit invWIENER(bool withDisplay);

protected:
    void recompute() override;
};

#endif
