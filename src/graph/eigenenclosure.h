#ifndef QVN_EIGENENCLOSURE_H
#define QVN_EIGENENCLOSURE_H

#include <QVector>

class SpectrumSolver;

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

    // Whole: every entry of X^T M X to twice the precision of doubles.
    // SmallOnly: only where an eigenvalue below 2^-12 of the norm needs it,
    // at about a third of the cost; the others are then enclosed to about
    // n^2 eps times the norm, and a tiny eigenvalue (below eps^2 times the
    // norm) may be enclosed less narrowly than by Whole. Both hold.
    enum Precision { Whole, SmallOnly };

    // m: at least n x n, symmetric, finite, its largest entry between 1/2
    // and 1 in size (the caller's matrix times a power of two, which changes
    // no bound's relative size); x: any n x n matrix whose columns are near the
    // eigenvectors (vectors()), which decides only how narrow the enclosures
    // are. An order out of 1..32 or other input encloses nothing.
    EigenEnclosure(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x, int n,
                   Precision precision = Whole);

    // Approximate eigenvectors of m as columns, right to about eps ||M||:
    // enough for an eigenvalue apart from the others, not for a cluster of
    // small ones. Empty when the rotations fail. Where solved's last solve
    // was of m, its reduction serves, for the same vectors at a third of
    // the cost.
    static QVector<QVector<double> > vectors(const QVector<QVector<double> > &m, int n,
                                             const SpectrumSolver *solved = nullptr);
    // Those vectors x refined, at three times their cost, as good as doubles
    // hold them for small eigenvalues too. Empty when x is.
    static QVector<QVector<double> > refine(const QVector<QVector<double> > &m, QVector<QVector<double> > x, int n);
    // The same of the x this enclosure was made with (m and n as given it),
    // from the X^T M X it worked out already, not again. A SmallOnly one's
    // turn only the columns whose entries it holds to twice the precision.
    QVector<QVector<double> > refined(const QVector<QVector<double> > &m, int n) const;

    // Eigenvalue k from the largest (decreasing, as SpectrumSolver): whether
    // it is enclosed, and then low <= it <= high.
    bool enclosed(int k) const { return k >= 0 && k < order && found[k]; }
    double low(int k) const { return lower[k]; }
    double high(int k) const { return upper[k]; }

    // X^T M X as it was enclosed, entry by entry: the exact entry (i, j) lies
    // within congruentError(i, j) of congruent(i, j). Whether it was made:
    // an enclosure of input out of range, or of products not finite, has none.
    bool congruenceHeld() const { return congruenceMade; }
    double congruentEntry(int i, int j) const { return congruent[i][j]; }
    double congruentEntryError(int i, int j) const { return congruentError[i][j]; }

private:
    void enclose(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x);

    // The vectors given, and X^T M X once tried (made unless not finite),
    // for refined().
    QVector<QVector<double> > given;
    double congruent[MAX_ORDER][MAX_ORDER];
    double congruentError[MAX_ORDER][MAX_ORDER];
    bool cheap = false;
    bool tried = false;
    bool congruenceMade = false;
    int order = 0;
    bool found[MAX_ORDER] = {};
    double lower[MAX_ORDER] = {};
    double upper[MAX_ORDER] = {};
};

#endif
