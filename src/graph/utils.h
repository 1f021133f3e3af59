#ifndef QVN_UTILS_H
#define QVN_UTILS_H

#include "common/guithread.h"

#include <QVector>
#include <QtGlobal>

// Largest value of the raw generator; qvn_rand() divides by it, so 1.0 can occur.
constexpr int QVN_RAND_MAX = 2147483647;

// Raw draw in [0, QVN_RAND_MAX] from the calling thread's own generator.
// Every thread starts from a different seed unless qvn_srand fixes it.
int qvn_qrand();

// Seeds the calling thread's generator; the same seed gives the same draws.
void qvn_srand(quint64 seed);

// Uniform double in [0, 1].
double qvn_rand();

// Uniform int in [0, n-1]; 0 when n < 1 (nothing is drawn then).
int qvn_rand(int n);

// The scaling step of qvn_rand(int) for a given uniform draw u in [0, 1]:
// a draw of exactly 1.0 would give n, which is reported and mapped to n-1.
int qvn_rand_scale(double u, int n);

// A turn about the x axis by a, then about the y axis by b, then about the z
// axis by c (radians), as its sines and cosines: taken once for many points.
struct QvnTurn {
    double ca, sa, cb, sb, cc, sc;
};
QvnTurn qvn_turn_of(double a, double b, double c);
// Turns the point (x, y, z) by t.
void qvn_turn(const QvnTurn &t, double &x, double &y, double &z);

// Lowest bit of a.
int is_odd(int a);

// Least-squares style solve of A x + c0 = b with centred columns and complete
// pivoting; returns x followed by the intercept c0. Throws int 1 on a
// dimension mismatch.
QVector<double> solve(QVector<QVector<double> > A, QVector<double> b);

#endif
