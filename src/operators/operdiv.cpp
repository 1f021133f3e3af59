/*
 * Divides by passing the Divide rule to the inherited broadcast, which does all the work on the
 * terms; only the name, texts and formula style are chosen here.
 */
#include "operators/operdiv.h"

operDIV::operDIV(bool withDisplay)
{
    const QString doc = QStringLiteral("Division of a value, vector or matrix by a value, or the reverse.");
    setupOperator(QStringLiteral("/"), doc, doc, withDisplay);
}

operDIV::~operDIV() = default;

QString operDIV::formula()
{
    return infixFormula(true);
}

void operDIV::recompute()
{
    broadcast(Termwise::Divide);
}
