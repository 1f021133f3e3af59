#ifndef QVN_INVBALABAN_H
#define QVN_INVBALABAN_H

#include "invariants/distanceinvariant.h"

// Balaban J index, m/(m-n+2) times the sum over the edges ij of
// 1/sqrt(t_i t_j), t the transmissions: 0 on the empty graph and on one vertex;
// m - n + 2 = 0 and a disconnected graph are errors (0 x 0).
class invBALABAN : public DistanceInvariant
{
public:
    explicit invBALABAN(bool withDisplay);

protected:
    void recompute() override;
};

#endif
