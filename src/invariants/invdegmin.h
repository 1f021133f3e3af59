#ifndef QVN_INVDEGMIN_H
#define QVN_INVDEGMIN_H

#include "items/invariant.h"

// Smallest vertex degree, starting from n: 0 on the empty graph and on
// one vertex, 0 on any graph with an isolated vertex.
class invDEGMIN : public Invariant
{
public:
    explicit invDEGMIN(bool withDisplay);
    ~invDEGMIN() override;

protected:
    void recompute() override;
};

#endif
