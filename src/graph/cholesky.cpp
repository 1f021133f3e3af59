#include "cholesky.h"

#include "compensateddot.h"
#include "integermatrix.h"
#include "poweroftwo.h"

#include <QVarLengthArray>

#include <QtAlgorithms>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

namespace {

constexpr int MAX_ORDER = Cholesky::MAX_ORDER;
constexpr double UNIT = DBL_EPSILON / 2.0; // the unit roundoff
using Square = double[MAX_ORDER][MAX_ORDER];

// The factorization in place on the lower triangle, pivot by pivot in the
// order of the plain algorithm; false at a pivot that is not positive and
// finite.
template <typename Rows>
bool plainFactor(Rows M, int n)
{
    for (int k = 0; k < n; ++k) {
        double *Mk = M[k];
        for (int j = 0; j < k; ++j)
            Mk[k] = Mk[k] - Mk[j] * Mk[j];
        if (!(Mk[k] > 0.0) || !std::isfinite(Mk[k]))
            return false;
        Mk[k] = std::sqrt(Mk[k]);
        for (int i = k + 1; i < n; ++i) {
            double *Mi = M[i];
            for (int j = 0; j < k; ++j)
                Mi[k] = Mi[k] - Mi[j] * Mk[j];
            Mi[k] = Mi[k] / Mk[k];
        }
    }
    return true;
}

// The lower triangle of h with shift added to the diagonal, factored.
bool factorsShifted(const Square &h, int n, double shift, Square &work)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j)
            work[i][j] = h[i][j];
        work[i][i] = h[i][i] + shift;
    }
    return plainFactor(work, n);
}

// Whether every entry of the computed factor l of h, shown with row i
// scaled by 2^exponent[i], is right to 1e-7 of the largest entry of its row
// or its column (an entry that is 0 in truth, between twin vertices, or that
// decays along a cycle cannot be right to 1e-7 of itself). l is the exact
// factor of h - E, E = h - l l^T, here computed in twice the precision (its
// own rounding bounded with it); with G = l^-1 E l^-T, the factor of h is
// l M, M M^T = I + G, and to first order M = I + Phi(G), Phi taking the
// lower triangle with half the diagonal, so |dL| <= |l| tril(|l^-1| |E|
// |l^-T|). Where the row sums of that bound on |G| are below 1e-3 the
// higher orders add less than a thousandth of the first, and twice the
// first covers them. An entry that the zeros of h make 0 (no path to it
// through earlier rows) is 0 in truth and in the computation.
bool accurate(const Square &h, const Square &l, int n, const int *exponent, double belowRange, Square &e, Square &k)
{
    quint32 filled[MAX_ORDER];
    for (int i = 0; i < n; ++i) {
        filled[i] = 0;
        for (int c = 0; c < i; ++c)
            if (h[i][c] != 0.0 || (filled[i] & filled[c]))
                filled[i] |= 1u << c;
        filled[i] |= 1u << i;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double size = 0.0;
            for (int m = 0; m <= j; ++m)
                size += std::fabs(l[i][m] * l[j][m]);
            const double residual =
                compensatedDot(j + 1, [&l, i](int m) { return -l[i][m]; }, [&l, j](int m) { return l[j][m]; }, h[i][j]);
            // DBL_MIN terms: entries and products below the normal range.
            e[i][j] = e[j][i] = std::fabs(residual) * (1.0 + 3.0 * UNIT) + 2.0 * (n + 2) * (n + 2) * UNIT * UNIT * size + (n + 2) * DBL_MIN;
        }
    Square &inverse = k; // l^-1, lower triangular
    for (int j = 0; j < n; ++j) {
        inverse[j][j] = 1.0 / l[j][j];
        for (int i = j + 1; i < n; ++i) {
            double s = 0.0;
            for (int m = j; m < i; ++m)
                s += l[i][m] * inverse[m][j];
            inverse[i][j] = -s / l[i][i];
        }
    }
    // K = |l^-1| |E| (full), then F = K |l^-T| (lower part) into e.
    double product[MAX_ORDER][MAX_ORDER];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int m = 0; m <= i; ++m)
                s += std::fabs(inverse[i][m]) * e[m][j];
            product[i][j] = s;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int m = 0; m <= j; ++m)
                s += product[i][m] * std::fabs(inverse[j][m]);
            e[i][j] = s;
        }
    // Sums of terms of one sign: their rounding is a relative 3n u at most.
    const double factor = 2.0 * (1.0 + 3.0 * n * UNIT);
    double rowMax[MAX_ORDER], columnMax[MAX_ORDER] = {}, rowScale[MAX_ORDER];
    for (int i = 0; i < n; ++i) {
        double spread = 0.0; // row i of F, symmetric
        for (int j = 0; j < n; ++j)
            spread += j <= i ? e[i][j] : e[j][i];
        if (!(spread * factor <= 1e-3))
            return false;
        // Exact: a power of two that keeps the factor's entries in range.
        rowScale[i] = timesPowerOfTwo(1.0, exponent[i]);
        rowMax[i] = 0.0;
        for (int j = 0; j <= i; ++j) {
            const double shown = std::fabs(l[i][j]) * rowScale[i];
            rowMax[i] = std::max(rowMax[i], shown);
            columnMax[j] = std::max(columnMax[j], shown);
        }
    }
    for (int i = 0; i < n; ++i)
        for (int c = 0; c <= i; ++c) {
            if (!((filled[i] >> c) & 1u))
                continue;
            double s = 0.0;
            for (int j = c; j <= i; ++j)
                s += std::fabs(l[i][j]) * e[j][c];
            const double bound = factor * s * rowScale[i] + belowRange;
            // 0.99 of the promise beside the computed row or column: the
            // promise beside the true one, with room for the last rounding
            // when the factor is scaled back.
            if (!(bound <= 0.99 * Cholesky::PROMISE * std::max(rowMax[i], columnMax[c])))
                return false;
        }
    return true;
}

