#ifndef QVN_OPERSORT_H
#define QVN_OPERSORT_H

#include "operators/reductionoperator.h"

// SORT: the terms of a vector (or a number) in decreasing order, shape and
// labels kept. Adjacent terms are exchanged while the later is strictly
// greater, pass after pass, so equal terms keep their order and a NaN term
// stays in place, the terms on each side ordered separately. A matrix is
// refused.
class operSORT : public ReductionOperator
{
public:
    explicit operSORT(bool withDisplay);
    ~operSORT() override;

protected:
    void recompute() override;
};

#endif
