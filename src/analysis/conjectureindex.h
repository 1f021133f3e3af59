#ifndef QVN_CONJECTUREINDEX_H
#define QVN_CONJECTUREINDEX_H

#include "conjecture.h"

#include <QVector>

#include <unordered_map>
#include <vector>

// The conjectures a search keeps, for the duplicate test: insert() keeps one
// unless a kept one is equal to it (Conjecture::operator==), so the outcome is
// that of comparing it with every kept one, at the cost of comparing it with
// its near neighbours only. The error (on a scale that turns logarithmic past
// 1, as its tolerance turns relative) and every coefficient are cut into cells
// 1e-4 wide; a kept conjecture is filed under each combination of the cells its
// values reach within 2e-6, so one within the tolerances of it everywhere finds
// it in its own cell. A kept conjecture with a NaN, which == finds equal to
// anything in that place, or one that would need too many cells, is compared
// with every new one; a new one with a NaN is compared with every kept one.
class ConjectureIndex
{
public:
    // False when a kept conjecture is equal to this one; else keeps it.
    bool insert(const Conjecture &conjecture);
    void clear();
    int size() const { return kept.size(); }

    // One more value into a hash of cell numbers, well spread.
    static quint64 mix(quint64 h, long long v);

private:
    static long long cellOf(double x);
    static bool hasNaN(const Conjecture &conjecture);
    static double errorScale(double e);
    // The error, then the coefficients.
    static QVector<double> valuesOf(const Conjecture &conjecture);
    // The key of the cell given per value: touching and length too.
    static quint64 keyOf(const Conjecture &conjecture, const QVector<long long> &cell);
    static quint64 cellKey(const Conjecture &conjecture);
    bool fileUnderCells(int position);

    QVector<Conjecture> kept;
    std::unordered_map<quint64, std::vector<int> > cells;
    std::vector<int> everywhere;
};

#endif
