#ifndef QVN_INVINCDOMINATION_H
#define QVN_INVINCDOMINATION_H

#include "items/invariant.h"

// Membership vector of the minimum connected dominating set whose increasing
// index list comes first: 0 x 1 on the empty graph, (1) on one vertex; a
// disconnected graph has no such set and the item fails.
class invINCDOMINATION : public Invariant
{
public:
    explicit invINCDOMINATION(bool withDisplay);
    ~invINCDOMINATION() override;

protected:
    void recompute() override;
};

#endif
