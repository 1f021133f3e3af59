#ifndef QVN_INVADJACENCY_H
#define QVN_INVADJACENCY_H

#include "items/invariant.h"

// Adjacency matrix A, n x n with 0 on the diagonal: 0 x 0 on the empty
// graph, [0] on one vertex, block diagonal (up to numbering) when disconnected.
class invADJACENCY : public Invariant
{
public:
    explicit invADJACENCY(bool withDisplay);
    ~invADJACENCY() override;

protected:
    void recompute() override;
};

#endif
