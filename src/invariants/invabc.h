#ifndef QVN_INVABC_H
#define QVN_INVABC_H

#include "items/invariant.h"

// Atom-bond connectivity index, the sum over the edges ij of
// sqrt((d_i + d_j - 2) / (d_i d_j)): 0 on the empty graph, on one vertex and
// on a matching (every K2 edge adds 0).
class invABC : public Invariant
{
public:
    explicit invABC(bool withDisplay);
    ~invABC() override;

protected:
    void recompute() override;
};

#endif
