#ifndef QVN_EIGENENCLOSURE_H
#define QVN_EIGENENCLOSURE_H

#include <QVector>

// Proved intervals for the eigenvalues of a real symmetric matrix of order at
// most 32, each as narrow as the matrix allows: a small eigenvalue beside
// large ones is enclosed to about eps times itself, not eps times the
// largest. Approximate eigenvectors X come from rotations; then, with dot
// products as exact as twice the precision of doubles and every rounding
// bounded, B = X^T M X is enclosed entrywise, Ostrowski's theorem ties the
// eigenvalues of M to those of B through X^T X, and B, nearly diagonal, is
// split where its Gershgorin intervals leave a gap, each split moving the
// eigenvalues by at most the square of the coupling over the gap (Li and Li,
// 2005). Slower than the solver by far: for the values its bound refuses.
class EigenEnclosure
{
public:
    static constexpr int MAX_ORDER = 32;

    // m: at least n x n, symmetric, finite, entries at most 1 in size (the
    // caller's matrix times a power of two, which changes no bound's
    // relative size); x: any n x n matrix whose columns are near the
    // eigenvectors (vectors()), which decides only how narrow the enclosures
    // are. An order out of 1..32 or other input encloses nothing.
    EigenEnclosure(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x, int n);

    // Approximate eigenvectors of m as columns, right to about eps ||M||:
    // enough for an eigenvalue apart from the others, not for a cluster of
    // small ones. Empty when the rotations fail.
    static QVector<QVector<double> > vectors(const QVector<QVector<double> > &m, int n);
    // Those vectors x refined, at three times their cost, as good as doubles
    // hold them for small eigenvalues too. Empty when x is.
    static QVector<QVector<double> > refine(const QVector<QVector<double> > &m, QVector<QVector<double> > x, int n);

    // Eigenvalue k from the largest (decreasing, as SpectrumSolver): whether
    // it is enclosed, and then low <= it <= high.
    bool enclosed(int k) const { return k >= 0 && k < order && found[k]; }
    double low(int k) const { return lower[k]; }
    double high(int k) const { return upper[k]; }

private:
    void enclose(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x);

    int order = 0;
    bool found[MAX_ORDER] = {};
    double lower[MAX_ORDER] = {};
    double upper[MAX_ORDER] = {};
};

#endif
