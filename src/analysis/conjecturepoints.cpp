#include "conjecturepoints.h"

#include "conjectureindex.h"
#include "memorybudget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
// What an item in error reports in place of its value.
constexpr double UNDEFINED = 1e12;
// Rows tested between two questions to stop.
constexpr int SLICE = 1024;
// Scales stay well inside the doubles, so that their inverses are numbers.
constexpr int MAX_EXPONENT = 1000;

// The least power of two at or above |x|, 1 for 0.
double scaleOf(double x)
{
    if (x == 0)
        return 1.0;
    int e = 0;
    std::frexp(x, &e);
    return std::ldexp(1.0, qBound(-MAX_EXPONENT, e, MAX_EXPONENT));
}

bool sameValues(const double *kept, const QVector<double> &values)
{
    for (int j = 0; j < values.size(); ++j)
        if (!(kept[j] == values.at(j)))
            return false;
    return true;
}

quint64 hashOf(const QVector<double> &values)
{
    quint64 h = 0;
    for (double v : values) {
        quint64 bits = 0;
        if (v != 0) // 0 and -0 read back alike
            std::memcpy(&bits, &v, sizeof bits);
        h = ConjectureIndex::mix(h, static_cast<long long>(bits));
    }
    return h;
}
} // namespace

ConjecturePoints::ConjecturePoints(int columns) : width(qMax(0, columns))
{
}

bool ConjecturePoints::usable(const QVector<double> &values)
{
    for (double v : values)
        if (!std::isfinite(v) || v == UNDEFINED)
            return false;
    return true;
}

int ConjecturePoints::size() const
{
    // Not under the mutex, which complete() holds for as long as it works.
    return count.load();
}

void ConjecturePoints::add(const QVector<double> &values, int graph)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (done || scaled)
        return;
    added.append(values);
    addedGraphs.append(graph);
}

void ConjecturePoints::offer(QVector<QVector<double> > rows, QVector<int> graphs)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (done || scaled)
        return;
    offered = std::move(rows);
    offeredGraphs = std::move(graphs);
}

void ConjecturePoints::findScales()
{
    std::vector<double> largest(size_t(width), 0.0);
    const auto take = [&](const QVector<QVector<double> > &rows, int n) {
        for (int i = 0; i < n; ++i) {
            const QVector<double> &values = rows.at(i);
            if (values.size() != width || !usable(values))
                continue;
            for (int j = 0; j < width; ++j)
                largest[size_t(j)] = std::max(largest[size_t(j)], std::fabs(values.at(j)));
        }
    };
    take(added, qMin(added.size(), addedGraphs.size()));
    take(offered, qMin(offered.size(), offeredGraphs.size()));
    scales.resize(size_t(width));
    std::vector<double> inverse(static_cast<size_t>(width));
    for (int j = 0; j < width; ++j) {
        scales[size_t(j)] = scaleOf(largest[size_t(j)]);
        inverse[size_t(j)] = 1.0 / scales[size_t(j)];
    }
    index.setScales(std::move(inverse));
    scaled = true;
}

void ConjecturePoints::keep(const QVector<double> &values, int graph)
{
    MemoryBudget::checkpoint();
    if (values.size() != width || !usable(values))
        return;
    const int n = int(graphs.size());
    const int point = index.findDuplicate(flat.data(), n, values);
    int row = point;
    if (point < 0) {
        index.file(values, n);
        flat.insert(flat.end(), values.constBegin(), values.constEnd());
        graphs.push_back(graph);
        count.store(n + 1);
        row = n;
    } else if (!sameValues(flat.data() + size_t(point) * size_t(width), values)) {
        // A near row: read back on its own, once per distinct values.
        const quint64 key = hashOf(values);
        int k = -1;
        for (auto range = nearRows.equal_range(key); range.first != range.second && k < 0; ++range.first)
            if (sameValues(near.data() + size_t(range.first->second) * size_t(width), values))
                k = range.first->second;
        if (k < 0) {
            k = int(near.size() / size_t(qMax(1, width)));
            near.insert(near.end(), values.constBegin(), values.constEnd());
            nearRows.emplace(key, k);
        }
        row = -1 - k;
    }
    rowOfValues.push_back(row);
    rowGraphs.push_back(graph);
}

bool ConjecturePoints::complete(const std::function<bool()> &stop)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (done)
        return true;
    // An allocation that failed part way may have left the index out of step
    // with the rows: every engine of the search then fails the same way.
    if (broken)
        throw std::bad_alloc();
    try {
        if (!scaled)
            findScales();
        const int addedCount = qMin(added.size(), addedGraphs.size());
        const int total = addedCount + qMin(offered.size(), offeredGraphs.size());
        // Room for every row at once: growing lists would copy them.
        flat.reserve(flat.size() + size_t(total - next) * size_t(width));
        graphs.reserve(graphs.size() + size_t(total - next));
        rowOfValues.reserve(size_t(total));
        rowGraphs.reserve(size_t(total));
        index.reserve(int(graphs.size()) + total - next);
        while (next < total) {
            if (stop())
                return false;
            const int end = qMin(total, next + SLICE);
            for (; next < end; ++next) {
                if (next < addedCount)
                    keep(added.at(next), addedGraphs.at(next));
                else
                    keep(offered.at(next - addedCount), offeredGraphs.at(next - addedCount));
            }
        }
        if (!finish(stop))
            return false;
    } catch (const std::bad_alloc &) {
        broken = true;
        throw;
    }
    done = true;
    return true;
}

