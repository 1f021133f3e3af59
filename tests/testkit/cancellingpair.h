#ifndef QVN_TEST_CANCELLINGPAIR_H
#define QVN_TEST_CANCELLINGPAIR_H

#include <QVector>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// M = [[P, Q], [Q, P]] of order 32 with P - Q = 2 L, L the Laplacian of a
// weighted graph (weights multiples of 2^-48 below 2^-38, on a path and some
// more entries: connected), P + Q diagonally dominant: M (1, .., 1, -1, ..,
// -1) = 0 exactly, a simple eigenvalue, and M's other eigenvalues are those
// of P + Q and the other ones of 2 L, all positive (2 L's below 2^-30). P's other
// entries span 2^0 to 2^-90, so that every sum of M x for that vector
// cancels to exactly 0 over some 90 binades. Every entry is exact; M is
// scaled so that its largest entry is below 1. Header only.
struct CancellingPair {
    QVector<QVector<double> > m;
    int scale = 0;                // M is the pair times 2^-scale
    long double leastMargin = 0;  // P + Q's least Gershgorin margin, unscaled
    bool exact = true;            // every entry held as meant
};

inline CancellingPair cancellingPair(std::mt19937_64 &rng)
{
    const int half = 16;
    CancellingPair pair;
    std::vector<std::vector<double> > p(half, std::vector<double>(half, 0.0)), q = p;
    std::vector<double> weights(size_t(half * half), 0.0);
    for (int i = 0; i < half; ++i)
        for (int j = 0; j < i; ++j) {
            // p at least 2^-30 with its last bit clear where weighted, so
            // that q = p + 2w is exact.
            const bool weighted = j == i - 1 || rng() % 3 == 0;
            const int binade = weighted ? int(rng() % 31) : int(rng() % 91);
            const double significand = 1.0 + double(rng() >> 13) * 0x1p-51;
            const double x = std::ldexp(significand, -binade) * (rng() % 2 ? 1 : -1);
            p[size_t(i)][size_t(j)] = p[size_t(j)][size_t(i)] = x;
            if (weighted)
                weights[size_t(i * half + j)] = weights[size_t(j * half + i)] = std::ldexp(double(1 + rng() % 1023), -48);
        }
    pair.leastMargin = INFINITY;
    for (int i = 0; i < half; ++i) {
        double offDiagonal = 0.0, degree = 0.0;
        for (int j = 0; j < half; ++j) {
            const double w = weights[size_t(i * half + j)];
            if (j != i) {
                q[size_t(i)][size_t(j)] = p[size_t(i)][size_t(j)] + 2.0 * w;
                pair.exact = pair.exact && q[size_t(i)][size_t(j)] - 2.0 * w == p[size_t(i)][size_t(j)];
                offDiagonal += std::fabs(p[size_t(i)][size_t(j)]) + std::fabs(q[size_t(i)][size_t(j)]);
                degree += w; // exact: multiples of 2^-48 below 2^-33
            }
        }
        // The diagonal of Q is P's less 2 degree, exact.
        double &d = p[size_t(i)][size_t(i)];
        d = std::max(16.0, std::ldexp(std::ceil(std::ldexp(offDiagonal, 8)), -8)) + double(rng() >> 11) * 0x1p-53 * 16.0;
        q[size_t(i)][size_t(i)] = d - 2.0 * degree;
        pair.exact = pair.exact && q[size_t(i)][size_t(i)] + 2.0 * degree == d && d + q[size_t(i)][size_t(i)] > offDiagonal * 1.0001;
        long double margin = static_cast<long double>(d) + q[size_t(i)][size_t(i)];
        for (int j = 0; j < half; ++j)
            if (j != i)
                margin -= std::fabs(static_cast<long double>(p[size_t(i)][size_t(j)]) + q[size_t(i)][size_t(j)]);
        pair.leastMargin = std::min(pair.leastMargin, margin);
    }
    for (int i = 0; i < half; ++i)
        pair.scale = std::max(pair.scale, std::ilogb(p[size_t(i)][size_t(i)]) + 1);
    pair.m = QVector<QVector<double> >(2 * half, QVector<double>(2 * half, 0.0));
    for (int i = 0; i < half; ++i)
        for (int j = 0; j < half; ++j) {
            pair.m[i][j] = pair.m[i + half][j + half] = std::ldexp(p[size_t(i)][size_t(j)], -pair.scale);
            pair.m[i][j + half] = pair.m[i + half][j] = std::ldexp(q[size_t(i)][size_t(j)], -pair.scale);
        }
    return pair;
}

#endif
