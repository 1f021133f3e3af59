#ifndef QVN_INVCLAWS_H
#define QVN_INVCLAWS_H

#include "items/invariant.h"

// Number of vertices of degree exactly 3 whose three neighbours are pairwise
// non-adjacent (centres of induced claws K1,3; a vertex of larger degree
// never counts): 0 on the empty graph and on one vertex.
class invCLAWS : public Invariant
{
public:
    explicit invCLAWS(bool withDisplay);
    ~invCLAWS() override;

protected:
    void recompute() override;
};

#endif
