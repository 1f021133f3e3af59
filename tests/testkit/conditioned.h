#ifndef QVN_TEST_CONDITIONED_H
#define QVN_TEST_CONDITIONED_H

// Test-only random symmetric positive definite matrices of a given condition
// number (in the 2-norm), for the factor and inverse generators.

#include <QVector>

#include <cmath>
#include <random>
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

} // namespace Conditioned

#endif
