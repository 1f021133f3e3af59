#include "operators/operinvert.h"

#include "graph/cholesky.h"
#include "graph/graph.h"

#include <cmath>

operINVERT::operINVERT(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString doc = QStringLiteral("Invertion of a matrix.");
    setupOperator(QStringLiteral("INVERT"), doc, doc, withDisplay);
    work.fill(QVector<double>(QVN_MAX_NODES, 0.0), QVN_MAX_NODES);
}

operINVERT::~operINVERT() = default;

void operINVERT::recompute()
{
    if (!symmetricArgumentReady(name, QStringLiteral("symmetric"), false))
        return;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &a = argument1->value;
    setResult(n, n, argument1->getSRows(), argument1->getSCols());
    saveTooltip(QStringLiteral("Invert"));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = a[i][j];
    const Cholesky cholesky(value, n);
    if (!cholesky.succeeded()) {
        failWith(QStringLiteral("Matrix not positive definite"));
        return;
    }
    const QVector<QVector<double> > l = cholesky.q();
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
}
