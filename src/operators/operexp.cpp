/*
 * Applies the exponential to each term of the one argument and rejects the whole result if a
 * single term comes out infinite.
 */
#include "operators/operexp.h"

#include <cmath>

operEXP::operEXP(bool withDisplay)
{
    const QString doc = QStringLiteral("Exponent of the entries of the value, vector or matrix.");
    setupOperator(QStringLiteral("EXP"), doc, doc, withDisplay);
}

operEXP::~operEXP() = default;

QString operEXP::formula()
{
    return prefixFormula(1);
}

void operEXP::recompute()
{
    if (!argumentsReady(1, QStringLiteral("Missing argument")))
        return;
    // The limit lies near x = 709.78: 709 gives a finite value, 710 gives infinity and sets the
    // flag.
    bool overflow = false;
    mapTerms([&overflow](double x) {
        const double y = std::exp(x);
        overflow = overflow || std::isinf(y);
        return y;
    });
    // An infinite value would spread through every item that uses it.
    if (overflow)
        failWith(QStringLiteral("EXP overflow"));
}