// floor((s - 1) / 2): 2^s 4^-e in [2, 4], so that a diagonal entry m 2^s,
// m in [0.5, 1), becomes one in [1, 4).
int halfExponent(int s)
{
    return (s - 1) >= 0 ? (s - 1) / 2 : -((2 - s) / 2);
}

// x times 2^(exponent + shift / 2), as a factor scales with its matrix: one
// rounding when shift is odd.
double scaledBack(double x, int exponent, int shift)
{
    const int half = shift >= 0 ? shift / 2 : -((1 - shift) / 2);
    return timesPowerOfTwo(shift - 2 * half ? x * std::sqrt(2.0) : x, exponent + half);
}

// The exact matrix, loaded on first need.
struct LazyExact {
    std::unique_ptr<IntegerMatrix> matrix;
    int shift = 0;
    bool loaded = false;

    IntegerMatrix *get(const double *const *M, int n)
    {
        if (!matrix) {
            // A matrix that is not of integers stays unloaded and undecided.
            matrix.reset(new IntegerMatrix);
            loaded = Cholesky::loadScaledIntegers(M, n, *matrix, shift);
        }
        return matrix.get();
    }
};

// The matrix balanced, and positive definiteness decided: Factored with the
// floating-point factor of H, or Inaccurate when positive definite but that
// factorization fails.
Cholesky::Outcome decide(const double *const *M, int n, Cholesky::Balanced &b, LazyExact &exact)
{
    if (n > MAX_ORDER)
        return Cholesky::Undecided;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            if (!std::isfinite(M[i][j]))
                return Cholesky::Undecided;
    // A diagonal entry is x^T A x for a unit vector x.
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!(M[i][i] > 0.0))
            return Cholesky::NotPositiveDefinite;
        largest = std::fmax(largest, M[i][i]);
    }
    // The exponents depend on the diagonal's exponents beside the largest
    // one only: the same H for A times any power of two (and a diagonal of
    // ones stays so, which keeps its square roots exact).
    b.shift = 0;
    std::frexp(largest, &b.shift);
    --b.shift;
    double trace = 0.0, top = 0.0;
    for (int i = 0; i < n; ++i) {
        int e = 0;
        std::frexp(M[i][i], &e);
        b.exponent[i] = halfExponent(e - b.shift);
        b.h[i][i] = timesPowerOfTwo(M[i][i], -b.shift - 2 * b.exponent[i]);
        trace += b.h[i][i];
        top = std::fmax(top, b.h[i][i]);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            b.h[i][j] = timesPowerOfTwo(M[i][j], -b.shift - b.exponent[i] - b.exponent[j]);
            // A principal 2 x 2 minor below 0 (beyond the rounding of this test).
            if (std::fabs(b.h[i][j]) > std::sqrt(b.h[i][i]) * std::sqrt(b.h[j][j]) * (1.0 + 8.0 * UNIT))
                return Cholesky::NotPositiveDefinite;
        }
    // Underflow adds at most a few times DBL_MIN per operation.
    const double below = 1.001 * (n + 2) * UNIT * trace + n * n * DBL_MIN;
    const double above = 1.01 * (n * (n + 1) + 2) * UNIT * top + n * n * DBL_MIN;
    if (!factorsShifted(b.h, n, -below, b.l)) {
        IntegerMatrix *integers = exact.get(M, n);
        IntegerMatrix::Definiteness decided = exact.loaded ? integers->definiteness() : IntegerMatrix::Undecided;
        // Beyond the primes of the minors' signs, the nullity still shows a
        // singular matrix of integers (the fourth power of a Laplacian).
        if (decided == IntegerMatrix::Undecided && exact.loaded && integers->nullity() > 0)
            decided = IntegerMatrix::NotPositiveDefinite;
        if (decided == IntegerMatrix::Undecided)
            decided = factorsShifted(b.h, n, above, b.l) ? IntegerMatrix::Undecided : IntegerMatrix::NotPositiveDefinite;
        if (decided != IntegerMatrix::PositiveDefinite)
            return decided == IntegerMatrix::NotPositiveDefinite ? Cholesky::NotPositiveDefinite : Cholesky::Undecided;
    }
    return factorsShifted(b.h, n, 0.0, b.l) ? Cholesky::Factored : Cholesky::Inaccurate;
}

} // namespace

