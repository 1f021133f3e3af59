#ifndef QVN_INVINDOMINATION_H
#define QVN_INVINDOMINATION_H

#include "items/invariant.h"

// Membership vector (1.0 for a member) of the minimum dominating set whose
// increasing index list comes first: 0 x 1 on the empty graph, (1) on one
// vertex, every vertex on an edgeless graph.
class invINDOMINATION : public Invariant
{
public:
    explicit invINDOMINATION(bool withDisplay);
    ~invINDOMINATION() override;

protected:
    void recompute() override;
};

#endif
