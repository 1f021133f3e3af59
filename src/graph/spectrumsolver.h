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
    // triangle (j <= i) of the leading n x n block and overwrites it.
    double &at(int i, int j) { return a[i][j]; }

    // False for n out of 0..32, an entry that is NaN, infinite or beyond
    // 1e150 in absolute value, or no convergence (then the eigenvalues are
    // not to be used).
    bool solve(int n);
    // The same on the leading n x n block of m, which must be n x n at least
    // and wholly finite, as Eig requires.
    bool solve(const QVector<QVector<double> > &m, int n);

    // The eigenvalues of the last successful solve, decreasing.
    const double *eigenvalues() const { return d; }
    double eigenvalue(int k) const { return d[k]; }
    int order() const { return count; }

private:
    void tridiagonalise();
    bool diagonalise();

    double a[MAX_ORDER][MAX_ORDER];
    double d[MAX_ORDER];
    double e[MAX_ORDER];
    int count = 0;
};

#endif