Cholesky::Cholesky(QVector<QVector<double> > matrix, int n)
{
    if (n < 0)
        n = 0;
    factor = QVector<QVector<double> >(n, QVector<double>(n, 0.0));
    bool complete = matrix.size() >= n && n <= MAX_ORDER;
    for (int i = 0; i < n && complete; ++i)
        complete = matrix.at(i).size() >= n;
    if (!complete) {
        result = Undecided;
        return;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            factor[i][j] = matrix.at(i).at(j);
    QVarLengthArray<double *, MAX_ORDER> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = factor[i].data();
    result = factorProved(rows.data(), n);
}

bool Cholesky::factorRows(double *const *M, int n)
{
    if (plainFactor(M, n)) {
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < i; ++r)
                M[r][i] = 0.0;
        return true;
    }
    clear(M, n);
    return false;
}

// The matrix is balanced first by powers of two (see Balanced): exact, and
// positive definite exactly when A is. Floating-point factorization of such
// a matrix H, of order n, is the exact one of H + E with ||E|| <= gamma_{n+1}
// / (1 - gamma_{n+1}) trace(H) (Higham, Accuracy and Stability, theorem
// 10.3), so its success on H - c I for a larger c proves H positive definite;
// and it succeeds on every H + c I whose scaled least eigenvalue exceeds n
// gamma_{n+1} (Demmel's theorem), so its failure on H + c I for such a c
// proves H not positive semi-definite. Between the two lies a band of width
// about n^2 u around singular matrices; there a matrix of integers (times a
// power of two) is decided exactly, any other is undecided.
Cholesky::Outcome Cholesky::factorProved(double *const *M, int n)
{
    if (n <= 0)
        return Factored;
    Balanced b;
    LazyExact exact;
    const Outcome decided = decide(M, n, b, exact);
    if (decided == NotPositiveDefinite || decided == Undecided) {
        clear(M, n);
        return decided;
    }
    // Positive definite: the factor of H, scaled back, if it is accurate;
    // else the exact one of a matrix of integers.
    Square e, k;
    // A shown entry below the normal range is rounded by 2^-1075 at most.
    const double belowRange = std::ldexp(1.0, -1074 - b.shift / 2);
    if (decided == Factored && accurate(b.h, b.l, n, b.exponent, belowRange, e, k)) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                M[i][j] = j <= i ? scaledBack(b.l[i][j], b.exponent[i], b.shift) : 0.0;
        return Factored;
    }
    if (exact.get(M, n) && exact.loaded && exact.matrix->choleskyFactor(M)) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                M[i][j] = scaledBack(M[i][j], 0, exact.shift);
        return Factored;
    }
    clear(M, n);
    return Inaccurate;
}

Cholesky::Outcome Cholesky::factorBalanced(const double *const *M, int n, Balanced &balanced)
{
    LazyExact exact;
    return decide(M, n, balanced, exact);
}

bool Cholesky::leastAbove(const Balanced &b, int n, double mu)
{
    double trace = 0.0;
    for (int i = 0; i < n; ++i)
        trace += b.h[i][i];
    // As decide() proves H positive definite, for H - mu I (whose trace is
    // smaller); mu and the shift rounded up.
    const double below = 1.001 * (n + 2) * UNIT * trace + n * n * DBL_MIN;
    Square work;
    return factorsShifted(b.h, n, -(mu + below) * (1.0 + 4.0 * UNIT), work);
}

bool Cholesky::loadScaledIntegers(const double *const *M, int n, IntegerMatrix &exact, int &shift)
{
    // From the bits: |x| = s 2^(e - 1075) with the integer s below 2^53, so
    // that its lowest bit is 2^(e - 1075 + the trailing zeros of s), and
    // |x| < 2^(e - 1075 + 53).
    int low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            quint64 bits;
            std::memcpy(&bits, &M[i][j], sizeof bits);
            const int e = int((bits >> 52) & 0x7ff);
            quint64 s = bits & ((quint64(1) << 52) - 1);
            if (e == 0x7ff)
                return false;
            if (e == 0 && s == 0)
                continue;
            // A subnormal is s 2^-1074.
            s |= e ? quint64(1) << 52 : 0;
            const int at = (e ? e : 1) - 1075;
            low = std::min(low, at + int(qCountTrailingZeroBits(s)));
            high = std::max(high, at + 64 - int(qCountLeadingZeroBits(s)));
        }
    shift = low == INT_MAX ? 0 : low;
    // Every |x| 2^-shift is below 2^(high - shift). Only integers up to 2^53
    // are taken as exact: a fraction may be a rounded value (the entries of
    // NLAPLACIAN, singular in truth, fit a grid of powers of two as well), and
    // so may a larger integer (1e17 + 1 typed is 1e17).
    if (low != INT_MAX && (shift < 0 || high - shift > 53))
        return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            if (!(std::fabs(M[i][j]) <= 9007199254740992.0))
                return false;
    return exact.load(n, [M, shift](int i, int j) { return timesPowerOfTwo(M[i][j], -shift); });
}

void Cholesky::clear(double *const *M, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            M[i][j] = 0.0;
}
