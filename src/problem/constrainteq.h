#ifndef QVN_CONSTRAINTEQ_H
#define QVN_CONSTRAINTEQ_H

#include "problem/constraint.h"

// "==": argument 1 compared with argument 2 element by element, a right-hand
// side of one row or one column broadcast over argument 1. The violation is the
// sum over the elements of (a - b)^2; no tolerance. An argument 1 without
// entries gives 0; the graph is not read.
class ConstraintEQ : public Constraint
{
public:
    explicit ConstraintEQ(bool withDisplay);
    ~ConstraintEQ() override;

    QString formula() override { return comparisonFormula(); }

protected:
    void recompute() override;
};

#endif
