#ifndef QVN_INVSPSUURBALLE_H
#define QVN_INVSPSUURBALLE_H

#include "invariants/suurballeitem.h"

// Entry (u, v): the length of the shorter of the two edge-disjoint u-v paths
// that Suurballe's method joins, the diagonal 0. Empty on the empty graph,
// (0) on one vertex; an error on a disconnected graph or one with a bridge.
class invSPSUURBALLE : public SuurballeItem
{
public:
    explicit invSPSUURBALLE(bool withDisplay);
    ~invSPSUURBALLE() override;
};

#endif
