#include "graph/eigenvalueproof.h"

#include "graph/compensateddot.h"
#include "graph/provedbound.h"

#include <cfloat>
#include <cmath>
#include <utility>

using ProvedBound::dotError;
using ProvedBound::down;
using ProvedBound::up;

bool EigenvalueProof::vector(const QVector<QVector<double> > &m, int n, double estimate, double *x)
{
    if (n < 1 || n > MAX_ORDER || m.size() < n || !std::isfinite(estimate))
        return false;
    double a[MAX_ORDER][MAX_ORDER];
    int pivot[MAX_ORDER];
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        if (m[i].size() < n)
            return false;
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j) {
            a[i][j] = m[i][j] - (i == j ? estimate : 0.0);
            rowSum += std::fabs(a[i][j]);
        }
        norm = std::fmax(norm, rowSum);
    }
    if (!std::isfinite(norm))
        return false;
    // M - estimate I is as near singular as the estimate is good: a pivot
    // that vanishes is made the rounding of the norm, which the iteration
    // needs and the proof does not care about.
    const double tiny = norm > 0.0 ? norm * DBL_EPSILON : DBL_MIN;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
                p = i;
        pivot[k] = p;
        if (p != k)
            for (int j = 0; j < n; ++j)
                std::swap(a[k][j], a[p][j]);
        if (std::fabs(a[k][k]) < tiny)
            a[k][k] = a[k][k] < 0.0 ? -tiny : tiny;
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i][k] /= a[k][k];
            if (f != 0.0)
                for (int j = k + 1; j < n; ++j)
                    a[i][j] -= f * a[k][j];
        }
    }
    // A start with a part along every eigenvector but by chance.
    for (int i = 0; i < n; ++i)
        x[i] = 0.5 + std::fmod((i + 1) * 0.7548776662466927, 1.0);
    for (int step = 0; step < 2; ++step) {
        for (int k = 0; k < n; ++k)
            std::swap(x[k], x[pivot[k]]);
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j)
                x[i] -= a[i][j] * x[j];
        double largest = 0.0;
        for (int i = n - 1; i >= 0; --i) {
            for (int j = i + 1; j < n; ++j)
                x[i] -= a[i][j] * x[j];
            x[i] /= a[i][i];
            largest = std::fmax(largest, std::fabs(x[i]));
        }
        if (!(largest > 0.0) || !std::isfinite(largest))
            return false;
        for (int i = 0; i < n; ++i)
            x[i] /= largest;
    }
    return true;
}

bool EigenvalueProof::enclose(const QVector<QVector<double> > &m, int n, const double *x, double below, double above,
                              double &low, double &high)
{
    if (n < 1 || n > MAX_ORDER || m.size() < n || !(below < above))
        return false;
    // The Rayleigh quotient as doubles give it, the shift of the residual.
    double xMx = 0.0, xx = 0.0;
    for (int i = 0; i < n; ++i) {
        if (m[i].size() < n)
            return false;
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += m[i][j] * x[j];
        xMx += x[i] * sum;
        xx += x[i] * x[i];
    }
    const double shift = xMx / xx;
    if (!std::isfinite(shift) || !(xx > 0.0))
        return false;
    // z = (M - shift I) x, each entry compensated, with its error bound; then
    // squares = ||z||^2 at least as large as the true one's, and x^T z and
    // x^T x likewise bounded.
    double z[MAX_ORDER], zError[MAX_ORDER];
    double squares = 0.0, along = 0.0, alongError = 0.0, alongSize = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0, error = 0.0, size = 0.0;
        const double *row = m[i].constData();
        for (int j = 0; j < n; ++j)
            size += std::fabs(compensatedStep(sum, error, row[j], x[j]));
        size += std::fabs(compensatedStep(sum, error, -shift, x[i]));
        z[i] = sum + error;
        zError[i] = dotError(n + 1, z[i], size);
        const double most = up(std::fabs(z[i]) + zError[i]);
        squares = up(squares + up(most * most));
        alongError = up(alongError + up(std::fabs(x[i]) * zError[i]));
    }
    along = compensatedDot(n, [x](int i) { return x[i]; }, [&z](int i) { return z[i]; });
    for (int i = 0; i < n; ++i)
        alongSize += std::fabs(x[i] * z[i]);
    alongError = up(alongError + dotError(n, along, up(alongSize)));
    const double length = compensatedDot(n, [x](int i) { return x[i]; }, [x](int i) { return x[i]; });
    const double lengthError = dotError(n, length, length);
    const double shortest = down(length - lengthError), longest = up(length + lengthError);
    if (!(shortest > 0.0) || !std::isfinite(squares) || !std::isfinite(alongError))
        return false;
    // mu = shift + x^T z / x^T x exactly; r^2 = ||z||^2 / x^T x - (mu - shift)^2.
    const double alongLow = down(along - alongError), alongHigh = up(along + alongError);
    const double offsetLow = down(alongLow / (alongLow >= 0.0 ? longest : shortest));
    const double offsetHigh = up(alongHigh / (alongHigh >= 0.0 ? shortest : longest));
    const double muLow = down(shift + offsetLow), muHigh = up(shift + offsetHigh);
    const double r2 = up(squares / shortest);
    if (!(below < muLow && muHigh < above))
        return false;
    // For each eigenvalue t, (t - below)(t - above) >= 0 but for the one
    // meant; their sum weighted by x's parts is r^2 + (mu - below)(mu -
    // above). Below r^2 < (mu - below)(above - mu), the one meant lies
    // strictly between. With an end at infinity, mu alone (a Rayleigh
    // quotient lies between the least and the largest eigenvalue) does.
    const double gapBelow = std::isinf(below) ? HUGE_VAL : down(muLow - below);
    const double gapAbove = std::isinf(above) ? HUGE_VAL : down(above - muHigh);
    if (!std::isinf(below) && !std::isinf(above) && !(down(gapBelow * gapAbove) > r2))
        return false;
    // Kato and Temple: mu - r^2 / (above - mu) <= it <= mu + r^2 / (mu - below).
    low = std::isinf(above) ? muLow : down(muLow - up(r2 / gapAbove));
    high = std::isinf(below) ? muHigh : up(muHigh + up(r2 / gapBelow));
    return std::isfinite(low) && std::isfinite(high) && low <= high;
}

bool EigenvalueProof::encloseRank(const QVector<QVector<double> > &m, int n, double estimate, Neighbour above,
                                  Neighbour below, double &low, double &high)
{
    // Every eigenvalue of a rank above is at least the one next above, and
    // that at least its value less its bound; likewise below.
    const double aboveEnd = std::isinf(above.value) ? HUGE_VAL : down(above.value - above.bound);
    const double belowEnd = std::isinf(below.value) ? -HUGE_VAL : up(below.value + below.bound);
    double x[MAX_ORDER];
    return vector(m, n, estimate, x) && enclose(m, n, x, belowEnd, aboveEnd, low, high);
}
