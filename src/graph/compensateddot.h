#ifndef QVN_COMPENSATEDDOT_H
#define QVN_COMPENSATEDDOT_H

#include <cmath>

// Sum of products a(i) * b(i), i < n, plus extra, as accurate as if computed
// in twice the precision of doubles and then rounded (Ogita, Rump and
// Oishi's Dot2): every product and every sum keeps its rounding error aside,
// exactly, by std::fma and Knuth's two-sum. For residuals, whose terms cancel
// down to their rounding.
//
// One step: x * y added to sum, what that rounds off added to error; the
// sum of products is sum + error at the end. Returns the rounded product.
inline double compensatedStep(double &sum, double &error, double x, double y)
{
    const double product = x * y;
    const double productError = std::fma(x, y, -product);
    const double s = sum + product;
    const double z = s - sum;
    error += ((sum - (s - z)) + (product - z)) + productError;
    sum = s;
    return product;
}

template <typename A, typename B>
double compensatedDot(int n, A a, B b, double extra = 0.0)
{
    double sum = extra, error = 0.0;
    for (int i = 0; i < n; ++i)
        compensatedStep(sum, error, a(i), b(i));
    return sum + error;
}

#endif
