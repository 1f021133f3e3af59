#ifndef QVN_ENCLOSUREMEMORY_H
#define QVN_ENCLOSUREMEMORY_H

#include "graph/eigenenclosure.h"

#include <QVector>

#include <vector>

// The proved eigenvalue enclosures of the last few matrices an item worked
// them out for: a search comes back to graphs it has seen, and each proof
// costs hundreds of solves. A matrix is recalled only when its order, every
// entry and the power of two it was scaled by are the very same bits.
class EnclosureMemory
{
public:
    static constexpr int CAPACITY = 8;

    // Those of one matrix, EigenEnclosure's as an item widens them.
    struct Enclosures {
        bool found[EigenEnclosure::MAX_ORDER];
        double low[EigenEnclosure::MAX_ORDER];
        double high[EigenEnclosure::MAX_ORDER];
        double middle[EigenEnclosure::MAX_ORDER];
    };

    // Whether the n x n matrix m, scaled by 2^-shift, was kept; then its
    // enclosures into out.
    bool recall(const QVector<QVector<double> > &m, int n, int shift, Enclosures &out) const;
    // Keeps them in place of the oldest.
    void keep(const QVector<QVector<double> > &m, int n, int shift, const Enclosures &enclosures);

private:
    struct Entry {
        int order = -1;
        int shift = 0;
        std::vector<double> cells;
        Enclosures enclosures;
    };
    bool same(const Entry &entry, const QVector<QVector<double> > &m, int n, int shift) const;

    std::vector<Entry> entries;
    int next = 0;
};

#endif
