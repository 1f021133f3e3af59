#ifndef QVN_CONJECTUREPOINTS_H
#define QVN_CONJECTUREPOINTS_H

#include "conjecturepointindex.h"

#include <QVector>

#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

// The rows of a conjecture search, kept once for all its jobs. A row is left
// out when its length is not the number of columns or a value is no number
// (ConjectureEngine::usable). Each column has a scale, the least power of two
// at or above its largest magnitude, so that tolerances follow it.
// The points the jobs search are the usable rows, in table order, less each
// row that lies within 1e-6 of the scale of every column of a point kept
// before it; each point has its graph number and its graph's slot. Every
// usable row is still read back: a row with the very values of a row kept
// (a point or a near row) adds its graph to that row's graphs, any other near
// row is kept after the points. So the rows read back are the distinct rows
// of the table, and their graphs are all the graphs of the usable rows, with
// slots numbered in the order of the graph numbers.
// Rows given by add() and offer() are tested by complete(), in the first
// engine thread that needs them, a slice at a time: a stop loses nothing, the
// next caller goes on where it stopped. Once complete the rows never change,
// and every thread may read them.
class ConjecturePoints
{
public:
    explicit ConjecturePoints(int columns);
    ConjecturePoints(const ConjecturePoints &) = delete;
    ConjecturePoints &operator=(const ConjecturePoints &) = delete;

    // Before complete() is first called only: rows tested first, in the
    // order added.
    void add(const QVector<double> &values, int graph);
    // Tested by complete() after the rows added, in place of rows offered
    // before; before complete() is first called only.
    void offer(QVector<QVector<double> > rows, QVector<int> graphs);
    // True once every row is tested; false when stop() (asked every 1024 rows)
    // said to stop first. Throws std::bad_alloc when memory ran out here, in
    // this call or an earlier one.
    bool complete(const std::function<bool()> &stop);

    // Every value finite and none the undefined value 1e12, which an item in
    // error reports in place of a number.
    static bool usable(const QVector<double> &values);

    int columns() const { return width; }
    // The points kept so far.
    int size() const;

    // Read only once complete() has said true.
    const double *values() const { return flat.data(); }
    int graph(int point) const { return graphs[size_t(point)]; }
    int slot(int point) const { return slotOfPoint[size_t(point)]; }
    int slotCount() const { return int(slotGraphs.size()); }
    int graphOfSlot(int slot) const { return slotGraphs[size_t(slot)]; }
    // Column k's scale (a power of two).
    double scale(int column) const { return scales[size_t(column)]; }
    // The rows read back: the points, then the near rows kept.
    int rowCount() const { return size() + int(near.size() / size_t(qMax(1, width))); }
    const double *row(int r) const
    {
        return r < size() ? flat.data() + size_t(r) * size_t(width) : near.data() + size_t(r - size()) * size_t(width);
    }
    // The slots of the graphs with row r's values, each once.
    const int *slotsBegin(int r) const { return groupSlots.data() + groupStart[size_t(r)]; }
    const int *slotsEnd(int r) const { return groupSlots.data() + groupStart[size_t(r) + 1]; }

    // The most the points of `rows` table rows of `columns` hold at once, while
    // complete() works: the duplicate index, the kept rows and their values,
    // graph numbers and slots.
    static qint64 peakBytes(qint64 rows, int columns);

private:
    void findScales();
    void keep(const QVector<double> &values, int graph);
    bool finish(const std::function<bool()> &stop);
    bool numberSlots(const std::function<bool()> &stop);
    int slotOfGraph(int graph) const;

    mutable std::mutex mutex;
    const int width;
    bool done = false;
    bool broken = false;
    bool scaled = false;
    std::vector<double> scales;
    // The points' values row by row and graph numbers; the near rows' values,
    // and until complete each near row under a hash of its values.
    std::vector<double> flat;
    std::vector<int> graphs;
    std::vector<double> near;
    std::unordered_multimap<quint64, int> nearRows;
    // Until complete: per usable row, the row read back that holds its values
    // (a point, or -1 - k for near row k) and its graph; the index over the
    // points and the rows given, with the next one to test.
    std::vector<int> rowOfValues;
    std::vector<int> rowGraphs;
    ConjecturePointIndex index;
    QVector<QVector<double> > added;
    QVector<int> addedGraphs;
    QVector<QVector<double> > offered;
    QVector<int> offeredGraphs;
    int next = 0;
    // While the slots are numbered: each graph's, by its number less the
    // least one, or the graph numbers in order.
    int least = 0;
    std::vector<int> slotsByGraph;
    std::vector<int> sortedGraphs;
    // Once complete: the slots, and per row read back its graphs' slots.
    std::vector<int> slotOfPoint;
    std::vector<int> slotGraphs;
    std::vector<int> groupStart;
    std::vector<int> groupSlots;
    std::atomic<int> count {0};
};

#endif
