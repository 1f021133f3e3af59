#ifndef QVN_INVBETWEENNESS_H
#define QVN_INVBETWEENNESS_H

#include "invariants/pathbetweenness.h"

// Edge betweenness (n x n): for each edge, the sum over the unordered pairs of
// vertices of the share of their shortest paths that use it; 0 off the edges.
class invBETWEENNESS : public PathBetweenness
{
public:
    explicit invBETWEENNESS(bool withDisplay);
};

#endif
