#ifndef QVN_INVCUTCENTRALITY_H
#define QVN_INVCUTCENTRALITY_H

#include "invariants/edgecutinvariant.h"

// Cut centrality (n x 1): the sum of the normalized cuts (NCUT) of the edges
// at each vertex. 0 x 1 on the empty graph, (0) on one vertex; a disconnected
// graph is an error that keeps n x n zeros.
class invCUTCENTRALITY : public EdgeCutInvariant
{
public:
    explicit invCUTCENTRALITY(bool withDisplay);

protected:
    void recompute() override;
    double edgeValue(const EdgeSplit &split, double density) const override;
};

#endif
