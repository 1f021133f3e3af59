/*
 * Hands the product of matching terms to the shared broadcast step, which also tests the
 * arguments, and shows itself in infix form.
 */
#include "operators/opermultterms.h"

operMULTTERMS::operMULTTERMS(bool withDisplay)
{
    const QString doc = QStringLiteral("Term by term multiplication of values, vectors or matrices.");
    setupOperator(QStringLiteral(".*"), doc, doc, withDisplay);
}

operMULTTERMS::~operMULTTERMS() = default;

QString operMULTTERMS::formula()
{
    return infixFormula(false);
}

void operMULTTERMS::recompute()
{
    broadcast(Termwise::Multiply);
}
