#ifndef QVN_OPERAVERAGEEDGE_H
#define QVN_OPERAVERAGEEDGE_H

#include "operators/edgereduction.h"

// AVERAGEEDGE: the average of the entries of an n x n value at the edges of
// the graph, each edge counted in both directions.
class operAVERAGEEDGE : public EdgeReduction
{
public:
    explicit operAVERAGEEDGE(bool withDisplay);
    ~operAVERAGEEDGE() override;
};

#endif
