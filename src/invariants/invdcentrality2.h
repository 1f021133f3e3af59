#ifndef QVN_INVDCENTRALITY2_H
#define QVN_INVDCENTRALITY2_H

#include "invariants/pathbetweenness.h"

// Distance-betweenness-2 centrality (n x 1): the sum of the DBETW2 values of
// the edges at each vertex.
class invDCENTRALITY2 : public PathBetweenness
{
public:
    explicit invDCENTRALITY2(bool withDisplay);
};

#endif
