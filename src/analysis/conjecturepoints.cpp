#include "conjecturepoints.h"

#include "memorybudget.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// What an item in error reports in place of its value.
constexpr double UNDEFINED = 1e12;
// Rows tested between two questions to stop.
constexpr int SLICE = 1024;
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

void ConjecturePoints::keep(const QVector<double> &values, int graph)
{
    MemoryBudget::checkpoint();
    const int n = int(graphs.size());
    if (values.size() != width || !usable(values) || index.holdsDuplicate(flat.data(), n, values))
        return;
    index.file(values, n);
    flat.insert(flat.end(), values.constBegin(), values.constEnd());
    graphs.push_back(graph);
    count.store(n + 1);
}

void ConjecturePoints::add(const QVector<double> &values, int graph)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!done)
        keep(values, graph);
}

void ConjecturePoints::offer(QVector<QVector<double> > rows, QVector<int> graphs)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (done)
        return;
    offered = std::move(rows);
    offeredGraphs = std::move(graphs);
    next = 0;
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
        const int offeredCount = qMin(offered.size(), offeredGraphs.size());
        // Room for every row at once: growing lists would copy them.
        flat.reserve(flat.size() + size_t(offeredCount - next) * size_t(width));
        graphs.reserve(graphs.size() + size_t(offeredCount - next));
        index.reserve(int(graphs.size()) + offeredCount - next);
        while (next < offeredCount) {
            if (stop())
                return false;
            const int end = qMin(offeredCount, next + SLICE);
            for (; next < end; ++next)
                keep(offered.at(next), offeredGraphs.at(next));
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
    // Every row is tested: the index and the offered rows have served. A
    // stop from here on leaves the kept rows for the next caller.
    index.clear();
    offered = QVector<QVector<double> >();
    offeredGraphs = QVector<int>();
    next = 0;
    // The slots: by graph number where the numbers lie close together, as
    // the tables number their graphs; else by rank among the numbers.
    const int n = int(graphs.size());
    std::vector<int> slotOf(size_t(n), 0);
    const auto least = std::min_element(graphs.begin(), graphs.end());
    const auto most = std::max_element(graphs.begin(), graphs.end());
    const qint64 span = n == 0 ? 0 : qint64(*most) - qint64(*least) + 1;
    if (span <= 4 * qint64(n) + 1024) {
        std::vector<int> slotOfGraph(size_t(span), -1);
        nbSlots = 0;
        for (int i = 0; i < n; ++i) {
            if ((i & (64 * SLICE - 1)) == 0 && stop())
                return false;
            int &slot = slotOfGraph[size_t(qint64(graphs[size_t(i)]) - *least)];
            if (slot < 0)
                slot = nbSlots++;
            slotOf[size_t(i)] = slot;
        }
    } else {
        std::vector<int> numbers(graphs);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        nbSlots = int(numbers.size());
        for (int i = 0; i < n; ++i) {
            if ((i & (64 * SLICE - 1)) == 0 && stop())
                return false;
            slotOf[size_t(i)] = int(std::lower_bound(numbers.begin(), numbers.end(), graphs[size_t(i)]) - numbers.begin());
        }
    }
    slotOfPoint.swap(slotOf);
    return true;
}

qint64 ConjecturePoints::peakBytes(qint64 rows, int columns)
{
    // While rows are tested: a kept row's values and graph number, its
    // index entry (its share of a table up to 3/4 full, twice that while the
    // table grows, and its chain link up to twice over), the offered rows'
    // entries. At the end, its slot and one for its graph.
    const qint64 values = 8 * qint64(qMax(0, columns)) + 4;
    const qint64 testing = values + 3 * 16 * 4 / 3 + 2 * 4 + 8 + 4;
    const qint64 ending = values + 4 + 4;
    return qMax<qint64>(0, rows) * qMax(testing, ending);
}
