#ifndef QVN_ENCLOSUREMEMORY_H
#define QVN_ENCLOSUREMEMORY_H

#include "graph/eigenenclosure.h"

#include <QVector>

#include <vector>

// The proved eigenvalue enclosures of the last few matrices an item worked
// them out for, level by level of refinement: a search comes back to graphs
// it has seen, and each proof costs hundreds of solves. A matrix is recalled
// only when its order, every entry and the power of two it was scaled by are
// the very same bits; each level is kept as it was worked out, so that an
// item that needs more than the last evaluation did refines further, and
// one that needs less stops where a fresh item would.
class EnclosureMemory
{
public:
    static constexpr int CAPACITY = 8;
    // Quick and refined, each in part and in whole twice the precision.
    static constexpr int LEVELS = 4;

    // Those of one matrix at one level, EigenEnclosure's as an item widens
    // them.
    struct Enclosures {
        bool found[EigenEnclosure::MAX_ORDER];
        double low[EigenEnclosure::MAX_ORDER];
        double high[EigenEnclosure::MAX_ORDER];
        double middle[EigenEnclosure::MAX_ORDER];
        // As EigenEnclosure gave them, before the item widened them.
        double rawLow[EigenEnclosure::MAX_ORDER];
        double rawHigh[EigenEnclosure::MAX_ORDER];
    };
    // The first count levels worked out for one matrix.
    struct Levels {
        int count = 0;
        Enclosures level[LEVELS];
    };

    // The levels kept for the n x n matrix m, scaled by 2^-shift; when it
    // is not kept, an empty set of levels for it, in place of the oldest.
    // Valid until the next call.
    Levels &levels(const QVector<QVector<double> > &m, int n, int shift);

private:
    struct Entry {
        int order = -1;
        int shift = 0;
        std::vector<double> cells;
        Levels levels;
    };
    bool same(const Entry &entry, const QVector<QVector<double> > &m, int n, int shift) const;

    std::vector<Entry> entries;
    int next = 0;
};

#endif
