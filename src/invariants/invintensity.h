#ifndef QVN_INVINTENSITY_H
#define QVN_INVINTENSITY_H

#include "invariants/resistanceinvariant.h"

// Current intensity (n x n): for each edge, the sum over the unordered pairs
// of vertices of the absolute current through it when 1 A goes from one to
// the other in the network of 1 Ohm edges; 0 off the edges. 0 x 0 on the empty
// graph, (0) on one vertex; a disconnected graph is an error.
class invINTENSITY : public ResistanceInvariant
{
public:
    explicit invINTENSITY(bool withDisplay);

protected:
    // For an item that gives the same value under another name.
    invINTENSITY(bool withDisplay, const char *keyword, const char *text);

    void recompute() override;
};

#endif
