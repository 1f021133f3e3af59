#ifndef QVN_CONSTRAINTGE_H
#define QVN_CONSTRAINTGE_H

#include "problem/constraint.h"

// ">=": argument 1 compared with argument 2 element by element, a right-hand
// side of one row or one column broadcast over argument 1. The violation is the
// sum of (a - b)^2 over the elements with a below b by more than 1e-6. An
// argument 1 without entries gives 0; the graph is not read.
class ConstraintGE : public Constraint
{
public:
    explicit ConstraintGE(bool withDisplay);
    ~ConstraintGE() override;

    QString formula() override { return comparisonFormula(); }

protected:
    void recompute() override;
};

#endif
