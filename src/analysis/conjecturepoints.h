#ifndef QVN_CONJECTUREPOINTS_H
#define QVN_CONJECTUREPOINTS_H

#include "conjecturepointindex.h"

#include <QVector>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The data points of a conjecture search, kept once for all its jobs: the
// distinct usable rows of the table, in table order, each with its graph
// number and its graph's slot (graphs numbered densely as they are met). A
// row is dropped, with its graph number, when its length is not the number of
// columns, a value is no number (ConjectureEngine::usable), or a kept row lies
// within 1e-6 of it in every column. Rows given by add() are tested at once;
// rows offered together are tested by complete(), in the first engine thread
// that needs them, a slice at a time: a stop loses nothing, the next caller
// goes on where it stopped. Once complete the points never change, and every
// thread may read them.
class ConjecturePoints
{
public:
    explicit ConjecturePoints(int columns);
    ConjecturePoints(const ConjecturePoints &) = delete;
    ConjecturePoints &operator=(const ConjecturePoints &) = delete;

    // Before complete() only.
    void add(const QVector<double> &values, int graph);
    // Tested by complete() after the rows added, in place of rows offered before.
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
    int slotCount() const { return nbSlots; }

    // The most the points of `rows` table rows of `columns` hold at once, while
    // complete() works: the duplicate index, the kept rows and their values,
    // graph numbers and slots.
    static qint64 peakBytes(qint64 rows, int columns);

private:
    void keep(const QVector<double> &values, int graph);
    bool finish(const std::function<bool()> &stop);

    mutable std::mutex mutex;
    const int width;
    bool done = false;
    bool broken = false;
    // The kept rows' values row by row and graph numbers; until complete,
    // the index over them and the rows offered, with the next one to test;
    // once complete, the slots.
    std::vector<double> flat;
    std::vector<int> graphs;
    ConjecturePointIndex index;
    QVector<QVector<double> > offered;
    QVector<int> offeredGraphs;
    int next = 0;
    std::vector<int> slotOfPoint;
    int nbSlots = 0;
    std::atomic<int> count {0};
};

#endif
