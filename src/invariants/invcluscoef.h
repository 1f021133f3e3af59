#ifndef QVN_INVCLUSCOEF_H
#define QVN_INVCLUSCOEF_H

#include "items/invariant.h"

// Local clustering coefficient of every vertex, 2t / (d(d - 1)) with t the
// number of edges among its d neighbours, and 0 for degrees 0 and 1: 0 x 1 on
// the empty graph, (0) on one vertex, 0 on isolated vertices.
class invCLUSCOEF : public Invariant
{
public:
    explicit invCLUSCOEF(bool withDisplay);
    ~invCLUSCOEF() override;

protected:
    void recompute() override;
};

#endif
