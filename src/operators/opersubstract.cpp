/*
 * Delegates the difference to the shared broadcast step. Operand order matters here, unlike for
 * the product: 5 minus (1, 2) is (4, 3), while (1, 2) minus 5 is (-4, -3).
 */
#include "operators/opersubstract.h"

operSUBSTRACT::operSUBSTRACT(bool withDisplay)
{
    setupOperator(QStringLiteral("-"),
                  QStringLiteral("Term by term substraction of values, vectors or matrices. A value may also be substracted from a matrix or vector."),
                  QStringLiteral("Term by term substraction of values, vectors or matrices.\n A value may also be substracted from a matrix or vector."),
                  withDisplay);
}

operSUBSTRACT::~operSUBSTRACT() = default;

QString operSUBSTRACT::formula()
{
    return infixFormula(false);
}

void operSUBSTRACT::recompute()
{
    broadcast(Termwise::Subtract);
}
