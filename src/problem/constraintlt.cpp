/*
 * Supplies the per-element cost with which compareArguments scores "strictly below".
 */
#include "problem/constraintlt.h"

namespace {
// The added 1 penalises a tie: 3 against 3 costs 1, 4 against 3 costs 2.
double term(double a, double b)
{
    return b < a + 1e-6 ? (a - b) * (a - b) + 1.0 : 0.0;
}
} // namespace

ConstraintLT::ConstraintLT(bool withDisplay)
{
    setupConstraint(QStringLiteral("<"),
                    QStringLiteral("The first  argument should be less than the second."), withDisplay, 2);
}

ConstraintLT::~ConstraintLT() = default;

void ConstraintLT::recompute()
{
    compareArguments(term);
}
