#ifndef QVN_INVISPSUURBALLE_H
#define QVN_INVISPSUURBALLE_H

#include "invariants/suurballeitem.h"

// The sum over the pairs u < v of the shorter of the two edge-disjoint u-v
// paths that Suurballe's method joins. 0 on the empty graph and on one vertex;
// an error on a disconnected graph or one with a bridge.
class invISPSUURBALLE : public SuurballeItem
{
public:
    explicit invISPSUURBALLE(bool withDisplay);
    ~invISPSUURBALLE() override;
};

#endif
