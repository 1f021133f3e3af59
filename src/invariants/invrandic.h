#ifndef QVN_INVRANDIC_H
#define QVN_INVRANDIC_H

#include "items/invariant.h"

// Randic index, the sum over the edges ij of 1 / sqrt(d_i d_j): 0 on the
// empty graph and on one vertex; isolated vertices add nothing.
class invRANDIC : public Invariant
{
public:
    explicit invRANDIC(bool withDisplay);
    ~invRANDIC() override;

protected:
    void recompute() override;
};

#endif
