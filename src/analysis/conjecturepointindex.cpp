/*
 * Finds filed points that duplicate a new one by hashing grid cells. file() turns a point's scaled
 * coordinates into cell numbers, hashes them to a key and puts the position at the front of that
 * key's chain: heads holds the newest position, next the older ones. A query goes through holds(),
 * which looks up each cell combination the point's reach touches and confirms candidates with
 * duplicates(). The values stay with the caller, who must pass the same points at the positions
 * they were filed under. Scales must be set before the first point is filed, as they decide its
 * cell.
 */
#include "conjecturepointindex.h"

#include "conjectureindex.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace {
std::atomic<qint64> comparisonCount {0};

// Cells 1e-4 wide, shifted so that integers and simple fractions lie well
// inside one, up to this magnitude; past it cells of 4096 doubles, numbered
// from LOG_CELLS on, so that a cell always spans far more than the reach.
constexpr double CELLS_PER_UNIT = 1e4;
// Puts 0 at 0.3183 of a cell, about 3.2e-5 above the lower edge and well clear of the 2e-6 reach.
// Without it 0 would lie right on an edge and need two cells looked up.
constexpr double SHIFT = 0.3183;
constexpr double LINEAR_LIMIT = 8589934592.0; // 2^33
constexpr long long LOG_CELLS = 100000000000000LL; // above every linear cell

// Past the tolerance by more than the rounding of the test at any magnitude.
double reachOf(double x)
{
    // The fixed part is twice the 1e-6 tolerance of duplicates(); the relative part outgrows it
    // from a magnitude of about 5e8.
    return 2e-6 + std::fabs(x) * 4e-15;
}

quint64 bitsOf(double x)
{
    quint64 bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
} // namespace

qint64 ConjecturePointIndex::comparisons()
{
    return comparisonCount.load(std::memory_order_relaxed);
}

ConjecturePointIndex::~ConjecturePointIndex()
{
    handOverCount();
}

void ConjecturePointIndex::handOverCount()
{
    // Relaxed order is enough, since the total guards no other data. Setting compared to 0 keeps
    // the destructor from adding the same comparisons again after clear().
    comparisonCount.fetch_add(compared, std::memory_order_relaxed);
    compared = 0;
}

bool ConjecturePointIndex::duplicates(const QVector<double> &kept, const QVector<double> &values)
{
    return kept.size() >= values.size() && ConjecturePointIndex().duplicates(kept.constData(), values);
}

bool ConjecturePointIndex::duplicates(const double *kept, const QVector<double> &values) const
{
    for (int j = 0; j < values.size(); ++j) {
        const double k = scaled(kept[j], size_t(j));
        const double v = scaled(values.at(j), size_t(j));
        // Written as a negated range test so that a NaN on either side counts as no duplicate. The
        // tolerance applies to scaled values: with a factor of 1/8 it allows 8e-6 in the raw ones.
        if (!(k - 1e-6 <= v && v <= k + 1e-6))
            return false;
    }
    return true;
}

void ConjecturePointIndex::setScales(std::vector<double> factors)
{
    scales = std::move(factors);
}

long long ConjecturePointIndex::cellOf(double x)
{
    // Non-decreasing in x: a value between two others never falls outside
    // their cells, which is what makes the reach safe.
    if (x > -LINEAR_LIMIT && x < LINEAR_LIMIT)
        return static_cast<long long>(std::floor(x * CELLS_PER_UNIT + SHIFT));
    // The bit patterns of positive doubles rise with their values, so dropping 12 bits numbers
    // runs of 4096 neighbours in order. 2^33 itself gets LOG_CELLS, and negative values mirror the
    // positive ones.
    const long long k = LOG_CELLS + static_cast<long long>((bitsOf(std::fabs(x)) - bitsOf(LINEAR_LIMIT)) >> 12);
    return x < 0 ? -k : k;
}

quint64 ConjecturePointIndex::keyOf(const std::vector<long long> &cells)
{
    // Only this hash is filed, not the cells. Two cells with one key merely share a chain, which
    // costs extra comparisons but no wrong answer, as duplicates() decides.
    quint64 h = ConjectureIndex::mix(0, static_cast<long long>(cells.size()));
    for (long long k : cells)
        h = ConjectureIndex::mix(h, k);
    return h;
}

void ConjecturePointIndex::clear()
{
    handOverCount();
    std::vector<Head>().swap(heads);
    filedKeys = 0;
    std::vector<int>().swap(next);
}

