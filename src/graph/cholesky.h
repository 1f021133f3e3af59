#ifndef QVN_CHOLESKY_H
#define QVN_CHOLESKY_H

#include <QVector>

// A = L L^T for a symmetric positive definite matrix, reading only the
// diagonal and the lower triangle. The work is done in the constructor.
// The factor is given only for a matrix proved positive definite, and only
// when every entry is right to 1e-7 of the largest entry of its row or its
// column; otherwise
// succeeded() is false, q() is the n x n zero matrix, and outcome() says why.
class Cholesky
{
public:
    // What a factor given must be: every entry right to 1e-7 of its row or
    // column, or only
    // the floating-point factor of a matrix proved positive definite (for a
    // caller that proves its own result, as INVERT does).
    enum Accuracy { EveryEntry, DefinitenessOnly };

    Cholesky(QVector<QVector<double> > matrix, int n, Accuracy accuracy = EveryEntry);

    enum Outcome {
        Factored,
        // Proved: exactly for a matrix of integers, else by a floating-point
        // factorization whose rounding is bounded.
        NotPositiveDefinite,
        // Within rounding of a singular matrix, and beyond exact arithmetic
        // (not integers, or integers too large for IntegerMatrix): neither
        // answer can be proved. So is a matrix with an entry that is not
        // finite, or smaller than n x n.
        Undecided,
        // Positive definite, but no factor that right can be had.
        Inaccurate
    };

    bool succeeded() const { return result == Factored; }
    Outcome outcome() const { return result; }
    QVector<QVector<double> > q() const { return factor; }

    // The factorization in place on n rows that callers own, with the plain
    // test (a pivot that is not positive and finite fails): L on success,
    // all zeros and false on failure. No allocation. The resistance items
    // tell a disconnected graph apart themselves.
    static bool factorRows(double *const *rows, int n);

    // The proved factorization of the constructor on n rows that callers
    // own (n <= 32): L on success, else all zeros.
    static Outcome factorProved(double *const *rows, int n, Accuracy accuracy = EveryEntry);

private:
    static void clear(double *const *rows, int n);

    QVector<QVector<double> > factor;
    Outcome result = Factored;
};

#endif
