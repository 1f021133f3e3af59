#ifndef QVN_OPERAVERAGE_H
#define QVN_OPERAVERAGE_H

#include "operators/reductionoperator.h"

// AVERAGE: the sum of the terms over their count (rows x columns), both
// accumulated row by row.
class operAVERAGE : public ReductionOperator
{
public:
    explicit operAVERAGE(bool withDisplay);
    ~operAVERAGE() override;

protected:
    void recompute() override;
};

#endif
