#ifndef QVN_OPERVALUEAT_H
#define QVN_OPERVALUEAT_H

#include "operators/reductionoperator.h"

// VALUE AT: the term of a vector (argument 1) at the 1-based position that
// the number of argument 2 names, truncated toward zero.
class operVALUEAT : public ReductionOperator
{
public:
    explicit operVALUEAT(bool withDisplay);
    ~operVALUEAT() override;

protected:
    void recompute() override;
};

#endif
