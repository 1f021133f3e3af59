#ifndef QVN_INVSUURBALLE_H
#define QVN_INVSUURBALLE_H

#include "invariants/suurballeitem.h"

// Edge-disjoint Suurballe matrix: entry (u, v) the least total length of two
// edge-disjoint u-v paths, the diagonal 0. Empty on the empty graph, (0) on
// one vertex; an error on a disconnected graph or one with a bridge.
class invSUURBALLE : public SuurballeItem
{
public:
    explicit invSUURBALLE(bool withDisplay);
    ~invSUURBALLE() override;
};

#endif
