#ifndef QVN_INVIGSUURBALLE_H
#define QVN_INVIGSUURBALLE_H

#include "invariants/suurballeitem.h"

// Generalized Suurballe index: the sum over the pairs u < v of the length of
// a shortest cycle through u and v. 0 on the empty graph and on one vertex; an
// error on a disconnected graph, one with a cut vertex, and K2.
class invIGSUURBALLE : public SuurballeItem
{
public:
    explicit invIGSUURBALLE(bool withDisplay);
    ~invIGSUURBALLE() override;
};

#endif
