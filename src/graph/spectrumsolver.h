#ifndef QVN_SPECTRUMSOLVER_H
#define QVN_SPECTRUMSOLVER_H

#include <QVector>

// Eigenvalues only of a real symmetric matrix of order at most 32: Householder
// reduction to tridiagonal form, then the implicit QL method with shifts.
// About forty times cheaper than Eig's Jacobi rotations at order 32, and more
// accurate; the work space belongs to the object, so a solve never allocates.
// Eig stays for every caller that reads eigenvectors.
class SpectrumSolver
{
public:
    static constexpr int MAX_ORDER = 32;

    // Cell (i, j) of the matrix to decompose; solve() reads the lower
    // triangle (j <= i) of the leading n x n block and overwrites the block.
    double &at(int i, int j) { return a[i][j]; }

    // False for n out of 0..32, an entry that is NaN, infinite or beyond
    // 1e150 in absolute value, or no convergence (then the eigenvalues are
    // not to be used).
    //
    // An eigenvalue within noiseBound() of 0 comes out as exactly 0 (+0.0):
    // the reduction and the rotations move every eigenvalue by up to a few
    // n * eps * |A|, so a zero eigenvalue would otherwise show as a residue
    // such as -5.6e-17, and a Laplacian look indefinite.
    bool solve(int n);
    // The same on the leading n x n block of m, which must be n x n at least
    // and wholly finite, as Eig requires.
    bool solve(const QVector<QVector<double> > &m, int n);

    // The eigenvalues of the last successful solve, decreasing.
    const double *eigenvalues() const { return d; }
    double eigenvalue(int k) const { return d[k]; }
    int order() const { return count; }
    // The rounding that the last solve may have left on each eigenvalue:
    // roundingNoise of the order and of the largest absolute row sum (a
    // bound on the 2-norm) of each block of linked rows, the largest.
    double noiseBound() const { return noise; }

private:
    bool solveBlock(int n, double *out);
    void tridiagonalise(int n);
    bool diagonalise(int n);

    double a[MAX_ORDER][MAX_ORDER];
    double d[MAX_ORDER];
    double e[MAX_ORDER];
    int count = 0;
    double noise = 0.0;
};

#endif
