#ifndef QVN_INVLAPLACIAN_H
#define QVN_INVLAPLACIAN_H

#include "items/invariant.h"

// Laplacian L = D - A: 0 x 0 on the empty graph, [0] on one vertex; every
// row sums to 0, and an isolated vertex has a zero row.
class invLAPLACIAN : public Invariant
{
public:
    explicit invLAPLACIAN(bool withDisplay);
    ~invLAPLACIAN() override;

protected:
    void recompute() override;
};

#endif
