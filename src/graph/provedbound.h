#ifndef QVN_PROVEDBOUND_H
#define QVN_PROVEDBOUND_H

#include <cmath>

// Bounds of a proof made of a few hundred roundings at most, each off by U
// of its result or 2^-1075 below the normal range: widening by 2^-40 of
// itself and 2^-1060 covers them all, in the direction that keeps a bound a
// bound. Header only.
namespace ProvedBound {

// The unit roundoff of doubles.
constexpr double U = 0x1p-53;

inline double up(double x)
{
    return x + std::fabs(x) * 0x1p-40 + 0x1p-1060;
}

inline double down(double x)
{
    return x - std::fabs(x) * 0x1p-40 - 0x1p-1060;
}

// By how much a compensated dot product of n terms, result, may miss the
// exact one, absSum being the sum of the terms' sizes: Ogita, Rump and
// Oishi bound it by U |exact| + gamma_n^2 absSum, gamma_n = n U / (1 - n U),
// and |exact| <= |result| + the miss; twice that, and the products that
// underflow, which the exact transformations lose (2^-1074 each at most).
inline double dotError(int n, double result, double absSum)
{
    const double gamma = n * U / (1.0 - n * U);
    return up(2.0 * U * std::fabs(result) + 2.0 * gamma * gamma * absSum + n * 0x1p-1070);
}

} // namespace ProvedBound

#endif
