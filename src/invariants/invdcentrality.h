#ifndef QVN_INVDCENTRALITY_H
#define QVN_INVDCENTRALITY_H

#include "invariants/pathbetweenness.h"

// Distance-betweenness centrality (n x 1): the sum of the DBETW values of the
// edges at each vertex.
class invDCENTRALITY : public PathBetweenness
{
public:
    explicit invDCENTRALITY(bool withDisplay);
};

#endif
