/*
 * Scores how far two arguments are from equal by handing compareArguments a squared gap, so 3
 * against 5 costs 4.
 */
#include "problem/constrainteq.h"

namespace {
double term(double a, double b)
{
    return (a - b) * (a - b);
}
} // namespace

ConstraintEQ::ConstraintEQ(bool withDisplay)
{
    setupConstraint(QStringLiteral("=="),
                    QStringLiteral("The first and second arguments should be equal."), withDisplay, 2);
}

ConstraintEQ::~ConstraintEQ() = default;

void ConstraintEQ::recompute()
{
    compareArguments(term);
}
