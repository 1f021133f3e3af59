/*
 * Supplies the per-element cost with which compareArguments scores "at most".
 */
#include "problem/constraintle.h"

namespace {
// An excess within 1e-6 is free; 5 against 2 costs 9.
double term(double a, double b)
{
    return b < a - 1e-6 ? (a - b) * (a - b) : 0.0;
}
} // namespace

ConstraintLE::ConstraintLE(bool withDisplay)
{
    setupConstraint(QStringLiteral("<="),
                    QStringLiteral("The first  argument should be less than or equal to the second."), withDisplay, 2);
}

ConstraintLE::~ConstraintLE() = default;

void ConstraintLE::recompute()
{
    compareArguments(term);
}
