#ifndef QVN_INVCOMNEIGH_H
#define QVN_INVCOMNEIGH_H

#include "items/invariant.h"

// Entry (i, j), i != j: the number of common neighbours of i and j; the
// diagonal is 0. 0 x 0 on the empty graph, [0] on one vertex, 0 between
// vertices of different components.
class invCOMNEIGH : public Invariant
{
public:
    explicit invCOMNEIGH(bool withDisplay);
    ~invCOMNEIGH() override;

protected:
    void recompute() override;
};

#endif
