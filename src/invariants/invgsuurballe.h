#ifndef QVN_INVGSUURBALLE_H
#define QVN_INVGSUURBALLE_H

#include "invariants/suurballeitem.h"

// Generalized Suurballe matrix: entry (u, v) the length of a shortest cycle
// through u and v, the diagonal 0. Empty on the empty graph, (0) on one
// vertex; an error on a disconnected graph, one with a cut vertex, and K2.
class invGSUURBALLE : public SuurballeItem
{
public:
    explicit invGSUURBALLE(bool withDisplay);
    ~invGSUURBALLE() override;
};

#endif
