#ifndef QVN_CONSTRAINTLE_H
#define QVN_CONSTRAINTLE_H

#include "problem/constraint.h"

// "<=": argument 1 compared with argument 2 element by element, a right-hand
// side of one row or one column broadcast over argument 1. The violation is the
// sum of (a - b)^2 over the elements with a above b by more than 1e-6. An
// argument 1 without entries gives 0; the graph is not read.
class ConstraintLE : public Constraint
{
public:
    explicit ConstraintLE(bool withDisplay);
    ~ConstraintLE() override;

    QString formula() override { return comparisonFormula(); }

protected:
    void recompute() override;
};

#endif
