#ifndef QVN_INVNCUT_H
#define QVN_INVNCUT_H

#include "invariants/edgecutinvariant.h"

// Normalized cut of each edge uv (n x n): n_u n_v density / cut. 0 x 0 on the
// empty graph, (0) on one vertex; on a disconnected graph an error that keeps
// n x n zeros.
class invNCUT : public EdgeCutInvariant
{
public:
    explicit invNCUT(bool withDisplay);

    // n_u n_v density / cut for the split of one edge.
    static double normalizedCut(const EdgeSplit &split, double density);

protected:
    double edgeValue(const EdgeSplit &split, double density) const override;
};

#endif
