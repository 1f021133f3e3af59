/*
 * Builds a term-by-term maximum or minimum, in the direction fixed at construction and applied by
 * pick(). recompute() compares one number with each term of the other argument, or folds two to
 * four equally shaped arguments into value. Each failed check returns before the tooltip is saved.
 */
#include "operators/termextremum.h"

#include <algorithm>

TermExtremum::TermExtremum(bool largest)
    : largest(largest)
{
}

TermExtremum::~TermExtremum() = default;

QString TermExtremum::formula()
{
    return prefixFormula(2, 4);
}

double TermExtremum::pick(double x, double y) const
{
    // On a tie or a NaN, std::max and std::min return their first operand: pick(4, NaN) gives 4
    // but pick(NaN, 4) gives NaN, so operand order matters.
    return largest ? std::max(x, y) : std::min(x, y);
}

void TermExtremum::recompute()
{
    if (!argumentsReady(2))
        return;
    const QVector<QVector<double> > &a = terms(argument1);
    const QVector<QVector<double> > &b = terms(argument2);
    // Two numbers also go this way. For the largest, (1, 5, 3) with the number 4 gives (4, 5, 4).
    if (isNumber(argument2) || isNumber(argument1)) {
        // The number is the first operand of pick; arguments 3 and 4 play no part.
        const bool numberFirst = isNumber(argument2);
        const double number = numberFirst ? b[0][0] : a[0][0];
        const Calculus *spread = numberFirst ? argument1 : argument2;
        takeShapeOf(spread);
        const QVector<QVector<double> > &in = terms(spread);
        for (int i = 0; i < nbRows; ++i) {
            const double *src = in[i].constData();
            double *dst = value[i].data();
            for (int j = 0; j < nbCols; ++j)
                dst[j] = pick(number, src[j]);
        }
        saveTooltip(name);
        return;
    }
    if (!sameShape(argument1, argument2)) {
        failWith(QStringLiteral("ARG SIZE DIFFER"));
        return;
    }
    takeShapeOf(argument1);
    for (int i = 0; i < nbRows; ++i) {
        double *dst = value[i].data();
        for (int j = 0; j < nbCols; ++j)
            dst[j] = pick(a[i][j], b[i][j]);
    }
    // Folds onto the running result: for the largest, terms 2, 7, 5, 9 give 7, then 7, then 9. A
    // null slot is skipped, so argument 4 works without argument 3.
    for (const Calculus *more : {argument3, argument4}) {
        if (!more)
            continue;
        if (isEmpty(more)) {
            failWith(QStringLiteral("Argument error"));
            return;
        }
        // A number here is not spread: it must have the shape of argument 1.
        if (!sameShape(more, argument1)) {
            failWith(QStringLiteral("ARG SIZE DIFFER"));
            return;
        }
        const QVector<QVector<double> > &c = terms(more);
        for (int i = 0; i < nbRows; ++i) {
            double *dst = value[i].data();
            for (int j = 0; j < nbCols; ++j)
                dst[j] = pick(dst[j], c[i][j]);
        }
    }
    saveTooltip(name);
}
