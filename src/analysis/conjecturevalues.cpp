#include "conjecturevalues.h"

#include <cmath>

namespace {
// A factor that moves a value by its exponent only: multiplying by it is
// exact, whichever side of a product it stands on.
bool powerOfTwo(double x)
{
    int e = 0;
    return std::fabs(std::frexp(x, &e)) == 0.5;
}
} // namespace

void ConjectureValues::reset(const double *values, int columns, bool squares, bool products, bool combine,
                             const QVector<double> &w)
{
    shared = values;
    width = qMax(0, columns);
    sq = squares;
    prod = products;
    combined = combine && sq ? 2 * width : width;
    d = w.size();
    bool exact = true;
    for (double x : w)
        exact = exact && powerOfTwo(x);
    direct = exact && d == width;
    weighted = !exact;
    weights.assign(w.constBegin(), w.constEnd());
    factors.assign(size_t(d), 1.0);
    if (exact)
        factors = weights;
}

void ConjectureValues::release()
{
    shared = nullptr;
    d = width = combined = 0;
    std::vector<double>().swap(factors);
    std::vector<double>().swap(weights);
}

void ConjectureValues::derive(const double *base, double *x) const
{
    // Squares, then products of the values before them (squares included
    // with combine), in the order the engine names them.
    const int d0 = width;
    for (int k = 0; k < d0; ++k)
        x[k] = base[k];
    int l = d0;
    if (sq)
        for (int k = 0; k < d0; ++k)
            x[l++] = x[k] * x[k];
    for (int k = 1; prod && k < combined; ++k)
        for (int j = 0; j < k; ++j)
            x[l++] = x[k] * x[j];
    if (weighted)
        for (int a = 0; a < d; ++a)
            x[a] = x[a] * weights[size_t(a)];
}
