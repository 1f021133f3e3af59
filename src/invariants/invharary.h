#ifndef QVN_INVHARARY_H
#define QVN_INVHARARY_H

#include "invariants/distanceinvariant.h"

// Harary index, the sum of 1/d over the unordered pairs of distinct vertices:
// 0 on the empty graph and on one vertex; a disconnected graph is an error (0 x 0).
class invHARARY : public DistanceInvariant
{
public:
    explicit invHARARY(bool withDisplay);

protected:
    void recompute() override;
};

#endif
