#ifndef QVN_INVINTDOMINATION_H
#define QVN_INVINTDOMINATION_H

#include "items/invariant.h"

// Membership vector of the minimum total dominating set whose increasing
// index list comes first: 0 x 1 on the empty graph; a graph with an
// isolated vertex has no such set and gets no vertex marked. Not made by
// the factory.
class invINTDOMINATION : public Invariant
{
public:
    explicit invINTDOMINATION(bool withDisplay);
    ~invINTDOMINATION() override;

protected:
    void recompute() override;
};

#endif
