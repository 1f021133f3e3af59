#ifndef QVN_TEST_KNOWNSPECTRUM_H
#define QVN_TEST_KNOWNSPECTRUM_H

#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// A random symmetric matrix Q diag(lambda) Q^T with Q a product of three
// reflections I - v v^T / 2 (v: signs on four rows), so that every entry is
// an integer over 4^reflections, held exactly by a double when it fits in 53 bits; the
// spectrum is lambda exactly. Empty when an entry does not fit, or n < 4.
struct Known {
    QVector<QVector<double> > m;
    std::vector<long double> spectrum; // decreasing
};

inline Known knownSpectrum(std::mt19937_64 &rng, int n, const std::vector<qint64> &lambda, int reflections = 3)
{
    if (n < 4)
        return Known();
    std::vector<std::vector<__int128> > q(size_t(n), std::vector<__int128>(size_t(n), 0));
    for (int i = 0; i < n; ++i)
        q[size_t(i)][size_t(i)] = __int128(1) << reflections; // each reflection halves
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = i;
    for (int step = 0; step < reflections; ++step) {
        std::shuffle(rows.begin(), rows.end(), rng);
        int v[4];
        for (int &x : v)
            x = rng() % 2 ? 1 : -1;
        // Q' = Q - v (v^T Q) / 2 on the four rows: the sums v^T Q are even,
        // as the entries of 2^r Q are multiples of 2^(r - step).
        std::vector<__int128> vq(size_t(n), 0);
        for (int t = 0; t < 4; ++t)
            for (int c = 0; c < n; ++c)
                vq[size_t(c)] += v[t] * q[size_t(rows[size_t(t)])][size_t(c)];
        for (int t = 0; t < 4; ++t)
            for (int c = 0; c < n; ++c)
                q[size_t(rows[size_t(t)])][size_t(c)] -= v[t] * vq[size_t(c)] / 2;
    }
    Known k;
    k.m = QVector<QVector<double> >(n, QVector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            __int128 sum = 0;
            for (int l = 0; l < n; ++l)
                sum += q[size_t(i)][size_t(l)] * lambda[size_t(l)] * q[size_t(j)][size_t(l)];
            const double x = double(sum);
            if (__int128(x) != sum)
                return Known();
            k.m[i][j] = std::ldexp(x, -2 * reflections);
        }
    for (qint64 x : lambda)
        k.spectrum.push_back(static_cast<long double>(x));
    std::sort(k.spectrum.rbegin(), k.spectrum.rend());
    return k;
}

#endif
