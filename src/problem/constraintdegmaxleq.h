#ifndef QVN_CONSTRAINTDEGMAXLEQ_H
#define QVN_CONSTRAINTDEGMAXLEQ_H

#include "problem/constraint.h"

// "DEGMAXLEQ": no degree above the bound b given as argument 1 (its first
// entry, clamped to [-64, 64] and truncated toward zero). The violation is
// the sum over the vertices of (deg - b)^2 where deg > b: 0 on the empty
// graph, and n b^2 on n isolated vertices for a negative b.
class ConstraintDEGMAXLEQ : public Constraint
{
public:
    explicit ConstraintDEGMAXLEQ(bool withDisplay);
    ~ConstraintDEGMAXLEQ() override;

    QString formula() override { return boundFormula(QStringLiteral("DEGMAX <= ")); }

protected:
    void recompute() override;
};

#endif
