#ifndef QVN_TEST_CONDITIONED_H
#define QVN_TEST_CONDITIONED_H

// Test-only random symmetric positive definite matrices of a given condition
// number (in the 2-norm), for the factor and inverse generators.

#include <QString>
#include <QVector>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace Conditioned {

// Q diag(lambda) Q^T for a random orthogonal Q (a product of reflections),
// lambda spread from 1 to condition.
inline QVector<QVector<double> > matrix(std::mt19937_64 &rng, int n, double condition)
{
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<double> > q(size_t(n), std::vector<double>(size_t(n), 0.0));
    for (int i = 0; i < n; ++i)
        q[size_t(i)][size_t(i)] = 1.0;
    for (int r = 0; r < 3; ++r) {
        std::vector<double> v(static_cast<size_t>(n));
        double norm = 0.0;
        for (double &x : v) {
            x = normal(rng);
            norm += x * x;
        }
        for (int i = 0; i < n; ++i) {
            double dot = 0.0;
            for (int k = 0; k < n; ++k)
                dot += q[size_t(i)][size_t(k)] * v[size_t(k)];
            for (int k = 0; k < n; ++k)
                q[size_t(i)][size_t(k)] -= 2.0 * dot / norm * v[size_t(k)];
        }
    }
    std::vector<double> lambda(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        lambda[size_t(k)] = k == 0 ? 1.0 : k == 1 ? condition : std::pow(condition, unit(rng));
    QVector<QVector<double> > m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k)
                s += q[size_t(i)][size_t(k)] * lambda[size_t(k)] * q[size_t(j)][size_t(k)];
            m[i][j] = m[j][i] = s;
        }
    return m;
}

// The t-th matrix of a generator: of order 2 to 11 (to 32 one time in
// four), condition 10^U(0, 9), of kind t % 3 (as computed, rounded to
// integers, those divided by 3), times 2^U(-1000, 1000); empty when an
// entry leaves the range of doubles.
struct Sample {
    QVector<QVector<double> > matrix;
    int order;
    double condition;
    int exponent;
};

inline Sample sample(std::mt19937_64 &rng, int t)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Sample s;
    s.order = 2 + int(rng() % (t % 4 ? 10 : 31));
    s.condition = std::pow(10.0, 9.0 * unit(rng));
    s.matrix = matrix(rng, s.order, s.condition);
    s.exponent = int(rng() % 2001) - 1000;
    const int kind = t % 3;
    bool finite = true;
    for (QVector<double> &row : s.matrix)
        for (double &x : row) {
            if (kind > 0)
                x = std::round(x * 1e5) / (kind == 2 ? 3.0 : 1.0);
            x = std::ldexp(x, s.exponent);
            finite = finite && std::isfinite(x);
        }
    if (!finite)
        s.matrix.clear();
    return s;
}

// The matrix times 2^k, empty when an entry leaves the range of doubles.
inline QVector<QVector<double> > scaled(QVector<QVector<double> > m, int k)
{
    for (QVector<double> &row : m)
        for (double &x : row) {
            x = std::ldexp(x, k);
            if (!std::isfinite(x))
                return {};
        }
    return m;
}

// Whether every entry is an integer of at most 2^53: only such a matrix is
// factored or inverted exactly (a fraction, or a larger integer, may be a
// rounded value). A matrix and a power of two times it on either side of
// that line may get different verdicts: only the integers may be shown where
// the other is refused.
inline bool ofIntegers(const QVector<QVector<double> > &m)
{
    for (const QVector<double> &row : m)
        for (double x : row)
            if (!(std::round(x) == x && std::fabs(x) <= 9007199254740992.0))
                return false;
    return true;
}

// The t-th matrix of the scale generators: of order 2 to 16, condition
// 10^U(0, 16) (beyond what floating point proves), every third rounded to
// integers after a product by 1e6.
inline QVector<QVector<double> > wideCondition(std::mt19937_64 &rng, int t)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = 2 + int(rng() % 15);
    QVector<QVector<double> > m = matrix(rng, n, std::pow(10.0, 16.0 * unit(rng)));
    if (t % 3 == 0)
        for (QVector<double> &row : m)
            for (double &x : row)
                x = std::round(x * 1e6);
    return m;
}

// The samples of a seed within the range of doubles, each with its place.
inline std::vector<std::pair<Sample, QString> > samples(quint64 seed, int count)
{
    std::mt19937_64 rng(seed);
    std::vector<std::pair<Sample, QString> > all;
    for (int t = 0; t < count; ++t) {
        Sample s = sample(rng, t);
        if (!s.matrix.isEmpty())
            all.emplace_back(s, QStringLiteral("matrix %1 of order %2, condition %3, times 2^%4").arg(t).arg(s.order).arg(s.condition, 0, 'g', 3).arg(s.exponent));
    }
    return all;
}

} // namespace Conditioned

#endif
