#include "graph/graph.h"
#include "graph/layoutrun.h"
#include "graph/mds.h"
#include "graph/utils.h"
#include "graphfixtures.h"
#include "hanglimit.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
struct Positions {
    QVector<double> xyz;
    explicit Positions(const Graph &g)
    {
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            xyz << g.node(i).x << g.node(i).y << g.node(i).z;
    }
    bool operator==(const Positions &o) const { return xyz == o.xyz; }
};

void mark(Graph &g)
{
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        g.setNodePosition(i, 1000 + i, 2000 + i, 3000 + i);
}
} // namespace

// Place's layout in slices: the positions it writes are the layout's, and
// it writes none once the graph it lays out is no longer the one drawn.
class TestLayoutRun : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(21); }
    void slicesAsWhole_data();
    void slicesAsWhole();
    void droppedWhenTheGraphChanges_data();
    void droppedWhenTheGraphChanges();
    void restartDropsTheFirst();
};

void TestLayoutRun::slicesAsWhole_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("dim");
    QTest::addColumn<int>("sliceWork");
    QTest::newRow("P20, 50 units a slice") << "P20" << 2 << 50;
    QTest::newRow("Petersen in 3D, by the clock") << "Petersen" << 3 << 0;
    QTest::newRow("E32, no edge: a circle at once") << "E32" << 2 << 1;
}

// From the same seed a layout in slices ends where the layout at once does,
// in as many slices as its work takes; nothing is written before the end.
void TestLayoutRun::slicesAsWhole()
{
    QFETCH(QString, graph);
    QFETCH(int, dim);
    QFETCH(int, sliceWork);
    Graph whole("whole", false), sliced("sliced", false);
    for (Graph *g : {&whole, &sliced}) {
        GraphFixtures::load(*g, graph);
        mark(*g);
    }
    qvn_srand(5);
    MDS once(&whole, 100, dim);
    QVERIFY(once.wasLaidOut());

    qvn_srand(5);
    auto *run = new LayoutRun(&sliced);
    run->setSliceWork(sliceWork);
    QSignalSpy ended(run, &LayoutRun::signal_ended);
    const Positions before(sliced);
    run->start(100, dim);
    // An edgeless graph goes on its circle at once; another is laid out by
    // the slices to come.
    if (graph == "E32") {
        QCOMPARE(ended.count(), 1);
    } else if (sliceWork > 0) {
        QVERIFY(run->isRunning());
        QVERIFY(Positions(sliced) == before);
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, HangLimit::ms);
    QCOMPARE(ended.first().first().toBool(), true);
    QVERIFY(!run->isRunning());
    QVERIFY(Positions(sliced) == Positions(whole));
}

void TestLayoutRun::droppedWhenTheGraphChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another graph drawn") << "load";
    QTest::newRow("a vertex added, not yet drawn") << "add vertex";
    QTest::newRow("cancelled") << "cancel";
}

// Between two slices the board's graph changes: the layout ends unplaced and
// its positions, made for the old graph, are never written.
void TestLayoutRun::droppedWhenTheGraphChanges()
{
    QFETCH(QString, change);
    Graph g("g", false);
    GraphFixtures::load(g, "P20");
    mark(g);
    auto *run = new LayoutRun(&g);
    run->setSliceWork(1);
    QSignalSpy ended(run, &LayoutRun::signal_ended);
    run->start(100, 2);
    QVERIFY(run->isRunning());
    if (change == "load") {
        GraphFixtures::load(g, "C20");
        mark(g);
    } else if (change == "add vertex") {
        g.addNode();
        mark(g);
    } else {
        run->cancel();
    }
    const Positions changed(g);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, HangLimit::ms);
    QCOMPARE(ended.first().first().toBool(), false);
    QVERIFY(!run->isRunning());
    QVERIFY(Positions(g) == changed);
    // Nothing more comes.
    QTest::qWait(50);
    QCOMPARE(ended.count(), 1);
    QVERIFY(Positions(g) == changed);
}

// A second Place while the first runs drops the first and lays the graph out
// afresh.
void TestLayoutRun::restartDropsTheFirst()
{
    Graph g("g", false);
    GraphFixtures::load(g, "P12");
    mark(g);
    auto *run = new LayoutRun(&g);
    run->setSliceWork(1);
    QSignalSpy ended(run, &LayoutRun::signal_ended);
    run->start(100, 2);
    run->setSliceWork(0);
    run->start(100, 3);
    QCOMPARE(ended.count() >= 1, true);
    QCOMPARE(ended.first().first().toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, HangLimit::ms);
    QCOMPARE(ended.at(1).first().toBool(), true);
    bool flat = true;
    for (int i = 0; i < g.getNbNodes(); ++i)
        flat = flat && g.node(i).z == 0.0;
    QVERIFY(!flat);
}

QTEST_GUILESS_MAIN(TestLayoutRun)
#include "tst_layoutrun.moc"
