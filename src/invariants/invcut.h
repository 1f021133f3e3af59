#ifndef QVN_INVCUT_H
#define QVN_INVCUT_H

#include "invariants/edgecutinvariant.h"

// Cut of each edge uv (n x n): the edges between the vertices closer to u and
// those closer to v, one with an equidistant end counting 1/2, plus 1. 0 x 0 on
// the empty graph, (0) on one vertex; on a disconnected graph an error that
// keeps n x n zeros.
class invCUT : public EdgeCutInvariant
{
public:
    explicit invCUT(bool withDisplay);

protected:
    double edgeValue(const EdgeSplit &split, double density) const override;
};

#endif