bool ConjecturePoints::finish(const std::function<bool()> &stop)
{
    // Every row is tested: the index and the rows given have served. A stop
    // from here on leaves the kept rows for the next caller.
    index.clear();
    nearRows = decltype(nearRows)();
    added = QVector<QVector<double> >();
    addedGraphs = QVector<int>();
    offered = QVector<QVector<double> >();
    offeredGraphs = QVector<int>();
    next = 0;
    if (!numberSlots(stop))
        return false;
    // Each row read back with the slots of its graphs, a graph's rows with
    // the same values once: a table lists a graph's rows one after another.
    const int points = int(graphs.size());
    const size_t rows = size_t(points) + near.size() / size_t(qMax(1, width));
    std::vector<int> start(rows + 1, 0);
    const auto rowOf = [points](int r) { return r >= 0 ? size_t(r) : size_t(points) + size_t(-1 - r); };
    for (int r : rowOfValues)
        ++start[rowOf(r) + 1];
    for (size_t r = 0; r < rows; ++r)
        start[r + 1] += start[r];
    std::vector<int> bySlot(rowOfValues.size()); // each row's slots, row after row
    std::vector<int> filled(start.begin(), start.end() - 1);
    for (size_t i = 0; i < rowOfValues.size(); ++i) {
        if ((i & (64 * SLICE - 1)) == 0 && stop())
            return false;
        const size_t r = rowOf(rowOfValues[i]);
        const int slot = slotOfGraph(rowGraphs[i]);
        if (filled[r] == start[r] || bySlot[size_t(filled[r] - 1)] != slot)
            bySlot[size_t(filled[r]++)] = slot;
    }
    // Closed up, row after row.
    int at = 0;
    for (size_t r = 0; r < rows; ++r) {
        const int from = start[r];
        start[r] = at;
        for (int k = from; k < filled[r]; ++k)
            bySlot[size_t(at++)] = bySlot[size_t(k)];
    }
    start[rows] = at;
    bySlot.resize(size_t(at));
    bySlot.shrink_to_fit();
    std::vector<int> ofPoint(static_cast<size_t>(points));
    for (int p = 0; p < points; ++p)
        ofPoint[size_t(p)] = slotOfGraph(graphs[size_t(p)]);
    slotOfPoint.swap(ofPoint);
    groupStart.swap(start);
    groupSlots.swap(bySlot);
    std::vector<int>().swap(rowOfValues);
    std::vector<int>().swap(rowGraphs);
    std::vector<int>().swap(slotsByGraph);
    std::vector<int>().swap(sortedGraphs);
    return true;
}

bool ConjecturePoints::numberSlots(const std::function<bool()> &stop)
{
    // Slots in the order of the graph numbers: by graph number where the
    // numbers lie close together, as the tables number their graphs; else
    // by rank among the numbers.
    const size_t n = rowGraphs.size();
    slotGraphs.clear();
    slotsByGraph.clear();
    sortedGraphs.clear();
    if (n == 0)
        return true;
    least = *std::min_element(rowGraphs.begin(), rowGraphs.end());
    const qint64 span = qint64(*std::max_element(rowGraphs.begin(), rowGraphs.end())) - qint64(least) + 1;
    if (span <= 4 * qint64(n) + 1024) {
        slotsByGraph.assign(size_t(span), -1);
        for (size_t i = 0; i < n; ++i) {
            if ((i & (64 * SLICE - 1)) == 0 && stop())
                return false;
            slotsByGraph[size_t(qint64(rowGraphs[i]) - least)] = 0;
        }
        for (size_t g = 0; g < size_t(span); ++g) {
            if (slotsByGraph[g] < 0)
                continue;
            slotsByGraph[g] = int(slotGraphs.size());
            slotGraphs.push_back(int(qint64(least) + qint64(g)));
        }
        return true;
    }
    sortedGraphs = rowGraphs;
    std::sort(sortedGraphs.begin(), sortedGraphs.end());
    sortedGraphs.erase(std::unique(sortedGraphs.begin(), sortedGraphs.end()), sortedGraphs.end());
    slotGraphs = sortedGraphs;
    return !stop();
}

int ConjecturePoints::slotOfGraph(int graph) const
{
    if (!slotsByGraph.empty())
        return slotsByGraph[size_t(qint64(graph) - least)];
    return int(std::lower_bound(sortedGraphs.begin(), sortedGraphs.end(), graph) - sortedGraphs.begin());
}

qint64 ConjecturePoints::peakBytes(qint64 rows, int columns)
{
    // While rows are tested: a kept row's values, graph number and where
    // each row's values are read back; its index entry (its share of a table
    // up to 3/4 full, twice that while the table grows, and its chain link up
    // to twice over), the entries of the rows given. At the end: its slots,
    // the slots by graph number (four to a row at most) and the rows' own.
    const qint64 values = 8 * qint64(qMax(0, columns)) + 4;
    const qint64 testing = values + 2 * 4 + 3 * 16 * 4 / 3 + 2 * 4 + 8 + 4;
    const qint64 ending = values + 2 * 4 + 4 + 4 + 4 * 4 + 4;
    return qMax<qint64>(0, rows) * qMax(testing, ending);
}
