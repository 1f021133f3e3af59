#ifndef QVN_INVSPGSUURBALLE_H
#define QVN_INVSPGSUURBALLE_H

#include "invariants/suurballeitem.h"

// Entry (u, v): the length of the shorter of the two u-v paths sharing no
// inner vertex that Suurballe's method joins on the split graph, the diagonal
// 0. Empty on the empty graph, (0) on one vertex; an error on a disconnected
// graph, one with a cut vertex, and K2.
class invSPGSUURBALLE : public SuurballeItem
{
public:
    explicit invSPGSUURBALLE(bool withDisplay);
    ~invSPGSUURBALLE() override;
};

#endif
