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
//
// Each block of rows linked by nonzero entries (a component of the graph) is
// solved alone, times the power of two that brings its largest entry between
// 1/2 and 1: 1e300 beside 1, or 1e-300 beside 1.7e308, each block keeps
// every digit of its own. Its eigenvalues then carry a bound:
//
//   eigenvalue                           bound
//   a row linked to no other             0: its diagonal entry
//   a zero of a block of integers        0: the exact nullity, at the ranks
//     (each entry an integer <= 2^53)       the bounds or the exact inertia give
//   any other                            2 k eps (at least 32 eps) times the
//                                           block's norm, k its order, the
//                                           norm from its entries (measured)
//
// The norm is the smaller of the block's Frobenius norm and its largest row
// sum, worked out from the entries, never from the values it bounds. Where
// one block's intervals meet another's, each rank keeps a bound that holds
// whichever block's value is truly at that rank.
class SpectrumSolver
{
public:
    static constexpr int MAX_ORDER = 32;

    // Cell (i, j) of the matrix to decompose; solve() reads the lower
    // triangle (j <= i) of the leading n x n block and overwrites the matrix.
    double &at(int i, int j) { return a[i][j]; }

    // False only for n out of 0..32 or an entry that is NaN or infinite:
    // every other matrix gets its eigenvalues. For a block of integers,
    // zero eigenvalues are exactly 0 (+0.0, not the rounding -5.6e-17 that
    // would make a Laplacian look indefinite); no value is made 0 by being
    // near 0. A fraction or an integer beyond 2^53 may be a rounded value,
    // whose matrix can be singular where the true one is not: its zeros are
    // never taken as exact.
    bool solve(int n);
    // The same on the leading n x n block of m, which must be n x n at least
    // and wholly finite, as Eig requires.
    bool solve(const QVector<QVector<double> > &m, int n);

    // The eigenvalues of the last successful solve, decreasing, in the
    // matrix's own units: infinite beyond the range of doubles, rounded
    // below its normal range.
    const double *eigenvalues() const { return d; }
    double eigenvalue(int k) const { return d[k]; }
    int order() const { return count; }
    // The rounding that the last solve may have left on an eigenvalue near
    // 0, largest over the blocks of linked rows (eigenRounding), in the
    // matrix's units.
    double noiseBound() const { return noise; }
    // Whether the last solve's matrix was all integers (of at most 2^53).
    bool integers() const;
    // By how much eigenvalue k of the last solve may miss the true one of
    // its rank, in the matrix's units, rounded up: 0 when proved exact.
    double bound(int k) const { return errorBound[k]; }
    // Eigenvalue k and its bound exactly, at every scale: blockValue(k) and
    // blockBound(k) times 2^blockExponent(k), the power of two its block was
    // solved at.
    double blockValue(int k) const { return value[k]; }
    double blockBound(int k) const { return valueBound[k]; }
    int blockExponent(int k) const { return exponent[k]; }
    // How many eigenvalues of the last solve are proved exactly 0, whatever
    // their ranks.
    int provedZeros() const { return zeros; }
    // The rows of the block that eigenvalue k of the last solve belongs to
    // (bit i for row i): the ranks of one block take its eigenvalues in
    // their own order, largest first.
    quint32 blockRows(int k) const { return rankRows[k]; }

    // The blocks of rows linked by nonzero entries, as solve() finds them:
    // linked[i] holds bit j for each row j that row i shares an entry with;
    // each block's rows into blocks (bit i for row i), the block of row 0
    // first, then that of the first row not yet reached, and so on. Their
    // count.
    static int linkedBlocks(int n, const quint32 *linked, quint32 *blocks);
    // How many blocks of linked rows the last solve found.
    int blocks() const { return blockCount; }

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
    // matrix times 2^-blockExponent (bit for bit), one block of linked rows,
    // without bisection. False where that does not hold: the caller then
    // reduces m itself.
    bool vectorsOfLastSolve(const QVector<QVector<double> > &m, int n, double (*z)[MAX_ORDER]) const;

    // Seam for tests: when set, called on every solve with the values and
    // bounds at their blocks' scales (blockValue, blockBound), decreasing,
    // before the values in the matrix's units are made from them; a test
    // moves values within their bounds, as a solver that misses by its
    // bound may give them, and resets it to null. Null in the program.
    static void (*missWithinBounds)(int n, double *value, const double *bound);

private:
    // One block's eigenvalues, decreasing, each with how far below and
    // above it the true one may lie, at the block's own scale.
    struct Found {
        double value[MAX_ORDER];
        double below[MAX_ORDER];
        double above[MAX_ORDER];
        int exponent[MAX_ORDER];
        quint32 rows[MAX_ORDER];
    };
    // What a pass over the whole matrix saw of its entries.
    struct Entries {
        double largest = 0.0;
        double rowSum = 0.0;
        double squares = 0.0;
    };
    void solveBlock(int n, const int *member, Found &found, int at, const Entries *whole);
    void merge(int n, const Found &found, int blocks);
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
    int zeros = 0;
    int blockCount = 0;
    double noise = 0.0;
    double errorBound[MAX_ORDER];
    double value[MAX_ORDER];
    double valueBound[MAX_ORDER];
    int exponent[MAX_ORDER];
    quint32 rankRows[MAX_ORDER];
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
    // The power of two the last block was solved at.
    int reducedAt = 0;
    // Whether the last solve was one block, its reduction and every
    // rotation kept, QL converged to finite values.
    bool reusable = false;
};

#endif
