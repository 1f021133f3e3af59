#include "operators/termreduction.h"

TermReduction::TermReduction(Kind k, Span s)
    : ReductionOperator(1, 1), kind(k), span(s)
{
}

TermReduction::~TermReduction() = default;

double TermReduction::start() const
{
    return kind == Largest ? -1e12 : kind == Smallest ? 1e12 : 0.0;
}

void TermReduction::step(double &acc, double x) const
{
    switch (kind) {
    case Largest:
        if (x > acc)
            acc = x;
        break;
    case Smallest:
        if (x < acc)
            acc = x;
        break;
    case Sum:
        acc += x;
        break;
    }
}

void TermReduction::recompute()
{
    if (!argumentReady())
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    const QVector<QVector<double> > &a = argument1->value;
    switch (span) {
    case WholeValue: {
        double acc = start();
        forEachTerm(argument1, [&](double x) { step(acc, x); });
        setNumber(acc);
        break;
    }
    case EachColumn: {
        setResult(1, c, QStringLiteral("1"), argument1->getSCols());
        double *out = value[0].data();
        for (int j = 0; j < c; ++j) {
            double acc = start();
            for (int i = 0; i < r; ++i)
                step(acc, a[i][j]);
            out[j] = acc;
        }
        break;
    }
    case EachRow:
        setResult(r, 1, argument1->getSRows(), QStringLiteral("1"));
        for (int i = 0; i < r; ++i) {
            const double *row = a[i].constData();
            double acc = start();
            for (int j = 0; j < c; ++j)
                step(acc, row[j]);
            value[i][0] = acc;
        }
        break;
    }
}
