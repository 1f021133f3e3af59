#ifndef QVN_INVRESISTANCE_H
#define QVN_INVRESISTANCE_H

#include "invariants/resistanceinvariant.h"

// Resistance distance between every pair of vertices when each edge is a
// 1 Ohm resistor (n x n). 0 x 0 on the empty graph, (0) on one vertex; a
// disconnected graph is an error.
class invRESISTANCE : public ResistanceInvariant
{
public:
    explicit invRESISTANCE(bool withDisplay);

protected:
    void recompute() override;
};

#endif
