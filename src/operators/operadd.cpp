/*
 * Adds up to four linked arguments in slot order, starting from a copy of the first. The running
 * sum lives in one of two places: in t while only numbers have come, in value once a vector or
 * matrix has. The flag scalar tells which, and each later argument is handled by whether it and
 * the running sum are numbers.
 */
#include "operators/operadd.h"

#include <algorithm>

operADD::operADD(bool withDisplay)
{
    const QString doc = QStringLiteral("Term by term addition of values, vectors or matrices (may handle up to 4 arguments). "
                                       "A value may also be added to vectors or matrices, but it must be the first argument.");
    setupOperator(QStringLiteral("+"), doc, doc, withDisplay);
}

operADD::~operADD() = default;

QString operADD::formula()
{
    // recompute passes over an unlinked argument 2, whereas the text reports it as missing.
    if (!argument1 || !argument2)
        return QStringLiteral("MISSING ARGUMENT");
    QString s = QLatin1Char('[') + argument1->formula();
    for (Calculus *arg : {argument2, argument3, argument4})
        if (arg)
            s += QStringLiteral(" + ") + arg->formula();
    return s + QLatin1Char(']');
}

void operADD::recompute()
{
    if (!argumentsReady(1))
        return;
    takeShapeOf(argument1);
    const QVector<QVector<double> > &a = terms(argument1);
    for (int i = 0; i < nbRows; ++i)
        std::copy(a[i].constBegin(), a[i].constBegin() + nbCols, value[i].begin());
    saveTooltip(name);

    // While the running value is a number it is kept apart, so a larger value
    // later in the slots gets it added to each of its terms.
    bool scalar = isNumber(argument1);
    double t = a[0][0];
    for (const Calculus *c : {argument2, argument3, argument4}) {
        if (!c)
            continue;
        if (isEmpty(c)) {
            failWith(QStringLiteral("Argument error"));
            return;
        }
        const QVector<QVector<double> > &m = terms(c);
        if (isNumber(c) && scalar) {
            t += m[0][0];
        } else if (isNumber(c)) {
            const double x = m[0][0];
            for (int i = 0; i < nbRows; ++i) {
                double *dst = value[i].data();
                for (int j = 0; j < nbCols; ++j)
                    dst[j] += x;
            }
        } else if (scalar) {
            // The shape must change before the loops, which run to nbRows and nbCols. With 2, 3
            // and then the row (1, 4), t is 5 and the row becomes (6, 9).
            takeShapeOf(c);
            for (int i = 0; i < nbRows; ++i) {
                const double *src = m[i].constData();
                double *dst = value[i].data();
                for (int j = 0; j < nbCols; ++j)
                    dst[j] = t + src[j];
            }
            // From here on the sum is in value; were the flag left set, the last store would
            // overwrite the first term with t.
            scalar = false;
        } else if (sameShape(this, c)) {
            for (int i = 0; i < nbRows; ++i) {
                const double *src = m[i].constData();
                double *dst = value[i].data();
                for (int j = 0; j < nbCols; ++j)
                    dst[j] += src[j];
            }
        } else {
            failWith(QStringLiteral("ARG SIZE DIFFER"));
            return;
        }
    }
    // With numbers alone, value[0][0] still holds just argument 1 until this store.
    if (scalar)
        value[0][0] = t;
}
