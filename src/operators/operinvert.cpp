#include "operators/operinvert.h"

#include "graph/graph.h"
#include "graph/poweroftwo.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
constexpr int MAX_ORDER = Cholesky::MAX_ORDER;
constexpr double UNIT = DBL_EPSILON / 2.0;
} // namespace

operINVERT::operINVERT(bool withDisplay)
    : ReductionOperator(1, 1)
    , work(new Work)
    , exact(new IntegerMatrix)
{
    const QString doc = QStringLiteral("Invertion of a matrix.");
    setupOperator(QStringLiteral("INVERT"), doc, doc, withDisplay);
}

operINVERT::~operINVERT() = default;

void operINVERT::recompute()
{
    if (!symmetricArgumentReady(name, QStringLiteral("symmetric"), true))
        return;
    const int n = argument1->nbRows;
    setResult(n, n, argument1->getSRows(), argument1->getSCols());
    saveTooltip(QStringLiteral("Invert"));
    QVarLengthArray<const double *, MAX_ORDER> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = argument1->value[i].constData();
    const Cholesky::Outcome outcome = Cholesky::factorBalanced(rows.data(), n, work->balanced);
    if (outcome == Cholesky::NotPositiveDefinite || outcome == Cholesky::Undecided) {
        failWith(outcome == Cholesky::NotPositiveDefinite ? QStringLiteral("Matrix not positive definite")
                                                          : QStringLiteral("Matrix too ill-conditioned"));
        return;
    }
    bool outOfRange = false;
    if (outcome == Cholesky::Factored && inverseShown(n, outOfRange))
        return;
    // A matrix of integers (times 2^shift) has its inverse exactly.
    QVarLengthArray<double *, MAX_ORDER> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = value[i].data();
    int shift = 0;
    if (!outOfRange && Cholesky::loadScaledIntegers(rows.data(), n, *exact, shift) && exact->exactInverse(out.data())) {
        bool finite = true;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                value[i][j] = timesPowerOfTwo(value[i][j], -shift);
                finite = finite && std::isfinite(value[i][j]);
            }
        if (finite)
            return;
        outOfRange = true;
    }
    failWith(outOfRange ? QStringLiteral("Inverse out of range") : QStringLiteral("Matrix too ill-conditioned"));
}

// H^-1 from the factor, its error bounded, and both scaled back to A^-1
// into the value, shown when every entry meets the promise. outOfRange when
// the inverse overflows, or only the rounding of entries below the normal
// range keeps them from the promise.
bool operINVERT::inverseShown(int n, bool &outOfRange)
{
    const Cholesky::Balanced &b = work->balanced;
    // L^-1, lower triangular, into bound (as scratch).
    double(&w)[MAX_ORDER][MAX_ORDER] = work->bound;
    for (int j = 0; j < n; ++j) {
        w[j][j] = 1.0 / b.l[j][j];
        for (int i = j + 1; i < n; ++i) {
            double s = 0.0;
            for (int m = j; m < i; ++m)
                s += b.l[i][m] * w[m][j];
            w[i][j] = -s / b.l[i][i];
        }
    }
    // H^-1 = (L^-1)^T L^-1.
    double(&y)[MAX_ORDER][MAX_ORDER] = work->y;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int k = i; k < n; ++k)
                s += w[k][i] * w[k][j];
            y[i][j] = y[j][i] = s;
        }
    if (!boundInverse(n))
        return false;
    double rowMax[MAX_ORDER] = {}, columnMax[MAX_ORDER] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Exact within the range of doubles.
            const int scale = -b.shift - b.exponent[i] - b.exponent[j];
            const double x = timesPowerOfTwo(y[i][j], scale);
            if (!std::isfinite(x)) {
                outOfRange = true;
                return false;
            }
            value[i][j] = x;
            work->bound[i][j] = timesPowerOfTwo(work->bound[i][j], scale);
            rowMax[i] = std::max(rowMax[i], std::fabs(x));
            columnMax[j] = std::max(columnMax[j], std::fabs(x));
        }
    const double belowRange = std::numeric_limits<double>::denorm_min();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // 0.99 of the promise beside the computed row or column: the
            // promise beside the true one.
            const double allowed = 0.99 * Cholesky::PROMISE * std::max(rowMax[i], columnMax[j]);
            if (!(work->bound[i][j] + belowRange <= allowed)) {
                outOfRange = work->bound[i][j] <= allowed;
                return false;
            }
        }
    return true;
}

