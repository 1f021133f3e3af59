/*
 * Each routine takes its matrix by value and works in that copy, so the caller's matrix stays as
 * it was. Sizes come from the number of rows, and the matrices are taken to be square without a
 * check.
 */
#ifndef QVN_TEST_LONGREFERENCE_H
#define QVN_TEST_LONGREFERENCE_H

// Test-only references in extended precision (64-bit significands, 2^11
// times finer than doubles) for well-conditioned symmetric matrices: the
// Cholesky factor, the inverse (Gauss-Jordan with partial pivoting) and the
// eigenvalues (cyclic Jacobi rotations). Header only, for tests and benches.

#include <algorithm>
#include <cmath>
#include <vector>

namespace LongReference {

using Matrix = std::vector<std::vector<long double> >;

// Works column by column and reads only the lower triangle; the upper one is set to zero. Rows (4,
// 2) and (2, 5) give (2, 0) and (1, 2): 2 / 2 = 1, then sqrt(5 - 1 * 1) = 2. The matrix must be
// positive definite, or a root or division fails.
inline Matrix cholesky(Matrix m)
{
    const int n = int(m.size());
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < k; ++j)
            m[k][k] -= m[k][j] * m[k][j];
        m[k][k] = std::sqrt(m[k][k]);
        for (int i = k + 1; i < n; ++i) {
            for (int j = 0; j < k; ++j)
                m[i][k] -= m[i][j] * m[k][j];
            m[i][k] /= m[k][k];
        }
        for (int j = k + 1; j < n; ++j)
            m[k][j] = 0;
    }
    return m;
}

inline Matrix inverse(Matrix m)
{
    const int n = int(m.size());
    Matrix x(size_t(n), std::vector<long double>(size_t(n), 0));
    for (int i = 0; i < n; ++i)
        x[i][i] = 1;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        std::swap(m[c], m[pivot]);
        std::swap(x[c], x[pivot]);
        // Copied first, as the loop overwrites m[c][c] on its way; f below is a copy for the same
        // reason.
        const long double p = m[c][c];
        for (int j = 0; j < n; ++j) {
            m[c][j] /= p;
            x[c][j] /= p;
        }
        for (int r = 0; r < n; ++r)
            if (r != c && m[r][c] != 0) {
                const long double f = m[r][c];
                for (int j = 0; j < n; ++j) {
                    m[r][j] -= f * m[c][j];
                    x[r][j] -= f * x[c][j];
                }
            }
    }
    return x;
}

// Cyclic Jacobi rotations until nothing is left off the diagonal;
// decreasing.
inline std::vector<long double> eigenvalues(Matrix m)
{
    const int n = int(m.size());
    for (int sweep = 0; sweep < 100; ++sweep) {
        long double off = 0, all = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                all += m[i][j] * m[i][j];
                if (i != j)
                    off += m[i][j] * m[i][j];
            }
        // Both sums are of squares, so the bound is about 1e-20 of the matrix's norm.
        if (off <= 1e-40L * all)
            break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                if (m[p][q] == 0)
                    continue;
                // The smaller root of t^2 + 2 theta t - 1 = 0, which keeps the rotation within 45
                // degrees. For rows (2, 1) and (1, 2), theta is 0 and t is 1, and the diagonal
                // becomes 1 and 3.
                const long double theta = (m[q][q] - m[p][p]) / (2 * m[p][q]);
                const long double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const long double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < n; ++k) {
                    const long double a = m[k][p], b = m[k][q];
                    m[k][p] = c * a - s * b;
                    m[k][q] = s * a + c * b;
                }
                // The rows are turned after the columns and from their new values, which completes
                // the two-sided product and keeps the spectrum.
                for (int k = 0; k < n; ++k) {
                    const long double a = m[p][k], b = m[q][k];
                    m[p][k] = c * a - s * b;
                    m[q][k] = s * a + c * b;
                }
            }
    }
    std::vector<long double> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = m[i][i];
    std::sort(out.rbegin(), out.rend());
    return out;
}

} // namespace LongReference

#endif
