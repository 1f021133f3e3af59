#include "analysis/conjecturepoints.h"
#include "analysis/memorybudget.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <vector>

// The points every job of a search shares: filtered once, by whichever
// engine comes first, resumable after a stop, read by all.
class TestConjecturePoints : public QObject
{
    Q_OBJECT
private slots:
    void keepsDistinctUsableRowsWithTheirGraphs_data();
    void keepsDistinctUsableRowsWithTheirGraphs();
    void resumesAfterAStop_data();
    void resumesAfterAStop();
    void completedByManyThreadsAtOnce();
    void failedAllocationFailsEveryCaller();
};

namespace {
using Rows = QVector<QVector<double> >;

struct Kept {
    std::vector<double> values;
    QVector<int> graphs;
    QVector<int> slotOf;
    int slotCount = 0;
    std::vector<double> readBack;  // every row read back, the points first
    QVector<QVector<int> > groups; // the graphs of each, by slot
    bool operator==(const Kept &o) const
    {
        return values == o.values && graphs == o.graphs && slotOf == o.slotOf && slotCount == o.slotCount
            && readBack == o.readBack && groups == o.groups;
    }
};

Kept read(const ConjecturePoints &p)
{
    Kept k;
    k.values.assign(p.values(), p.values() + size_t(p.size()) * size_t(p.columns()));
    for (int i = 0; i < p.size(); ++i) {
        k.graphs.append(p.graph(i));
        k.slotOf.append(p.slot(i));
    }
    k.slotCount = p.slotCount();
    for (int r = 0; r < p.rowCount(); ++r) {
        k.readBack.insert(k.readBack.end(), p.row(r), p.row(r) + p.columns());
        QVector<int> graphs;
        for (const int *slot = p.slotsBegin(r); slot != p.slotsEnd(r); ++slot)
            graphs.append(p.graphOfSlot(*slot));
        k.groups.append(graphs);
    }
    return k;
}

// Vertex rows: a few rows per graph, many repeating an earlier one.
void vertexTable(int count, unsigned seed, Rows &rows, QVector<int> &graphs)
{
    std::mt19937 gen(seed);
    for (int r = 0; r < count; ++r) {
        rows.append({double(gen() % 40), double(gen() % 30), double(gen() % 5) / 4});
        graphs.append(r / 3);
    }
}

// Points offered the rows of such a table, not yet tested.
std::unique_ptr<ConjecturePoints> offeredVertexTable(int count, unsigned seed)
{
    Rows rows;
    QVector<int> graphs;
    vertexTable(count, seed, rows, graphs);
    auto points = std::make_unique<ConjecturePoints>(3);
    points->offer(rows, graphs);
    return points;
}

bool runsOutOfMemory(ConjecturePoints &points)
{
    try {
        points.complete([] { return false; });
    } catch (const std::bad_alloc &) {
        return true;
    }
    return false;
}
} // namespace

void TestConjecturePoints::keepsDistinctUsableRowsWithTheirGraphs_data()
{
    // The same table whatever the scale of its values: near rows are near
    // for the scale of their column.
    QTest::addColumn<double>("factor");
    QTest::newRow("values about 1") << 1.0;
    QTest::newRow("values about 1e-6") << 1e-6;
    QTest::newRow("values about 1e9") << 1e9;
    QTest::newRow("values about 1e-300") << 1e-300;
}