ConjecturePointIndex::Head *ConjecturePointIndex::find(quint64 key)
{
    // The keys are well-spread hashes already: their low bits serve.
    const size_t mask = heads.size() - 1;
    // Linear probing: with 64 places, key 130 starts at place 2. The loop ends only because the
    // table keeps empty places, and the mask works only for a power of two, so the table must not
    // be empty here.
    for (size_t i = size_t(key) & mask;; i = (i + 1) & mask)
        if (heads[i].position < 0 || heads[i].key == key)
            return &heads[i];
}

void ConjecturePointIndex::grow()
{
    rehash(qMax<size_t>(64, heads.size() * 2));
}

void ConjecturePointIndex::rehash(size_t size)
{
    // Chains link positions, not table places, so next stays valid while the heads move.
    std::vector<Head> old(size, Head {0, -1});
    old.swap(heads);
    for (const Head &h : old)
        if (h.position >= 0)
            *find(h.key) = h;
}

void ConjecturePointIndex::reserve(int points)
{
    const size_t wanted = size_t(qMax(0, points));
    next.reserve(wanted);
    size_t size = qMax<size_t>(64, heads.size());
    // Allows one key per point at no more than 3/4 full: 100 points need 256 places, as 128 would
    // hold only 96.
    while (wanted * 4 > size * 3)
        size *= 2;
    if (size > heads.size())
        rehash(size);
}

void ConjecturePointIndex::file(const QVector<double> &values, int position)
{
    cell.resize(size_t(values.size()));
    for (int j = 0; j < values.size(); ++j)
        cell[size_t(j)] = cellOf(scaled(values.at(j), size_t(j)));
    if (next.size() <= size_t(position))
        next.resize(size_t(position) + 1, -1);
    // Must come before find(), since growing would leave the returned pointer dangling.
    if ((filedKeys + 1) * 4 > heads.size() * 3)
        grow();
    const quint64 key = keyOf(cell);
    Head *head = find(key);
    if (head->position < 0) {
        head->key = key;
        ++filedKeys;
    }
    // The old head, or -1 for a new key, becomes the link. Positions 0 then 5 in one cell give
    // head 5, next[5] = 0, next[0] = -1. Filing a position twice under one key would make a chain
    // without end.
    next[size_t(position)] = head->position;
    head->position = position;
}

bool ConjecturePointIndex::holdsDuplicate(const QVector<QVector<double> > &points, const QVector<double> &values)
{
    return holds([&points](int i) { return points.at(i).constData(); }, points.size(), values) >= 0;
}

bool ConjecturePointIndex::holdsDuplicate(const double *points, int count, const QVector<double> &values)
{
    return findDuplicate(points, count, values) >= 0;
}

int ConjecturePointIndex::findDuplicate(const double *points, int count, const QVector<double> &values)
{
    const size_t width = size_t(values.size());
    return holds([points, width](int i) { return points + size_t(i) * width; }, count, values);
}

template <typename RowAt>
int ConjecturePointIndex::holds(RowAt rowAt, int count, const QVector<double> &values)
{
    // Also keeps find() from running on a table without places.
    if (filedKeys == 0)
        return -1;
    const auto compare = [&](int i) {
        ++compared;
        return duplicates(rowAt(i), values);
    };
    const auto testAll = [&] {
        for (int i = 0; i < int(next.size()) && i < count; ++i)
            if (compare(i))
                return i;
        return -1;
    };
    const size_t d = size_t(values.size());
    low.resize(d);
    split.clear();
    for (size_t j = 0; j < d; ++j) {
        const double x = scaled(values.at(int(j)), j);
        const double reach = reachOf(x);
        low[j] = cellOf(x - reach);
        const long long high = cellOf(x + reach);
        // Happens for instance where the reach straddles 2^33, as cell numbers jump there from
        // about 8.6e13 to 1e14.
        if (high - low[j] > 1)
            return testAll();
        if (high != low[j])
            split.push_back(int(j));
    }
    if (split.size() > size_t(MAX_SPLITS))
        return testAll();
    // Each bit of mask picks the lower or upper cell of one split coordinate. With split {2, 5},
    // mask 2 raises only coordinate 5. Ten splits make 1024 lookups at most.
    for (int mask = 0; mask < (1 << split.size()); ++mask) {
        cell = low;
        for (size_t b = 0; b < split.size(); ++b)
            if (mask & (1 << b))
                ++cell[size_t(split[b])];
        const Head *head = find(keyOf(cell));
        for (int i = head->position; i >= 0; i = next[size_t(i)])
            if (compare(i))
                return i;
    }
    return -1;
}
