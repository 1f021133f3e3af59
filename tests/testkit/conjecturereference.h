#ifndef QVN_TEST_CONJECTUREREFERENCE_H
#define QVN_TEST_CONJECTUREREFERENCE_H

#include "analysis/conjecture.h"

#include <QStringList>
#include <QVector>

// The conjecture list's rules as first written, quadratic and plain, for the
// tests to hold the fast ones to: keep a reported conjecture unless one kept
// before is equal to it, and rank by passes that swap neighbours while the
// first ranks below the second. Both give the formulas, which the tests make
// unique.
namespace ConjectureReference {
QStringList keptByComparingWithAll(const QVector<Conjecture> &reported);
QStringList rankedByNeighbourSwaps(QVector<Conjecture> list);
QStringList formulas(const QVector<Conjecture> &list);
} // namespace ConjectureReference

#endif
