#ifndef QVN_INVCENTRALITY_H
#define QVN_INVCENTRALITY_H

#include "invariants/pathbetweenness.h"

// Betweenness centrality (n x 1): the sum of the edge betweenness of the
// edges at each vertex.
class invCENTRALITY : public PathBetweenness
{
public:
    explicit invCENTRALITY(bool withDisplay);
};

#endif
