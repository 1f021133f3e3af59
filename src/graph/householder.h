#ifndef QVN_HOUSEHOLDER_H
#define QVN_HOUSEHOLDER_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// Householder reflections from the last row up on the lower triangle of the
// symmetric a (its leading n x n block): the diagonal of the tridiagonal
// form into d, its subdiagonal into e[1..n-1], e[0] = 0. Only the lower
// triangle is worked on, and the upper one stays as it was. Reflection i
// (of rows 0..i-1) is left in row i below the diagonal, h[i] its norm (0
// when there is none), for householderProduct.
template <int N>
void householderReduce(double (&a)[N][N], int n, double *d, double *e, double *h)
{
    for (int i = n - 1; i > 0; --i) {
        const int l = i - 1;
        h[i] = 0.0;
        if (l > 0) {
            double scale = 0.0;
            for (int k = 0; k <= l; ++k)
                scale += std::fabs(a[i][k]);
            if (scale == 0.0) {
                e[i] = a[i][l];
            } else {
                double s = 0.0;
                for (int k = 0; k <= l; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                double f = a[i][l];
                double g = f >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
                e[i] = scale * g;
                s -= f * g;
                h[i] = s;
                a[i][l] = f - g;
                // p = A u, entry j the sum over k of A(j, k) u_k, k rising,
                // as a plain loop adds it (the same bits), but with many
                // sums side by side, none waiting on another. A(j, k) is
                // a[j][k] on and below the diagonal, a[k][j] above it.
                double p[N];
                const double *u = a[i];
                // First the terms on and below the diagonal, k <= j, along
                // row j: four rows at a time, their common terms side by
                // side, then each row's last ones.
                int j = 0;
                for (; j + 3 <= l; j += 4) {
                    const double *r0 = a[j], *r1 = a[j + 1], *r2 = a[j + 2], *r3 = a[j + 3];
                    double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;
                    for (int k = 0; k <= j; ++k) {
                        const double uk = u[k];
                        p0 += r0[k] * uk;
                        p1 += r1[k] * uk;
                        p2 += r2[k] * uk;
                        p3 += r3[k] * uk;
                    }
                    p1 += r1[j + 1] * u[j + 1];
                    p2 += r2[j + 1] * u[j + 1];
                    p2 += r2[j + 2] * u[j + 2];
                    p3 += r3[j + 1] * u[j + 1];
                    p3 += r3[j + 2] * u[j + 2];
                    p3 += r3[j + 3] * u[j + 3];
                    p[j] = p0;
                    p[j + 1] = p1;
                    p[j + 2] = p2;
                    p[j + 3] = p3;
                }
                for (; j <= l; ++j) {
                    double pj = 0.0;
                    for (int k = 0; k <= j; ++k)
                        pj += a[j][k] * u[k];
                    p[j] = pj;
                }
                // Then those above it, k > j, along row k.
                for (int k = 1; k <= l; ++k) {
                    const double uk = u[k];
                    const double *row = a[k];
                    for (j = 0; j < k; ++j)
                        p[j] += row[j] * uk;
                }
                f = 0.0;
                for (int j = 0; j <= l; ++j) {
                    e[j] = p[j] / s;
                    f += e[j] * a[i][j];
                }
                const double hh = f / (s + s);
                for (int j = 0; j <= l; ++j) {
                    f = a[i][j];
                    g = e[j] - hh * f;
                    e[j] = g;
                    for (int k = 0; k <= j; ++k)
                        a[j][k] -= f * e[k] + g * a[i][k];
                }
            }
        } else {
            e[i] = a[i][l];
        }
    }
    e[0] = 0.0;
    if (n > 0)
        h[0] = 0.0;
    for (int i = 0; i < n; ++i)
        d[i] = a[i][i];
}

// The product Q of the reflections householderReduce left in a (a = Q T
// Q^T), the last one applied first, into the whole of a: for the
// eigenvectors, which the rotations on T then turn.
template <int N>
void householderProduct(double (&a)[N][N], int n, const double *h)
{
    for (int i = 0; i < n; ++i) {
        if (h[i] != 0.0) {
            for (int j = 0; j < i; ++j)
                a[j][i] = a[i][j] / h[i];
            // Q -= w (u^T Q) on the leading i x i block, w = u / h: each
            // entry of u^T Q summed over k rising, all side by side.
            double g[N];
            std::fill(g, g + i, 0.0);
            for (int k = 0; k < i; ++k) {
                const double uk = a[i][k];
                const double *row = a[k];
                for (int j = 0; j < i; ++j)
                    g[j] += uk * row[j];
            }
            for (int k = 0; k < i; ++k) {
                const double w = a[k][i];
                double *row = a[k];
                for (int j = 0; j < i; ++j)
                    row[j] -= g[j] * w;
            }
        }
        a[i][i] = 1.0;
        for (int j = 0; j < i; ++j)
            a[j][i] = a[i][j] = 0.0;
    }
}

// A rotation of QL (rows i and i + 1 of the tridiagonal) on the
// eigenvectors, columns i and i + 1 of z (column c at z[c][0..n-1]): two
// entries at a time where the compiler has vectors, the same operations on
// each, so the same bits.
inline void rotatePair(double *zi, double *next, int n, double s, double c)
{
    int k = 0;
#if defined(__GNUC__)
    typedef double Two __attribute__((vector_size(16)));
    const Two vs = {s, s}, vc = {c, c};
    for (; k + 2 <= n; k += 2) {
        Two x, f;
        std::memcpy(&x, zi + k, sizeof x);
        std::memcpy(&f, next + k, sizeof f);
        const Two turnedNext = vs * x + vc * f;
        const Two turned = vc * x - vs * f;
        std::memcpy(next + k, &turnedNext, sizeof turnedNext);
        std::memcpy(zi + k, &turned, sizeof turned);
    }
#endif
    for (; k < n; ++k) {
        const double f = next[k];
        next[k] = s * zi[k] + c * f;
        zi[k] = c * zi[k] - s * f;
    }
}

template <int N>
inline void rotateColumns(double (*z)[N], int n, int i, double s, double c)
{
    rotatePair(z[i], z[i + 1], n, s, c);
}

// sqrt(x^2 + y^2) without overflow or underflow, for the shift, whose ratio
// may be large.
inline double pythag(double x, double y)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax > ay) {
        const double r = ay / ax;
        return ax * std::sqrt(1.0 + r * r);
    }
    if (ay == 0.0)
        return 0.0;
    const double r = ax / ay;
    return ay * std::sqrt(1.0 + r * r);
}

