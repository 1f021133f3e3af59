#ifndef QVN_CONSTRAINTGT_H
#define QVN_CONSTRAINTGT_H

#include "problem/constraint.h"

// ">": argument 1 compared with argument 2 element by element, a right-hand
// side of one row or one column broadcast over argument 1. The violation is the
// sum of (a - b)^2 + 1 over the elements with a not above b by 1e-6 or more. An
// argument 1 without entries gives 0; the graph is not read.
class ConstraintGT : public Constraint
{
public:
    explicit ConstraintGT(bool withDisplay);
    ~ConstraintGT() override;

    QString formula() override { return comparisonFormula(); }

protected:
    void recompute() override;
};

#endif
