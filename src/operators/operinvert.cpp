#include "operators/operinvert.h"

#include "graph/cholesky.h"
#include "graph/graph.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cfloat>
#include <cmath>

operINVERT::operINVERT(bool withDisplay)
    : ReductionOperator(1, 1)
    , exact(new IntegerMatrix)
{
    const QString doc = QStringLiteral("Invertion of a matrix.");
    setupOperator(QStringLiteral("INVERT"), doc, doc, withDisplay);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

operINVERT::~operINVERT() = default;

void operINVERT::recompute()
{
    if (!symmetricArgumentReady(name, QStringLiteral("symmetric"), true))
        return;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &a = argument1->value;
    setResult(n, n, argument1->getSRows(), argument1->getSCols());
    saveTooltip(QStringLiteral("Invert"));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = a[i][j];
    // The inverse is proved below, so the factor needs no proof of its own;
    // only a pivot that may fall below 1e-6 is looked at again, accurately.
    Cholesky::Outcome outcome = Cholesky::Factored;
    QVector<QVector<double> > l;
    for (Cholesky::Accuracy accuracy : {Cholesky::DefinitenessOnly, Cholesky::EveryEntry}) {
        const Cholesky cholesky(value, n, accuracy);
        outcome = cholesky.outcome();
        l = cholesky.q();
        bool smallPivot = false;
        for (int i = 0; i < n; ++i)
            smallPivot = smallPivot || std::fabs(l[i][i]) < 2e-6;
        if (outcome != Cholesky::Factored || !smallPivot)
            break;
    }
    if (outcome != Cholesky::Factored) {
        failWith(outcome == Cholesky::NotPositiveDefinite ? QStringLiteral("Matrix not positive definite")
                                                          : QStringLiteral("Matrix too ill-conditioned"));
        return;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            value[i][j] = l[i][j];
            work[i][j] = i == j ? 1.0 : 0.0;
        }
    // Forward elimination: M becomes the identity and W becomes L^-1.
    for (int i = 0; i < n; ++i) {
        double *m = value[i].data();
        double *w = work[i].data();
        const double p = m[i];
        if (std::fabs(p) < 1e-6) {
            failKeepingLabels(QStringLiteral("Numerical error"));
            return;
        }
        for (int j = 0; j < n; ++j) {
            m[j] /= p;
            w[j] /= p;
        }
        for (int k = 0; k < i; ++k) {
            const double f = m[k];
            const double *mk = value[k].constData();
            const double *wk = work[k].constData();
            for (int j = 0; j < n; ++j) {
                m[j] -= f * mk[j];
                w[j] -= f * wk[j];
            }
        }
    }
    const QVector<QVector<double> > &w = work;
    for (int i = 0; i < n; ++i) {
        double *out = value[i].data();
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k)
                s += w[k][i] * w[k][j];
            out[j] = s;
        }
    }
    if (inverseProved(n))
        return;
    // A matrix of integers has its inverse exactly.
    QVarLengthArray<double *, QVN_MAX_NODES> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = value[i].data();
    if (exact->load(n, [&a](int i, int j) { return a[i][j]; }) && exact->exactInverse(rows.data()))
        return;
    failWith(QStringLiteral("Matrix too ill-conditioned"));
}

// Whether every entry of the inverse X in the value is within 1e-7 of the
// largest entry of its row or its column (an entry that is 0 in truth, as
// between twin vertices, cannot be right to 1e-7 of itself). With R = I - X A, A^-1 - X = sum over m >= 1 of R^m X; R is bounded
// entry by entry by the computed residual and the rounding of its products
// (gamma_{n+2} |X| |A|), which gives a bound R' with row sums below rho < 1,
// and |A^-1 - X| <= R' |X| + rho / (1 - rho) times the largest entry of the
// same column of R' |X| within its block of linked rows (the inverse of a
// matrix that falls into blocks falls into the same blocks, exactly).
bool operINVERT::inverseProved(int n)
{
    constexpr double UNIT = DBL_EPSILON / 2.0;
    // A (from its lower triangle) and X as plain rows, read many times.
    double a[QVN_MAX_NODES][QVN_MAX_NODES], x[QVN_MAX_NODES][QVN_MAX_NODES];
    for (int i = 0; i < n; ++i) {
        const double *row = argument1->value[i].constData();
        const double *xi = value[i].constData();
        for (int j = 0; j <= i; ++j)
            a[i][j] = a[j][i] = row[j];
        for (int j = 0; j < n; ++j)
            x[i][j] = xi[j];
    }
    double bound[QVN_MAX_NODES][QVN_MAX_NODES];
    double rho = 0.0;
    quint32 linked[QVN_MAX_NODES] = {};
    for (int i = 0; i < n; ++i) {
        double product[QVN_MAX_NODES] = {}, size[QVN_MAX_NODES] = {};
        for (int k = 0; k < n; ++k) {
            const double xik = x[i][k], absolute = std::fabs(xik);
            for (int j = 0; j < n; ++j) {
                product[j] += xik * a[k][j];
                size[j] += absolute * std::fabs(a[k][j]);
            }
        }
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double r = (i == j ? 1.0 : 0.0) - product[j];
            bound[i][j] = std::fabs(r) * (1.0 + 2.0 * UNIT) + (n + 3) * UNIT * 1.01 * size[j];
            rowSum += bound[i][j];
            if (i != j && a[i][j] != 0.0)
                linked[i] |= 1u << j;
        }
        rho = std::fmax(rho, rowSum * (1.0 + 2.0 * n * UNIT));
    }
    if (!(rho < 0.5))
        return false;
    // The blocks of linked rows.
    int block[QVN_MAX_NODES];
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
    // P = R' |X| and its column maxima within blocks.
    double p[QVN_MAX_NODES][QVN_MAX_NODES] = {};
    double top[QVN_MAX_NODES] = {};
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
    double rowMax[QVN_MAX_NODES] = {}, columnMax[QVN_MAX_NODES] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double size = std::fabs(x[i][j]);
            rowMax[i] = std::max(rowMax[i], size);
            columnMax[j] = std::max(columnMax[j], size);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double e = (p[i][j] + (block[i] == block[j] ? tail * top[j] : 0.0)) * (1.0 + 4.0 * n * UNIT);
            // 0.99e-7 of the computed row or column: 1e-7 of the true one.
            if (!(e <= 0.99e-7 * std::max(rowMax[i], columnMax[j])))
                return false;
        }
    return true;
}
