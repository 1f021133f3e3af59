#ifndef QVN_INVISPGSUURBALLE_H
#define QVN_INVISPGSUURBALLE_H

#include "invariants/suurballeitem.h"

// The sum over the pairs u < v of the shorter of the two u-v paths sharing
// no inner vertex that Suurballe's method joins on the split graph. 0 on the
// empty graph and on one vertex; an error on a disconnected graph, one with a
// cut vertex, and K2.
class invISPGSUURBALLE : public SuurballeItem
{
public:
    explicit invISPGSUURBALLE(bool withDisplay);
    ~invISPGSUURBALLE() override;
};

#endif
