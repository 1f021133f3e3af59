#include "conjectureindex.h"

#include <cmath>

namespace {
// Cells 1e-4 wide, shifted so that 0, 1/2 and 1 lie well inside one.
constexpr double CELLS_PER_UNIT = 1e4;
constexpr double SHIFT = 0.3183;
// A kept value is filed under every cell within this distance: more than the
// 1e-6 of the duplicate test with its rounding.
constexpr double REACH = 2e-6;
// At most 2^6 cells per kept conjecture; past that it is compared with all.
constexpr int MAX_SPLIT_PLACES = 6;
} // namespace

void ConjectureIndex::clear()
{
    kept.clear();
    cells.clear();
    everywhere.clear();
}

long long ConjectureIndex::cellOf(double x)
{
    // Non-decreasing in x, infinities and huge values in the end cells, so a
    // value between two others never falls outside their cells.
    const double k = std::floor(x * CELLS_PER_UNIT + SHIFT);
    if (k >= 1e18)
        return 1000000000000000000LL;
    if (k <= -1e18)
        return -1000000000000000000LL;
    return static_cast<long long>(k);
}

bool ConjectureIndex::hasNaN(const Conjecture &conjecture)
{
    if (std::isnan(conjecture.getSumErr()))
        return true;
    for (double c : conjecture.getCoefs())
        if (std::isnan(c))
            return true;
    return false;
}

quint64 ConjectureIndex::mix(quint64 h, long long v)
{
    quint64 z = h ^ (quint64(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

quint64 ConjectureIndex::keyOf(const Conjecture &conjecture, const QVector<long long> &cell)
{
    quint64 h = mix(mix(0, conjecture.getTouching()), conjecture.getCoefs().size());
    for (long long k : cell)
        h = mix(h, k);
    return h;
}

double ConjectureIndex::errorScale(double e)
{
    // Errors within Conjecture::errorTolerance() of each other (1e-6 of the
    // larger past 1) land within about 1e-6 of each other here; the scale
    // grows with the error, so cells never miss a match.
    if (e > 1.0)
        return 1.0 + std::log(e);
    if (e < -1.0)
        return -1.0 - std::log(-e);
    return e;
}

QVector<double> ConjectureIndex::valuesOf(const Conjecture &conjecture)
{
    return QVector<double> {errorScale(conjecture.getSumErr())} + conjecture.getCoefs();
}

quint64 ConjectureIndex::cellKey(const Conjecture &conjecture)
{
    const QVector<double> values = valuesOf(conjecture);
    QVector<long long> cell(values.size());
    for (int i = 0; i < values.size(); ++i)
        cell[i] = cellOf(values.at(i));
    return keyOf(conjecture, cell);
}

bool ConjectureIndex::fileUnderCells(int position)
{
    const Conjecture &conjecture = kept.at(position);
    const QVector<double> values = valuesOf(conjecture);
    QVector<long long> low(values.size());
    QVector<int> split;
    for (int i = 0; i < values.size(); ++i) {
        low[i] = cellOf(values.at(i) - REACH);
        const long long high = cellOf(values.at(i) + REACH);
        if (high - low.at(i) > 1)
            return false;
        if (high != low.at(i))
            split.append(i);
    }
    if (split.size() > MAX_SPLIT_PLACES)
        return false;
    for (int mask = 0; mask < (1 << split.size()); ++mask) {
        QVector<long long> cell = low;
        for (int b = 0; b < split.size(); ++b)
            if (mask & (1 << b))
                ++cell[split.at(b)];
        std::vector<int> &filed = cells[keyOf(conjecture, cell)];
        if (filed.empty() || filed.back() != position)
            filed.push_back(position);
    }
    return true;
}

bool ConjectureIndex::insert(const Conjecture &conjecture)
{
    const bool wild = hasNaN(conjecture);
    if (wild) {
        for (int i = 0; i < kept.size(); ++i)
            if (kept.at(i) == conjecture)
                return false;
    } else {
        const auto found = cells.find(cellKey(conjecture));
        if (found != cells.end())
            for (int i : found->second)
                if (kept.at(i) == conjecture)
                    return false;
        for (int i : everywhere)
            if (kept.at(i) == conjecture)
                return false;
    }
    kept.append(conjecture);
    const int position = kept.size() - 1;
    if (wild || !fileUnderCells(position))
        everywhere.push_back(position);
    return true;
}
