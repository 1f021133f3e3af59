#ifndef QVN_INVPLATT_H
#define QVN_INVPLATT_H

#include "items/invariant.h"

// Platt index, the sum over the edges ij of d_i + d_j - 2: 0 on the empty
// graph, on one vertex and on a graph whose edges are all isolated K2s.
class invPLATT : public Invariant
{
public:
    explicit invPLATT(bool withDisplay);
    ~invPLATT() override;

protected:
    void recompute() override;
};

#endif
