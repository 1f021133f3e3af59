#ifndef QVN_INVDEGMAX_H
#define QVN_INVDEGMAX_H

#include "items/invariant.h"

// Largest vertex degree: 0 on the empty graph, on one vertex and on an
// edgeless graph.
class invDEGMAX : public Invariant
{
public:
    explicit invDEGMAX(bool withDisplay);
    ~invDEGMAX() override;

protected:
    void recompute() override;
};

#endif
