#ifndef QVN_INVMBETWEENNESS_H
#define QVN_INVMBETWEENNESS_H

#include "invariants/distanceinvariant.h"

// Mandatory betweenness (n x n): for each edge, the number of unordered pairs
// of vertices whose every shortest path uses it; 0 off the edges. 0 x 0 on the
// empty graph, (0) on one vertex; a disconnected graph is an error (0 x 0).
class invMBETWEENNESS : public DistanceInvariant
{
public:
    explicit invMBETWEENNESS(bool withDisplay);

protected:
    void recompute() override;

private:
    void countPaths(int n);

    quint64 sigma[QVN_MAX_NODES][QVN_MAX_NODES];
};

#endif
