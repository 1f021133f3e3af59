#ifndef QVN_OPERVAR_H
#define QVN_OPERVAR_H

#include "operators/reductionoperator.h"

// VAR: the population variance of the terms (divisor N = rows x columns);
// the mean adds each term divided by N, as the two passes fix the rounding.
class operVAR : public ReductionOperator
{
public:
    explicit operVAR(bool withDisplay);
    ~operVAR() override;

protected:
    void recompute() override;
};

#endif
