#ifndef QVN_INVNBETWEENNESS_H
#define QVN_INVNBETWEENNESS_H

#include "invariants/distanceinvariant.h"

// Normalized betweenness (n x n): each ordered pair of vertices sends a unit
// that splits equally, level by level, among the next vertices of its
// shortest paths; an edge gets half of every such flow, divided by the square
// roots of the total loads of its two ends. 0 off the edges. 0 x 0 on the empty
// graph, (0) on one vertex; a disconnected graph is an error that keeps n x n
// zeros.
class invNBETWEENNESS : public DistanceInvariant
{
public:
    explicit invNBETWEENNESS(bool withDisplay);

protected:
    void recompute() override;

private:
    void spreadUnit(int k, int l);

    double flow[QVN_MAX_NODES][QVN_MAX_NODES];
    double rootLoad[QVN_MAX_NODES];
};

#endif
