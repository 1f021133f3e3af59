/*
 * Supplies the per-element cost with which compareArguments scores "strictly above".
 */
#include "problem/constraintgt.h"

namespace {
// The added 1 penalises a tie: 3 against 3 costs 1, 2 against 3 costs 2.
double term(double a, double b)
{
    return a - 1e-6 < b ? (a - b) * (a - b) + 1.0 : 0.0;
}
} // namespace

ConstraintGT::ConstraintGT(bool withDisplay)
{
    setupConstraint(QStringLiteral(">"),
                    QStringLiteral("The first  argument should be greater than the second."), withDisplay, 2);
}

ConstraintGT::~ConstraintGT() = default;

void ConstraintGT::recompute()
{
    compareArguments(term);
}