// A bound on the error of every entry of the computed inverse Y of the
// balanced H into bound, false when none can be had. With R = I - Y H,
// H^-1 - Y = sum over m >= 1 of R^m Y; R is bounded entry by entry by the
// computed residual and the rounding of its products (gamma_{n+2} |Y| |H|,
// and DBL_MIN terms for what falls below the normal range), which gives a
// bound R' with row sums below rho < 1, and |H^-1 - Y| <= R' |Y| + rho / (1 -
// rho) times the largest entry of the same column of R' |Y| within its block
// of linked rows (the inverse of a matrix that falls into blocks falls into
// the same blocks, exactly).
bool operINVERT::boundInverse(int n)
{
    const double(&h)[MAX_ORDER][MAX_ORDER] = work->balanced.h;
    const double(&x)[MAX_ORDER][MAX_ORDER] = work->y;
    double a[MAX_ORDER][MAX_ORDER];
    quint32 linked[MAX_ORDER] = {};
    for (int i = 0; i < n; ++i) {
        const double *row = argument1->value[i].constData();
        for (int j = 0; j <= i; ++j) {
            a[i][j] = a[j][i] = h[i][j];
            // The argument's zeros: those of H but for entries below range.
            if (j < i && row[j] != 0.0) {
                linked[i] |= 1u << j;
                linked[j] |= 1u << i;
            }
        }
    }
    double(&bound)[MAX_ORDER][MAX_ORDER] = work->bound;
    double rho = 0.0;
    for (int i = 0; i < n; ++i) {
        double product[MAX_ORDER] = {}, size[MAX_ORDER] = {}, absolute = 0.0;
        for (int k = 0; k < n; ++k) {
            const double xik = x[i][k];
            absolute += std::fabs(xik);
            for (int j = 0; j < n; ++j) {
                product[j] += xik * a[k][j];
                size[j] += std::fabs(xik) * std::fabs(a[k][j]);
            }
        }
        const double tiny = (n + 3) * DBL_MIN * (1.0 + absolute);
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double r = (i == j ? 1.0 : 0.0) - product[j];
            bound[i][j] = std::fabs(r) * (1.0 + 2.0 * UNIT) + (n + 3) * UNIT * 1.01 * size[j] + tiny;
            rowSum += bound[i][j];
        }
        rho = std::fmax(rho, rowSum * (1.0 + 2.0 * n * UNIT));
    }
    if (!(rho < 0.5))
        return false;
    // The blocks of linked rows.
    int block[MAX_ORDER];
    const quint32 all = n == 32 ? ~0u : (1u << n) - 1u;
    quint32 reached = 0;
    for (int b = 0; reached != all; ++b) {
        quint32 members = 1u << qCountTrailingZeroBits(~reached & all), fresh = members;
        while (fresh) {
            quint32 next = 0;
            for (quint32 f = fresh; f; f &= f - 1)
                next |= linked[qCountTrailingZeroBits(f)];
            fresh = next & ~members;
            members |= next;
        }
        for (quint32 m = members; m; m &= m - 1)
            block[qCountTrailingZeroBits(m)] = b;
        reached |= members;
    }
    // P = R' |Y| and its column maxima within blocks.
    double p[MAX_ORDER][MAX_ORDER] = {};
    double top[MAX_ORDER] = {};
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            const double r = bound[i][k];
            for (int j = 0; j < n; ++j)
                p[i][j] += r * std::fabs(x[k][j]);
        }
        for (int j = 0; j < n; ++j)
            if (block[i] == block[j])
                top[j] = std::fmax(top[j], p[i][j]);
    }
    const double tail = rho / (1.0 - rho);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            bound[i][j] = (p[i][j] + (block[i] == block[j] ? tail * top[j] : 0.0)) * (1.0 + 4.0 * n * UNIT);
    return true;
}
