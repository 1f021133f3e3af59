#ifndef QVN_CHOLESKY_H
#define QVN_CHOLESKY_H

#include <QVector>

#include <cmath>
#include <cstring>

class IntegerMatrix;

// A = L L^T for a symmetric positive definite matrix, reading only the
// diagonal and the lower triangle. The work is done in the constructor.
// The factor is given only for a matrix proved positive definite, and only
// when every entry is right to 1e-7 of the largest entry of its row or its
// column; otherwise succeeded() is false, q() is the n x n zero matrix, and
// outcome() says why. A matrix times a power of two gets the same outcome,
// unless only one of the two is of integers up to 2^53 (the only matrices
// factored exactly).
class Cholesky
{
public:
    static constexpr int MAX_ORDER = 32;
    // What a shown entry must be right to, beside the largest entry of its
    // row or its column.
    static constexpr double PROMISE = 1e-7;

    Cholesky(QVector<QVector<double> > matrix, int n);

    enum Outcome {
        Factored,
        // Proved: exactly for a matrix of integers (times a power of two),
        // else by a floating-point factorization whose rounding is bounded.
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
    static Outcome factorProved(double *const *rows, int n);

    // A balanced by powers of two: H = 2^-shift D A D, D = diag(2^-exponent[i]),
    // with its diagonal in [1, 4). Exact (but for entries pushed below the
    // range of doubles), positive definite exactly when A is, and the same
    // for A and for A times any power of two.
    struct Balanced {
        int shift;
        int exponent[MAX_ORDER];
        double h[MAX_ORDER][MAX_ORDER]; // the lower triangle
        double l[MAX_ORDER][MAX_ORDER]; // the floating-point factor of H
    };
    // Whether A (finite, n <= 32) is positive definite, decided as by
    // factorProved; Factored with the floating-point factor of H in l (its
    // accuracy left to the caller), Inaccurate when A is positive definite
    // but that factorization fails.
    static Outcome factorBalanced(const double *const *rows, int n, Balanced &balanced);
    // For H that factorBalanced proved positive definite: whether its least
    // eigenvalue is proved above mu, by the factorization of H - mu I with
    // its rounding bounded as there.
    static bool leastAbove(const Balanced &balanced, int n, double mu);

    // Loads a matrix of integers up to 2^53 as A = 2^shift B, B of integers
    // with at least one of them odd; false when A is not of such integers.
    static bool loadScaledIntegers(const double *const *rows, int n, IntegerMatrix &exact, int &shift);

private:
    static void clear(double *const *rows, int n);

    QVector<QVector<double> > factor;
    Outcome result = Factored;
};

#endif
