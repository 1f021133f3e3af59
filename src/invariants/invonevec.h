#ifndef QVN_INVONEVEC_H
#define QVN_INVONEVEC_H

#include "items/invariant.h"

// All-ones column vector of length n, whatever the edges: 0 x 1 on the
// empty graph, (1) on one vertex.
class invONEVEC : public Invariant
{
public:
    explicit invONEVEC(bool withDisplay);
    ~invONEVEC() override;

protected:
    void recompute() override;
};

#endif
