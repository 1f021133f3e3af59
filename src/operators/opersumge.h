#ifndef QVN_OPERSUMGE_H
#define QVN_OPERSUMGE_H

#include "operators/reductionoperator.h"

// SUMGE: the sum of the terms of argument 1 that reach the threshold t
// within 1e-6 (a >= t - 1e-6); t is the first term of the optional argument
// 2, else 0. A value without terms sums to 0.
class operSUMGE : public ReductionOperator
{
public:
    explicit operSUMGE(bool withDisplay);
    ~operSUMGE() override;

protected:
    void recompute() override;
};

#endif
