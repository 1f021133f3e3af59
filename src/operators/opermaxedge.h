#ifndef QVN_OPERMAXEDGE_H
#define QVN_OPERMAXEDGE_H

#include "operators/edgereduction.h"

// MAXEDGE: the largest entry of an n x n value at the edges of the graph,
// never below -1e12.
class operMAXEDGE : public EdgeReduction
{
public:
    explicit operMAXEDGE(bool withDisplay);
    ~operMAXEDGE() override;
};

#endif
