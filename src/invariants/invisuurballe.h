#ifndef QVN_INVISUURBALLE_H
#define QVN_INVISUURBALLE_H

#include "invariants/suurballeitem.h"

// Suurballe index: the sum over the pairs u < v of the least total length of
// two edge-disjoint u-v paths. 0 on the empty graph and on one vertex; an
// error on a disconnected graph or one with a bridge.
class invISUURBALLE : public SuurballeItem
{
public:
    explicit invISUURBALLE(bool withDisplay);
    ~invISUURBALLE() override;
};

#endif
