#ifndef QVN_INVK4_H
#define QVN_INVK4_H

#include "items/invariant.h"

// Number of complete subgraphs on four vertices: 0 on the empty graph, on
// one vertex and on any K4-free graph; C(n, 4) on Kn.
class invK4 : public Invariant
{
public:
    explicit invK4(bool withDisplay);
    ~invK4() override;

protected:
    void recompute() override;
};

#endif
