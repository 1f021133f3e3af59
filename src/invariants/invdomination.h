#ifndef QVN_INVDOMINATION_H
#define QVN_INVDOMINATION_H

#include "items/invariant.h"

// Domination number: the fewest vertices such that every vertex is one of
// them or adjacent to one. 0 on the empty graph, 1 on one vertex, the sum
// over the components of a disconnected graph.
class invDOMINATION : public Invariant
{
public:
    explicit invDOMINATION(bool withDisplay);
    ~invDOMINATION() override;

protected:
    void recompute() override;
};

#endif
