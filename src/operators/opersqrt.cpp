/*
 * Maps each term to its square root, absorbing small rounding errors around zero.
 */
#include "operators/opersqrt.h"

#include <cmath>

operSQRT::operSQRT(bool withDisplay)
{
    const QString doc = QStringLiteral("Term by term square root.");
    setupOperator(QStringLiteral("SQRT"), doc, doc, withDisplay);
}

operSQRT::~operSQRT() = default;

QString operSQRT::formula()
{
    return prefixFormula(1);
}

void operSQRT::recompute()
{
    if (!argumentsReady(1, QStringLiteral("Missing argument")))
        return;
    bool negative = false;
    // The lambda can only return a term, so it records a bad one in a flag and the failure is
    // raised after the mapping.
    mapTerms([&negative](double x) {
        if (x < -1e-6) {
            negative = true;
            return 0.0;
        }
        return x < 1e-6 ? 0.0 : std::sqrt(x);
    });
    if (negative)
        failWith(QStringLiteral("SQRT needs non negative arguments."));
}
