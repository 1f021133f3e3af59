#ifndef QVN_HOUSEHOLDER_H
#define QVN_HOUSEHOLDER_H

#include <algorithm>
#include <cfloat>
#include <cmath>

// Householder reflections from the last row up on the lower triangle of the
// symmetric a (its leading n x n block): the diagonal of the tridiagonal
// form into d, its subdiagonal into e[1..n-1], e[0] = 0. Without reflections
// only the lower triangle is worked on, and the upper one stays as it was.
// With them, their product Q (a = Q T Q^T) takes the whole of a: for the
// eigenvectors, which the rotations on T then turn.
template <int N>
void householderTridiagonal(double (&a)[N][N], int n, double *d, double *e, bool reflections)
{
    for (int i = n - 1; i > 0; --i) {
        const int l = i - 1;
        double h = 0.0;
        if (l > 0) {
            double scale = 0.0;
            for (int k = 0; k <= l; ++k)
                scale += std::fabs(a[i][k]);
            if (scale == 0.0) {
                e[i] = a[i][l];
            } else {
                for (int k = 0; k <= l; ++k) {
                    a[i][k] /= scale;
                    h += a[i][k] * a[i][k];
                }
                double f = a[i][l];
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                a[i][l] = f - g;
                f = 0.0;
                for (int j = 0; j <= l; ++j) {
                    if (reflections)
                        a[j][i] = a[i][j] / h;
                    g = 0.0;
                    for (int k = 0; k <= j; ++k)
                        g += a[j][k] * a[i][k];
                    for (int k = j + 1; k <= l; ++k)
                        g += a[k][j] * a[i][k];
                    e[j] = g / h;
                    f += e[j] * a[i][j];
                }
                const double hh = f / (h + h);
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
        // Whether reflection i did anything, for the product below.
        d[i] = h;
    }
    e[0] = 0.0;
    d[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        if (reflections) {
            // The product of the reflections, the last one applied first.
            if (d[i] != 0.0)
                for (int j = 0; j < i; ++j) {
                    double g = 0.0;
                    for (int k = 0; k < i; ++k)
                        g += a[i][k] * a[k][j];
                    for (int k = 0; k < i; ++k)
                        a[k][j] -= g * a[k][i];
                }
            d[i] = a[i][i];
            a[i][i] = 1.0;
            for (int j = 0; j < i; ++j)
                a[j][i] = a[i][j] = 0.0;
        } else {
            d[i] = a[i][i];
        }
    }
}

// sqrt(x^2 + y^2) without overflow, for the shift, whose ratio may be large.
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
            int i;
            bool deflated = false;
            for (i = m - 1; i >= l; --i) {
                const double f = s * e[i];
                const double b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                if (r == 0.0) {
                    // An underflow split the matrix: restart on the shorter part.
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    deflated = true;
                    break;
                }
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
            if (deflated)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        } while (true);
    }
    return true;
}

#endif
