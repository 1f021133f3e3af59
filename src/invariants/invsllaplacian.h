#ifndef QVN_INVSLLAPLACIAN_H
#define QVN_INVSLLAPLACIAN_H

#include "items/invariant.h"

// Signless Laplacian D + A: 0 x 0 on the empty graph, [0] on one vertex,
// a zero row for an isolated vertex.
class invSLLAPLACIAN : public Invariant
{
public:
    explicit invSLLAPLACIAN(bool withDisplay);
    ~invSLLAPLACIAN() override;

protected:
    void recompute() override;
};

#endif
