/*
 * Reduces a value to its largest term, smallest term or sum, taken overall, by column or by row.
 * recompute() turns the stored kind into a template argument once, and reduce() then chooses its
 * loops by the stored span. Both reduce() and the public step() go through stepBy(), so a caller
 * that accumulates terms itself follows the same rules.
 */
#include "operators/termreduction.h"

TermReduction::TermReduction(Kind k, Span s)
    : ReductionOperator(1, 1), kind(k), span(s)
{
}

TermReduction::~TermReduction() = default;

double TermReduction::startOf(Kind kind)
{
    return kind == Largest ? -1e12 : kind == Smallest ? 1e12 : 0.0;
}

namespace {
template <TermReduction::Kind K>
inline void stepBy(double &acc, double x)
{
    if (K == TermReduction::Largest) {
        if (x > acc)
            acc = x;
    } else if (K == TermReduction::Smallest) {
        if (x < acc)
            acc = x;
    } else {
        // Unlike the comparisons above, the addition carries a NaN through to the result.
        acc += x;
    }
}
} // namespace

void TermReduction::step(Kind kind, double &acc, double x)
{
    switch (kind) {
    case Largest:
        stepBy<Largest>(acc, x);
        break;
    case Smallest:
        stepBy<Smallest>(acc, x);
        break;
    case Sum:
        stepBy<Sum>(acc, x);
        break;
    }
}

void TermReduction::recompute()
{
    if (!argumentReady())
        return;
    switch (kind) {
    case Largest:
        reduce<Largest>();
        break;
    case Smallest:
        reduce<Smallest>();
        break;
    case Sum:
        reduce<Sum>();
        break;
    }
}

// Private and instantiated only by recompute(), so the definition can stay out of the header. For
// rows (1, 5) and (4, 2), Largest gives 5 overall, (4, 5) by column and (5, 4) by row; Sum gives
// 12, (5, 7) and (6, 6).
template <TermReduction::Kind K>
void TermReduction::reduce()
{
    const int r = argument1->nbRows, c = argument1->nbCols;
    const QVector<QVector<double> > &a = argument1->value;
    switch (span) {
    case WholeValue: {
        double acc = startOf(K);
        forEachTerm(argument1, [&](double x) { stepBy<K>(acc, x); });
        setNumber(acc);
        break;
    }
    case EachColumn: {
        setResult(1, c, QStringLiteral("1"), argument1->getSCols());
        double *out = value[0].data();
        for (int j = 0; j < c; ++j) {
            double acc = startOf(K);
            for (int i = 0; i < r; ++i)
                stepBy<K>(acc, a[i][j]);
            out[j] = acc;
        }
        break;
    }
    case EachRow:
        setResult(r, 1, argument1->getSRows(), QStringLiteral("1"));
        for (int i = 0; i < r; ++i) {
            const double *row = a[i].constData();
            double acc = startOf(K);
            for (int j = 0; j < c; ++j)
                stepBy<K>(acc, row[j]);
            value[i][0] = acc;
        }
        break;
    }
}
