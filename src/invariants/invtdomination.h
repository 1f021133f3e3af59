#ifndef QVN_INVTDOMINATION_H
#define QVN_INVTDOMINATION_H

#include "items/invariant.h"

// Total domination number: the fewest vertices such that every vertex,
// members included, is adjacent to one of them. 0 on the empty graph; a
// graph with an isolated vertex (one vertex among them) has no such set and
// gives its order. Not made by the factory.
class invTDOMINATION : public Invariant
{
public:
    explicit invTDOMINATION(bool withDisplay);
    ~invTDOMINATION() override;

protected:
    void recompute() override;
};

#endif
