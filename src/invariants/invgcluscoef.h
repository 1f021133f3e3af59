#ifndef QVN_INVGCLUSCOEF_H
#define QVN_INVGCLUSCOEF_H

#include "items/invariant.h"

// Global clustering coefficient: the number of triangles over the number of
// vertex triples spanning at least two edges (each triple once), 0 when there
// is no such triple (empty graph, one vertex, a matching).
class invGCLUSCOEF : public Invariant
{
public:
    explicit invGCLUSCOEF(bool withDisplay);
    ~invGCLUSCOEF() override;

protected:
    void recompute() override;
};

#endif
