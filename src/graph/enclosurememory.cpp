/*
 * Finds a matrix among a few stored copies by a linear scan. On a miss it fills or overwrites one
 * slot in round-robin order and returns that slot's levels with the count at zero, for the caller
 * to fill.
 */
#include "graph/enclosurememory.h"

#include <cstring>

bool EnclosureMemory::same(const Entry &entry, const QVector<QVector<double> > &m, int n, int shift) const
{
    if (entry.order != n || entry.shift != shift)
        return false;
    // Bit for bit: -0.0 is not 0.0 here, which only costs a proof.
    for (int i = 0; i < n; ++i)
        if (std::memcmp(&entry.cells[size_t(i) * n], m[i].constData(), sizeof(double) * size_t(n)) != 0)
            return false;
    return true;
}

EnclosureMemory::Levels &EnclosureMemory::levels(const QVector<QVector<double> > &m, int n, int shift)
{
    for (Entry &entry : entries)
        if (same(entry, m, n, shift))
            return entry.levels;
    if (entries.size() < size_t(CAPACITY)) {
        entries.emplace_back();
        next = int(entries.size()) - 1;
    }
    Entry &entry = entries[size_t(next)];
    // A hit leaves this cursor alone, so the slot filled longest ago is replaced first, however
    // recently it was read.
    next = (next + 1) % CAPACITY;
    entry.order = n;
    entry.shift = shift;
    entry.cells.resize(size_t(n) * n);
    for (int i = 0; i < n; ++i)
        std::memcpy(&entry.cells[size_t(i) * n], m[i].constData(), sizeof(double) * size_t(n));
    entry.levels.count = 0;
    return entry.levels;
}
