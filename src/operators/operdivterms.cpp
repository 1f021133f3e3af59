/*
 * Divides term by term by passing the DivideTerms rule to the inherited broadcast; only the name,
 * texts and formula style are chosen here.
 */
#include "operators/operdivterms.h"

operDIVTERMS::operDIVTERMS(bool withDisplay)
{
    const QString doc = QStringLiteral("Term by term division of values, vectors or matrices.");
    setupOperator(QStringLiteral("./"), doc, doc, withDisplay);
}

operDIVTERMS::~operDIVTERMS() = default;

QString operDIVTERMS::formula()
{
    return infixFormula(false);
}

void operDIVTERMS::recompute()
{
    broadcast(Termwise::DivideTerms);
}
