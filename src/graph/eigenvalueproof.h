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
};

#endif
