#ifndef QVN_TEST_QUADREFERENCE_H
#define QVN_TEST_QUADREFERENCE_H

// Test-only references in quadruple precision (113-bit significands, 2^60
// times finer than doubles, exponents to 10^4932, so that no matrix of
// doubles over- or underflows): the inverse (Gauss-Jordan with partial
// pivoting) and the Cholesky factor of a symmetric matrix of doubles taken
// exactly as given, and how far a computed matrix is from them. Their own
// error is about n 1e-34 times the condition number: beside the 1e-7 they
// judge, exact up to conditions of 1e20. Header only.

#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QuadReference {

using Quad = __float128;
using Matrix = std::vector<std::vector<Quad> >;

inline Quad magnitude(Quad x)
{
    return x < 0 ? -x : x;
}

// From a start right to 64 bits, one Newton step: right to 113.
inline Quad root(Quad x)
{
    if (!(x > 0))
        return 0;
    const Quad s = Quad(std::sqrt(static_cast<long double>(x)));
    return (s + x / s) / 2;
}

inline Matrix fromDoubles(const QVector<QVector<double> > &m, int n)
{
    Matrix q(static_cast<size_t>(n), std::vector<Quad>(static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            q[size_t(i)][size_t(j)] = m[i][j];
    return q;
}

// Empty for a singular matrix.
inline Matrix inverse(Matrix m)
{
    const size_t n = m.size();
    Matrix x(n, std::vector<Quad>(n, 0));
    for (size_t i = 0; i < n; ++i)
        x[i][i] = 1;
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (magnitude(m[r][c]) > magnitude(m[pivot][c]))
                pivot = r;
        if (m[pivot][c] == 0)
            return Matrix();
        std::swap(m[c], m[pivot]);
        std::swap(x[c], x[pivot]);
        const Quad p = m[c][c];
        for (size_t j = 0; j < n; ++j) {
            m[c][j] /= p;
            x[c][j] /= p;
        }
        for (size_t r = 0; r < n; ++r)
            if (r != c && m[r][c] != 0) {
                const Quad f = m[r][c];
                for (size_t j = 0; j < n; ++j) {
                    m[r][j] -= f * m[c][j];
                    x[r][j] -= f * x[c][j];
                }
            }
    }
    return x;
}

// From the lower triangle; empty when a pivot is not positive.
inline Matrix cholesky(Matrix m)
{
    const size_t n = m.size();
    for (size_t k = 0; k < n; ++k) {
        for (size_t j = 0; j < k; ++j)
            m[k][k] -= m[k][j] * m[k][j];
        if (!(m[k][k] > 0))
            return Matrix();
        m[k][k] = root(m[k][k]);
        for (size_t i = k + 1; i < n; ++i) {
            for (size_t j = 0; j < k; ++j)
                m[i][k] -= m[i][j] * m[k][j];
            m[i][k] /= m[k][k];
        }
        for (size_t j = k + 1; j < n; ++j)
            m[k][j] = 0;
    }
    return m;
}

inline Quad largest(const Matrix &m)
{
    Quad top = 0;
    for (const std::vector<Quad> &row : m)
        for (Quad x : row)
            top = std::max(top, magnitude(x));
    return top;
}

// ||m||_1 ||m^-1||_1 (symmetric: the row sums).
inline Quad condition(const Matrix &m, const Matrix &inverse)
{
    Quad a = 0, b = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        Quad ra = 0, rb = 0;
        for (size_t j = 0; j < m.size(); ++j) {
            ra += magnitude(m[i][j]);
            rb += magnitude(inverse[i][j]);
        }
        a = std::max(a, ra);
        b = std::max(b, rb);
    }
    return a * b;
}

// The first entry of got farther from the reference than 1e-7 times the
// largest entry of the reference's row or column, as a message; empty when
// none is.
inline QString beyondPromise(const QVector<QVector<double> > &got, const Matrix &reference, double promise = 1e-7)
{
    const size_t n = reference.size();
    std::vector<Quad> rowMax(n, 0), columnMax(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            rowMax[i] = std::max(rowMax[i], magnitude(reference[i][j]));
            columnMax[j] = std::max(columnMax[j], magnitude(reference[i][j]));
        }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            const Quad error = magnitude(Quad(got[int(i)][int(j)]) - reference[i][j]);
            const Quad size = std::max(rowMax[i], columnMax[j]);
            if (!(error <= Quad(promise) * size))
                return QStringLiteral("entry (%1, %2) = %3, not %4 (error %5 of its row and column)")
                    .arg(i)
                    .arg(j)
                    .arg(got[int(i)][int(j)], 0, 'g', 17)
                    .arg(double(reference[i][j]), 0, 'g', 17)
                    .arg(double(error / size), 0, 'g', 3);
        }
    return QString();
}

// The eigenvalues of a symmetric matrix, decreasing, by cyclic Jacobi
// rotations until what is left off the diagonal is 1e-60 of the whole: each
// is then within about 1e-33 of the largest, far below 1e-7 of itself for
// eigenvalues down to 1e-20 of the largest.
inline std::vector<long double> eigenvalues(Matrix m)
{
    const size_t n = m.size();
    for (int sweep = 0; sweep < 100; ++sweep) {
        Quad off = 0, all = 0;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                all += m[i][j] * m[i][j];
                if (i != j)
                    off += m[i][j] * m[i][j];
            }
        if (!(off > Quad(1e-60L) * Quad(1e-60L) * all))
            break;
        for (size_t p = 0; p + 1 < n; ++p)
            for (size_t q = p + 1; q < n; ++q) {
                if (m[p][q] == 0)
                    continue;
                const Quad theta = (m[q][q] - m[p][p]) / (2 * m[p][q]);
                // Beyond 1e1000 theta squared would leave the range: t = 1 / (2 theta).
                const Quad t = magnitude(theta) > Quad(1e300L) * Quad(1e300L) * Quad(1e300L)
                                   ? 1 / (2 * theta)
                                   : (theta < 0 ? -1 : 1) / (magnitude(theta) + root(theta * theta + 1));
                const Quad c = 1 / root(t * t + 1), s = t * c;
                for (size_t k = 0; k < n; ++k) {
                    const Quad kp = m[k][p], kq = m[k][q];
                    m[k][p] = c * kp - s * kq;
                    m[k][q] = s * kp + c * kq;
                }
                for (size_t k = 0; k < n; ++k) {
                    const Quad pk = m[p][k], qk = m[q][k];
                    m[p][k] = c * pk - s * qk;
                    m[q][k] = s * pk + c * qk;
                }
                m[p][q] = m[q][p] = 0;
            }
    }
    std::vector<long double> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<long double>(m[i][i]);
    std::sort(out.rbegin(), out.rend());
    return out;
}

} // namespace QuadReference

#endif
