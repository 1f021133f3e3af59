#ifndef QVN_OPERNBEQ_H
#define QVN_OPERNBEQ_H

#include "operators/reductionoperator.h"

// NBEQ: for each term x of argument 2 (shape and labels kept), the number of
// terms a of argument 1 with |a - x| < eps; without argument 2 (or without
// its terms) the count for x = 0. eps is the first term of the optional
// argument 3, else 1e-6.
class operNBEQ : public ReductionOperator
{
public:
    explicit operNBEQ(bool withDisplay);
    ~operNBEQ() override;

protected:
    void recompute() override;

private:
    // How many terms of argument 1 lie strictly within eps of x.
    double occurrences(double x, double eps) const;
};

#endif