void TestConjecturePoints::keepsDistinctUsableRowsWithTheirGraphs()
{
    QFETCH(double, factor);
    const auto times = [factor](Rows rows) {
        for (QVector<double> &row : rows)
            for (double &v : row)
                if (v != 1e12)
                    v *= factor;
        return rows;
    };
    const auto flat = [&times](const QVector<double> &values) {
        const QVector<double> row = times({values}).at(0);
        return std::vector<double>(row.begin(), row.end());
    };
    ConjecturePoints p(2);
    p.add(times({{5, 5}}).at(0), 70);
    p.offer(times({{1, 2}, {1 + 1e-6, 2}, {1, 2, 3}, {qQNaN(), 1}, {3, 1e12}, {4, 4}, {5, 5 - 5e-7}, {6, 6}, {1, 2},
                   {1 + 1e-6, 2}, {5, 5 - 5e-7}, {6, 6 + 2e-5}}),
            {10, 11, 12, 13, 14, 10, 15, 16, 17, 17, 70, 18});
    QCOMPARE(p.size(), 0); // tested as the search starts, against the columns' scales
    QVERIFY(p.complete([] { return false; }));
    QCOMPARE(p.size(), 5);
    const Kept k = read(p);
    QCOMPARE(k.values, flat({5, 5, 1, 2, 4, 4, 6, 6, 6, 6 + 2e-5}));
    // Graph 10 came twice: one slot. Every graph of a usable row has one, in
    // the order of the graph numbers.
    QCOMPARE(k.graphs, (QVector<int> {70, 10, 10, 16, 18}));
    QCOMPARE(k.slotOf, (QVector<int> {6, 0, 0, 3, 5}));
    QCOMPARE(k.slotCount, 7);
    // Near rows are read back too; a row with the very values of another
    // adds its graph to that row's.
    QCOMPARE(k.readBack, flat({5, 5, 1, 2, 4, 4, 6, 6, 6, 6 + 2e-5, 1 + 1e-6, 2, 5, 5 - 5e-7}));
    QCOMPARE(k.groups, (QVector<QVector<int> > {{70}, {10, 17}, {10}, {16}, {18}, {11, 17}, {15, 70}}));
    QVERIFY(p.complete([] { return true; })); // complete once, complete for good
}

void TestConjecturePoints::resumesAfterAStop_data()
{
    QTest::addColumn<int>("slices"); // the slices tested before the stop
    QTest::newRow("before the first slice") << 0;
    QTest::newRow("after one slice") << 1;
    QTest::newRow("after three slices") << 3;
    QTest::newRow("after every slice, while the graphs get their slots") << 10;
}

void TestConjecturePoints::resumesAfterAStop()
{
    // The stop is asked at least every 1024 rows, and the next caller goes
    // on from where the last one stopped.
    QFETCH(int, slices);
    Rows rows;
    QVector<int> graphs;
    vertexTable(10 * 1024, 41, rows, graphs);
    ConjecturePoints once(3);
    once.offer(rows, graphs);
    QVERIFY(once.complete([] { return false; }));

    ConjecturePoints stopped(3);
    stopped.offer(rows, graphs);
    int asked = 0;
    QVERIFY(!stopped.complete([&] { return asked++ >= slices; }));
    ConjecturePoints upTo(3);
    upTo.offer(rows.mid(0, slices * 1024), graphs.mid(0, slices * 1024));
    QVERIFY(upTo.complete([] { return false; }));
    QCOMPARE(stopped.size(), upTo.size());
    QVERIFY(stopped.complete([] { return false; }));
    QVERIFY(read(stopped) == read(once));
    QVERIFY(once.size() < rows.size());
}

void TestConjecturePoints::completedByManyThreadsAtOnce()
{
    const std::unique_ptr<ConjecturePoints> alone = offeredVertexTable(20000, 42);
    QVERIFY(alone->complete([] { return false; }));
    const std::unique_ptr<ConjecturePoints> shared = offeredVertexTable(20000, 42);
    std::atomic<int> completed {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            if (shared->complete([] { return false; }))
                ++completed;
        });
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(completed.load(), 8);
    QVERIFY(read(*shared) == read(*alone));
}

void TestConjecturePoints::failedAllocationFailsEveryCaller()
{
    // Part way through, the index may be out of step with the rows kept.
    const std::unique_ptr<ConjecturePoints> points = offeredVertexTable(3000, 43);
    MemoryBudget::failAt(1500);
    const bool failed = runsOutOfMemory(*points);
    MemoryBudget::failAt(0);
    QVERIFY(failed);
    QVERIFY(runsOutOfMemory(*points));
}

QTEST_GUILESS_MAIN(TestConjecturePoints)
#include "tst_conjecturepoints.moc"
