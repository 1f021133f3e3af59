/*
 * Supplies the per-element cost with which compareArguments scores "at least".
 */
#include "problem/constraintge.h"

namespace {
// A shortfall within 1e-6 is free; 2 against 5 costs 9.
double term(double a, double b)
{
    return a + 1e-6 < b ? (a - b) * (a - b) : 0.0;
}
} // namespace

ConstraintGE::ConstraintGE(bool withDisplay)
{
    setupConstraint(QStringLiteral(">="),
                    QStringLiteral("The first  argument should be greater than or equal to the second."),
                    withDisplay, 2);
}

ConstraintGE::~ConstraintGE() = default;

void ConstraintGE::recompute()
{
    compareArguments(term);
}
