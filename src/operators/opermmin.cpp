/*
 * Configures TermExtremum, by the flag false, to keep the smaller term at each position: (1, 5)
 * and (4, 2) give (1, 2).
 */
#include "operators/opermmin.h"

operMMIN::operMMIN(bool withDisplay)
    : TermExtremum(false)
{
    const QString doc = QStringLiteral("Term by term minimum valuea over different vectors or matrices, or between a value and a vector or a matrix.");
    setupOperator(QStringLiteral("MMIN"), doc, doc, withDisplay);
}

operMMIN::~operMMIN() = default;
