#ifndef QVN_EIGENVALUEPROOF_H
#define QVN_EIGENVALUEPROOF_H

#include <QVector>

// A proved interval for one eigenvalue of a real symmetric matrix of order at
// most 32, from one approximate eigenvector x: its Rayleigh quotient mu and
// residual r = ||M x - mu x|| / ||x||, each with every rounding bounded
// (compensated products). When no other eigenvalue lies between below and
// above, the one there is within r^2 over the gaps of mu (Kato and Temple):
// for a vector right to the rounding, about eps^2 times the norm squared over
// the gap. One factorisation and a few products: far cheaper than
// EigenEnclosure, which encloses every eigenvalue at once, for an item that
// reads one.
class EigenvalueProof
{
public:
    static constexpr int MAX_ORDER = 32;

    // An eigenvector of m (its leading n x n block, symmetric) for the
    // eigenvalue nearest estimate, by inverse iteration, into x[0..n-1]; false
    // when an order is out of 1..32 or a value is not finite. No allocation:
    // it runs on every evaluation of a search, on every thread.
    static bool vector(const QVector<QVector<double> > &m, int n, double estimate, double *x);

    // m: at least n x n, symmetric, finite, entries at most 1 in size; x: n
    // entries, not all 0; below < above, where every eigenvalue of m but one
    // is at most below or at least above (-inf or +inf when none is on that
    // side). True when it proves that one strictly between them, and then
    // low <= it <= high.
    static bool enclose(const QVector<QVector<double> > &m, int n, const double *x, double below, double above,
                        double &low, double &high);

    // The true eigenvalue of one rank beside the one meant, as a solver gives
    // it: within bound of value (value infinite where no rank is there).
    struct Neighbour {
        double value;
        double bound;
    };
    // The eigenvalue of one rank of m, of which estimate is the solver's
    // value: its vector from estimate, then enclose() between the ranks
    // above and below, each as near as its bound lets it come. True when
    // proved, given the premise the caller answers for: that the true
    // eigenvalues of those ranks lie within their bounds.
    static bool encloseRank(const QVector<QVector<double> > &m, int n, double estimate, Neighbour above,
                            Neighbour below, double &low, double &high);
};

#endif
