#ifndef QVN_OPERMINEDGE_H
#define QVN_OPERMINEDGE_H

#include "operators/edgereduction.h"

// MINEDGE: the smallest entry of an n x n value at the edges of the graph,
// never above 1e12.
class operMINEDGE : public EdgeReduction
{
public:
    explicit operMINEDGE(bool withDisplay);
    ~operMINEDGE() override;
};

#endif
