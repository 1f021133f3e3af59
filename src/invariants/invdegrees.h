#ifndef QVN_INVDEGREES_H
#define QVN_INVDEGREES_H

#include "items/invariant.h"

// Degree of every vertex, an n x 1 vector: 0 x 1 on the empty graph, (0)
// on one vertex; isolated vertices of a disconnected graph get 0.
class invDEGREES : public Invariant
{
public:
    explicit invDEGREES(bool withDisplay);
    ~invDEGREES() override;

protected:
    void recompute() override;
};

#endif
