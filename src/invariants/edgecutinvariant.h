#ifndef QVN_EDGECUTINVARIANT_H
#define QVN_EDGECUTINVARIANT_H

#include "invariants/distanceinvariant.h"
#include "invariants/edgesplit.h"

// Base of the items that value every edge uv by how it splits the graph
// (EdgeSplit), at both positions of the edge in an n x n matrix, 0 elsewhere.
// A disconnected graph is an error that keeps the n x n zeros.
class EdgeCutInvariant : public DistanceInvariant
{
public:
    using DistanceInvariant::DistanceInvariant;

protected:
    void recompute() override;
    // The value of one edge; density is m / (n(n-1)/2).
    virtual double edgeValue(const EdgeSplit &split, double density) const = 0;
};

#endif
