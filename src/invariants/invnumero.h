#ifndef QVN_INVNUMERO_H
#define QVN_INVNUMERO_H

#include "items/invariant.h"

// Column vector of the vertex numbers 1 to n, whatever the edges: 0 x 1 on
// the empty graph, (1) on one vertex.
class invNUMERO : public Invariant
{
public:
    explicit invNUMERO(bool withDisplay);
    ~invNUMERO() override;

protected:
    void recompute() override;
};

#endif
