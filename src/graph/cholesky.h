#ifndef QVN_CHOLESKY_H
#define QVN_CHOLESKY_H

#include <QVector>

// A = L L^T for a symmetric positive definite matrix, reading only the
// diagonal and the lower triangle. The work is done in the constructor.
// On failure (a matrix that is singular or not positive definite, found
// exactly for a matrix of integers, else by a pivot that is not positive and
// finite or within the rounding of elimination, or a matrix smaller than
// n x n) succeeded() is false and q() is the n x n zero matrix.
class Cholesky
{
public:
    Cholesky(QVector<QVector<double> > matrix, int n);

    bool succeeded() const { return success; }
    // Which pivots fail besides those that are not positive and finite.
    enum PivotTest { RoundingFails, OnlyNonPositiveFails };
    // The same factorization in place on n rows that callers own (no copy;
    // with the plain pivot test, no allocation): L on success, all zeros and
    // false on failure. The resistance items tell a disconnected graph apart
    // themselves and keep the plain pivot test.
    static bool factorRows(double *const *rows, int n, PivotTest test = OnlyNonPositiveFails);
    QVector<QVector<double> > q() const { return factor; }

private:
    void fail();
    static void clear(double *const *rows, int n);

    QVector<QVector<double> > factor;
    bool success;
};

#endif
