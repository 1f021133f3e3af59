#ifndef QVN_INVELPATH_H
#define QVN_INVELPATH_H

#include "invariants/resistanceinvariant.h"

// Expected path length (n x n): for each pair of vertices, the sum over the
// edges of the absolute current through them when 1 A goes from one vertex to
// the other in the network of 1 Ohm edges; the distance on a tree. 0 x 0 on the
// empty graph, (0) on one vertex; a disconnected graph is an error.
class invELPATH : public ResistanceInvariant
{
public:
    explicit invELPATH(bool withDisplay);

protected:
    void recompute() override;
};

#endif
