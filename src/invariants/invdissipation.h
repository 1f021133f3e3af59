#ifndef QVN_INVDISSIPATION_H
#define QVN_INVDISSIPATION_H

#include "invariants/resistanceinvariant.h"

// Dissipation (n x n): for each edge, the sum over the unordered pairs of
// vertices of the squared current through it when 1 A goes from one to the
// other in the network of 1 Ohm edges; 0 off the edges. 0 x 0 on the empty
// graph, (0) on one vertex; a disconnected graph is an error.
class invDISSIPATION : public ResistanceInvariant
{
public:
    explicit invDISSIPATION(bool withDisplay);

protected:
    invDISSIPATION(bool withDisplay, const char *keyword, const char *text, const char *cols);

    void recompute() override;
};

#endif
