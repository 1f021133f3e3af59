#ifndef QVN_SPECTRUMSOLVER_H
#define QVN_SPECTRUMSOLVER_H

#include "graph/integermatrix.h"

#include <QVector>

// Eigenvalues only of a real symmetric matrix of order at most 32: Householder
// reduction to tridiagonal form, then the implicit QL method with shifts, and
// bisection should QL ever stall. About forty times cheaper than Eig's Jacobi
// rotations at order 32, and more accurate; the work space belongs to the
// object, so a solve never allocates. Eig stays for every caller that reads
// eigenvectors.
class SpectrumSolver
{
public:
    static constexpr int MAX_ORDER = 32;

    // Cell (i, j) of the matrix to decompose; solve() reads the lower
    // triangle (j <= i) of the leading n x n block and overwrites the matrix.
    double &at(int i, int j) { return a[i][j]; }

    // False only for n out of 0..32 or an entry that is NaN, infinite or
    // beyond 1e150 in absolute value: every other matrix gets its eigenvalues.
    //
    // Each eigenvalue comes with bound(k), by how much it may miss the true
    // eigenvalue of the same rank. It is 0 where the value is proved exact:
    // a row linked to no other is its own eigenvalue, and for a matrix of
    // integers (every graph matrix) the number of zero eigenvalues is its
    // nullity, known exactly; they are exactly 0 (+0.0, not the rounding
    // -5.6e-17 that would make a Laplacian look indefinite) at their own
    // ranks, which the values' bounds or else the exact inertia give. Where
    // neither tells which ranks the zeros hold (or which of two blocks' values
    // comes first), every rank keeps a bound that holds whichever it is. No
    // value is made 0 by being near 0. The cells may be the caller's
    // matrix times 2^-scaledBy; the nullity is taken of the caller's matrix,
    // when that one is of integers: a fraction or an integer beyond 2^53 may
    // be a rounded value, whose matrix can be singular where the true one is
    // not, or the other way round.
    bool solve(int n, int scaledBy = 0);
    // The same on the leading n x n block of m, which must be n x n at least
    // and wholly finite, as Eig requires.
    bool solve(const QVector<QVector<double> > &m, int n);

    // The eigenvalues of the last successful solve, decreasing.
    const double *eigenvalues() const { return d; }
    double eigenvalue(int k) const { return d[k]; }
    int order() const { return count; }
    // The rounding that the last solve may have left on an eigenvalue,
    // largest over the blocks of linked rows (eigenRounding).
    double noiseBound() const { return noise; }
    // Whether the last solve's matrix was all integers (of at most 2^53).
    bool integers() const;
    // By how much eigenvalue k of the last solve may miss the true one:
    // eigenvalueBound of its block of linked rows, or 0 when proved exact.
    double bound(int k) const { return errorBound[k]; }
    // How many eigenvalues of the last solve are proved exactly 0, whatever
    // their ranks.
    int provedZeros() const { return zeros; }

    // The eigenvalues of the symmetric tridiagonal matrix of order n with
    // diagonal diagonal[0..n-1] and off-diagonal offDiagonal[0..n-2] (entry i
    // joins rows i and i + 1), increasing into out, by bisection on Sturm
    // counts: slower than QL, but sure to end, to about DBL_EPSILON times the
    // matrix's norm. The solver's fallback.
    static void bisect(int n, const double *diagonal, const double *offDiagonal, double *out);

    // Eigenvectors of m (its leading n x n block, symmetric) into the
    // columns of z (column c at z[c][0..n-1]), c ordered as the values QL
    // left: what Householder's reduction and QL give when every
    // transformation is accumulated, bit for bit, but made from the last
    // solve's reduction and rotations when that solve was of this very
    // matrix (as solve(n) saw it, bit for bit), one block of linked rows,
    // without bisection. False where that does not hold: the caller then
    // reduces m itself.
    bool vectorsOfLastSolve(const QVector<QVector<double> > &m, int n, double (*z)[MAX_ORDER]) const;

private:
    void solveBlock(int n, const int *member, double *out, double *below, double *above);
    void merge(int n, const double *found, const double *below, const double *above);
    void tridiagonalise(int n);
    bool diagonalise(int n);
    bool sameMatrix(const QVector<QVector<double> > &m, int n) const;

    double a[MAX_ORDER][MAX_ORDER];
    double d[MAX_ORDER];
    double e[MAX_ORDER];
    // The matrix as given: its upper triangle stays in a, its diagonal here.
    double diagonal[MAX_ORDER];
    // The tridiagonal form, kept for the fallback.
    double tridiagonal[MAX_ORDER];
    double coupling[MAX_ORDER];
    IntegerMatrix exact;
    int count = 0;
    int scale = 0;
    int zeros = 0;
    double noise = 0.0;
    double errorBound[MAX_ORDER];
    // What the last block's reduction left: its reflections' norms (its
    // vectors stay in a below the diagonal), and QL's rotations, in order,
    // for the vectors. Most matrices of order 32 take fewer than a thousand;
    // beyond the room kept, the vectors are made again.
    double reflection[MAX_ORDER];
    static constexpr int MAX_ROTATIONS = 2048;
    double rotationSine[MAX_ROTATIONS];
    double rotationCosine[MAX_ROTATIONS];
    quint8 rotationRow[MAX_ROTATIONS];
    int rotations = 0;
    // Whether the last solve was one block, its reduction and every
    // rotation kept, QL converged to finite values.
    bool reusable = false;
};

#endif
