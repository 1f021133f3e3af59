#ifndef QVN_INVPENDING_H
#define QVN_INVPENDING_H

#include "items/invariant.h"

// Number of vertices of degree 1: 0 on the empty graph and on one vertex,
// 2 for every K2 component of a disconnected graph.
class invPENDING : public Invariant
{
public:
    explicit invPENDING(bool withDisplay);
    ~invPENDING() override;

protected:
    void recompute() override;
};

#endif