// Implicit QL with shifts on the tridiagonal of order n with diagonal d and
// subdiagonal e[1..n-1] (as householderTridiagonal leaves them): its
// eigenvalues into d, unsorted; each plane rotation of rows i and i + 1 is
// passed to rotate(i, s, c), for eigenvectors. False when an eigenvalue does
// not converge within 30 iterations. An off-diagonal entry splits the matrix
// once it is rounding beside the norm of the whole tridiagonal, as in the
// EISPACK and LAPACK codes: a test beside its two neighbouring diagonal
// entries alone is never met on a block of zero eigenvalues, where d and e
// shrink together (to 1e-193 on K15,16).
//
// The tridiagonal is that of a matrix whose largest entry lies between 1/2
// and 1 (every caller scales it so): its norm is between 1/2 and 96, f, g
// and b below stay under 2^10, and an off-diagonal entry not split off is
// above 2^-53. So each hypotenuse is a plain square root of squares that
// neither overflow nor underflow: the first f of a sweep is such an entry;
// a later f = s e[i] is below 2^-450 only after a sine below 2^-397, which
// takes a sine before it below 2^-333, whose cosine is 1 to the rounding,
// and then g comes out as that cosine times e[i + 1], above 2^-54.
template <typename Rotate>
bool tridiagonalQL(int n, double *d, double *e, Rotate rotate)
{
    for (int i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0.0;
    double norm = 0.0;
    for (int i = 0; i < n; ++i)
        norm = std::max(norm, std::fabs(d[i]) + std::fabs(e[i]) + (i > 0 ? std::fabs(e[i - 1]) : 0.0));
    const double negligible = DBL_EPSILON * norm;
    for (int l = 0; l < n; ++l) {
        int iterations = 0;
        int m;
        do {
            for (m = l; m < n - 1; ++m)
                if (std::fabs(e[m]) <= negligible)
                    break;
            if (m == l)
                break;
            if (++iterations > 30)
                return false;
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = pythag(g, 1.0);
            g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? r : -r));
            double s = 1.0, c = 1.0, p = 0.0;
            for (int i = m - 1; i >= l; --i) {
                const double f = s * e[i];
                const double b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                const double inverse = 1.0 / r;
                s = f * inverse;
                c = g * inverse;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                rotate(i, s, c);
            }
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        } while (true);
    }
    return true;
}

#endif
