#include "invariants/resistanceinvariant.h"

#include "graph/cholesky.h"

#include <cmath>

ResistanceInvariant::ResistanceInvariant(bool withDisplay, const char *keyword, const char *text, const char *rows,
                                         const char *cols, Shift c, FactorFailure onFactorFailure)
    : DistanceInvariant(withDisplay, keyword, text, text, rows, cols, MatrixProfile), work(), shift(c),
      factorFailure(onFactorFailure), edgeEnd()
{
}

bool ResistanceInvariant::solveNetwork()
{
    const int n = readWithinLimit();
    if (n < 0)
        return false;
    nbRows = nbCols = n;
    saveTooltip(name);
    edgeCount = 0;
    for (int l = 1; l < n; ++l)
        for (int m = 0; m < l; ++m)
            if (table.adjacent(l, m)) {
                edgeEnd[edgeCount][0] = quint8(l);
                edgeEnd[edgeCount][1] = quint8(m);
                ++edgeCount;
            }
    const bool connected = n < 2 || table.searchFrom(0, table.vertices());
    const double c = shift == OverOrder ? 1.0 / n : 1.0;
    double *rows[QVN_MAX_NODES];
    for (int i = 0; i < n; ++i) {
        rows[i] = value[i].data();
        for (int j = 0; j < n; ++j)
            rows[i][j] = c + (i == j ? double(table.degree(i)) : (table.adjacent(i, j) ? -1.0 : 0.0));
    }
    if (!Cholesky::factorRows(rows, n)) {
        if (factorFailure == LabelsToNA) {
            failWith(QString());
        } else {
            error = true;
            nbRows = nbCols = 0;
        }
        return false;
    }
    // A disconnected graph can pass the factorization on a rounding residue.
    if (!connected) {
        numericalError();
        return false;
    }
    for (int p = 0; p < n; ++p)
        if (std::abs(rows[p][p]) < 1e-6) {
            numericalError();
            return false;
        }
    invertFactor(n);
    return true;
}

// Row operations bring L (in the value) to the identity and the identity in
// work to L^-1; then X = L^-T L^-1 goes to the value and a copy to work.
void ResistanceInvariant::invertFactor(int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            work[i][j] = i == j ? 1.0 : 0.0;
    for (int p = 0; p < n; ++p) {
        double *a = value[p].data();
        double *w = work[p];
        const double piv = a[p];
        for (int j = 0; j < n; ++j) {
            a[j] = a[j] / piv;
            w[j] = w[j] / piv;
        }
        for (int r = 0; r < p; ++r) {
            const double f = a[r];
            const double *ar = value[r].constData();
            const double *wr = work[r];
            for (int j = 0; j < n; ++j) {
                a[j] = a[j] - f * ar[j];
                w[j] = w[j] - f * wr[j];
            }
        }
    }
    // L^-1 is lower triangular: the terms k < max(i, j) are exact zeros, and
    // X is symmetric term by term.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double x = 0;
            for (int k = i; k < n; ++k)
                x = work[k][i] * work[k][j] + x;
            value[i][j] = value[j][i] = x;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            work[i][j] = value[i][j];
}

void ResistanceInvariant::numericalError()
{
    // Stored, not shown: the board shows it on the GUI thread.
    saveTooltip(QStringLiteral("Numerical error"));
    error = true;
    nbRows = nbCols = 0;
}

void ResistanceInvariant::resistanceDistances(int n)
{
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            const double v = (-2.0 * value[i][j] + value[i][i]) + value[j][j];
            value[i][j] = v;
            value[j][i] = v;
        }
    for (int i = 0; i < n; ++i)
        value[i][i] = 0;
}

void ResistanceInvariant::clearValue(int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = 0;
}
