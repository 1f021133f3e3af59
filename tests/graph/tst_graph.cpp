/*
 * Checks how a graph of at most 32 vertices behaves under editing, inversion, random filling,
 * copying and decoration. The tests build their own Graph, most often give it known edges through
 * GraphFixtures, act on it and compare edges, order and counter with hand-worked results. Many of
 * them rest on getID(), a change counter whose exact step per operation is part of what is tested,
 * refused calls included. Beside the current graph stands a published best one, which edits leave
 * alone until it is backed up or changed. The raw cells may differ between (i, j) and (j, i), so
 * several tests set one side alone and look at what edge(), getNbEdges() and snapshot() make of
 * it.
 */
#include "graph/graph.h"
#include "graph/utils.h"
#include "graphfixtures.h"
#include "hanglimit.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Edges of the current graph as "i-j" pairs with i < j, in order.
QStringList edgeList(const Graph &g)
{
    // Reads through edge(), so a pair with one of its two cells set is listed as well, whereas
    // getNbEdges() looks at the upper triangle alone.
    QStringList out;
    for (int i = 0; i < g.getNbNodes(); ++i)
        for (int j = i + 1; j < g.getNbNodes(); ++j)
            if (g.edge(i, j))
                out << QString("%1-%2").arg(i).arg(j);
    return out;
}

// Edges 0-1, 1-2, 2-3. Loading also publishes the path as the best graph, which the backup and
// clear tests rely on.
void makePath4(Graph &g)
{
    GraphFixtures::load(g, "P4");
}
} // namespace

class TestGraph : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and each data row, so the random draws are the
    // same whether a test runs alone or after others.
    void init() { qvn_srand(2024); }
    void newGraph();
    void addEdgeRefusals_data();
    void addEdgeRefusals();
    void remEdgeRules();
    void oneSidedCellReadsAsEdge();
    void addNodeRules();
    void addNodeClearsStaleCells();
    void remNodeLast();
    void remNodeOnEmptyGraph();
    void remNodeIndex_data();
    void remNodeIndex();
    void invertTwiceRestores();
    void invertGivesComplement();
    void getNbEdgesCountsUpperTriangle();
    void randomGraphCounter_data();
    void randomGraphCounter();
    void randomGraphClamps();
    void perturbKeepsOrMovesEdges();
    void perturbSmallGraphs();
    void copyIntoLarger();
    void copySelfIsNoop();
    void cloneIsIndependent();
    void bestBackupAndRestore();
    void changeBestEmits();
    void clearKeepsBestAndDiagonal();
    void snapshotIsConsistent();
    void snapshotReadsCellsBothWays();
    void decorations();
    void workerThreadGraph();
};

// A new graph is already published: best and current agree in order, ID and cells. All 32 vertex
// slots carry a name from the start, and the 22 beyond the order have a position but neither exist
// nor show.
void TestGraph::newGraph()
{
    Graph g("graph", false);
    QCOMPARE(g.getNbNodes(), 10);
    QCOMPARE(g.getBestNbNodes(), 10);
    QCOMPARE(g.getBestID(), g.getID());
    QCOMPARE(g.getShownID(), g.getBestID());
    QCOMPARE(g.getName(), QString("graph"));
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            QCOMPARE(g.edge(i, j), g.bestEdge(i, j));
    for (int i = 0; i < 32; ++i) {
        QCOMPARE(g.node(i).name, QString("Node %1").arg(i + 1));
        QCOMPARE(g.node(i).exists, i < 10);
        QCOMPARE(g.node(i).visible, i < 10);
        if (i >= 10) {
            QVERIFY(g.node(i).x >= 0.0 && g.node(i).x <= 199.9);
            QVERIFY(g.node(i).y >= 0.0 && g.node(i).y <= 199.9);
        }
    }
    QVERIFY(!g.edge(0, 10));
    QVERIFY(!g.isViolated());
}

void TestGraph::addEdgeRefusals_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("loop") << 3 << 3 << false;
    QTest::newRow("negative") << -1 << 2 << false;
    QTest::newRow("at order") << 1 << 10 << false;
    QTest::newRow("beyond 32") << 1 << 40 << false;
    QTest::newRow("valid") << 1 << 2 << true;
    QTest::newRow("valid reversed") << 9 << 0 << true;
}

// The counter moves by one for refused pairs too. Out-of-range pairs also go to edge() here, so it
// has to accept -1 and 40.
void TestGraph::addEdgeRefusals()
{
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(bool, accepted);
    Graph g("g", false);
    const int id = g.getID();
    const int edges = g.getNbEdges();
    // The new graph may already hold the edge; adding it again is accepted but must not raise the
    // edge count.
    const bool had = g.edge(i, j);
    QCOMPARE(g.addEdge(i, j), accepted);
    QCOMPARE(g.getID(), id + 1);
    if (accepted) {
        QVERIFY(g.edge(i, j));
        QVERIFY(g.edge(j, i));
        QCOMPARE(g.getNbEdges(), edges + (had ? 0 : 1));
    } else {
        QCOMPARE(g.getNbEdges(), edges);
    }
}

// The counter follows the 32 slots, not the order: at order 5, removing (0, 31) finds nothing yet
// costs one step, while (0, 32) and (-1, 3) cost none.
void TestGraph::remEdgeRules()
{
    Graph g("g", false);
    GraphFixtures::set(g, 5, {{0, 1}});
    int id = g.getID();
    QCOMPARE(g.remEdge(0, 31), false);
    QCOMPARE(g.getID(), id + 1);
    id = g.getID();
    QCOMPARE(g.remEdge(0, 32), false);
    QCOMPARE(g.getID(), id);
    QCOMPARE(g.remEdge(-1, 3), false);
    QCOMPARE(g.getID(), id);
    QCOMPARE(g.remEdge(1, 0), true);
    QCOMPARE(g.getID(), id + 1);
    QVERIFY(!g.edge(0, 1));
    QCOMPARE(g.remEdge(1, 0), false);
}

// toggleEdge() flips one cell and leaves the counter alone. With (2, 1) set, edge() is true both
// ways but the count is 0; setting (1, 2) makes it 1. remEdge() has to clear both cells, or the
// edge would still be read from the other side.
void TestGraph::oneSidedCellReadsAsEdge()
{
    Graph g("g", false);
    GraphFixtures::set(g, 4, {});
    const int id = g.getID();
    g.toggleEdge(2, 1);
    QCOMPARE(g.getID(), id);
    QVERIFY(g.edge(1, 2));
    QVERIFY(g.edge(2, 1));
    QCOMPARE(g.getNbEdges(), 0); // only the upper triangle is counted
    g.toggleEdge(40, 1);          // ignored
    g.toggleEdge(1, 2);
    QCOMPARE(g.getNbEdges(), 1);
    QCOMPARE(g.remEdge(1, 2), true);
    QVERIFY(!g.edge(1, 2));
}

void TestGraph::addNodeRules()
{
    Graph g("g", false);
    GraphFixtures::set(g, 32, {});
    int id = g.getID();
    QCOMPARE(g.addNode(), false);
    QCOMPARE(g.getNbNodes(), 32);
    QCOMPARE(g.getID(), id);

    // Frees one slot. The counter is read again afterwards because remNode() moves it.
    g.remNode();
    // A new vertex is placed at the last mouse position, with z at 0.
    g.setLastMousePos(QPointF(12.5, -3));
    id = g.getID();
    QCOMPARE(g.addNode(), true);
    QCOMPARE(g.getNbNodes(), 32);
    QCOMPARE(g.getID(), id + 1);
    QCOMPARE(g.node(31).x, 12.5);
    QCOMPARE(g.node(31).y, -3.0);
    QCOMPARE(g.node(31).z, 0.0);
    QVERIFY(g.node(31).exists);
}

void TestGraph::addNodeClearsStaleCells()
{
    Graph g("g", false);
    GraphFixtures::set(g, 5, {{0, 4}, {3, 4}});
    g.toggleEdge(4, 4);
    QCOMPARE(g.remNode(), true);
    // A loader may leave cells behind the order; simulate one with toggles.
    g.toggleEdge(4, 1);
    // Both cells of pair 1-4 are now set while the order is 4. Unless addNode() clears the row and
    // the column, vertex 4 would come back joined to 1.
    g.toggleEdge(1, 4);
    QCOMPARE(g.addNode(), true);
    QCOMPARE(g.getNbNodes(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!g.edge(i, 4));
}

void TestGraph::remNodeLast()
{
    Graph g("g", false);
    GraphFixtures::set(g, 4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}});
    const int id = g.getID();
    QCOMPARE(g.remNode(), true);
    QCOMPARE(g.getNbNodes(), 3);
    // One step for the vertex and one for each of the 3 others, joined or not: vertex 3 had just
    // two edges here, yet the counter moves by 4.
    QCOMPARE(g.getID(), id + 1 + 3);
    QCOMPARE(edgeList(g), QStringList({"0-1", "1-2"}));
    QVERIFY(!g.node(3).exists);
    // The removed vertex's edges are gone when it comes back.
    g.addNode();
    QCOMPARE(edgeList(g), QStringList({"0-1", "1-2"}));
}

void TestGraph::remNodeOnEmptyGraph()
{
    Graph g("g", false);
    g.clear();
    const int id = g.getID();
    QCOMPARE(g.remNode(), false);
    QCOMPARE(g.getNbNodes(), 0);
    QCOMPARE(g.getID(), id);
}

void TestGraph::remNodeIndex_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("edges");
    // Path 0-1-2-3: the last vertex takes the removed number.
    QTest::newRow("first") << 0 << true << QStringList({"0-2", "1-2"});
    // With 1 gone, 3 is renumbered 1: edge 2-3 becomes 1-2, and 0 loses its one neighbour.
    QTest::newRow("middle") << 1 << true << QStringList({"1-2"});
    QTest::newRow("last") << 3 << true << QStringList({"0-1", "1-2"});
    QTest::newRow("negative") << -1 << false << QStringList({"0-1", "1-2", "2-3"});
    QTest::newRow("at order") << 4 << false << QStringList({"0-1", "1-2", "2-3"});
}

void TestGraph::remNodeIndex()
{
    QFETCH(int, removed);
    QFETCH(bool, result);
    QFETCH(QStringList, edges);
    Graph g("g", false);
    makePath4(g);
    const int id = g.getID();
    QCOMPARE(g.remNode(removed), result);
    QCOMPARE(edgeList(g), edges);
    if (result) {
        QCOMPARE(g.getNbNodes(), 3);
        // The cost is the same whichever vertex goes; the renumbering adds no steps of its own.
        QCOMPARE(g.getID(), id + 1 + 3);
        QVERIFY(!g.node(3).exists);
    } else {
        QCOMPARE(g.getNbNodes(), 4);
        QCOMPARE(g.getID(), id);
    }
}

void TestGraph::invertTwiceRestores()
{
    Graph g("g", false);
    g.randomGraph(13);
    // A pair whose cells agreed now has them different, so the round trip also covers cells that
    // disagree.
    g.toggleEdge(2, 7); // one-sided cell
    const GraphSnapshot before = g.snapshot();
    const int id = g.getID();
    g.invert();
    // Inverting changes the edges without moving the counter, so an equal ID alone does not show
    // that the edges are the same.
    QCOMPARE(g.getID(), id);
    g.invert();
    QCOMPARE(g.getID(), id);
    const GraphSnapshot after = g.snapshot();
    QCOMPARE(after.n, before.n);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(after.rows[i], before.rows[i]);
}

void TestGraph::invertGivesComplement()
{
    Graph g("g", false);
    makePath4(g);
    g.invert();
    // The path holds 3 of the 6 pairs; the complement is the other 3.
    QCOMPARE(edgeList(g), QStringList({"0-2", "0-3", "1-3"}));
    QCOMPARE(g.getNbEdges(), 3);
}

void TestGraph::getNbEdgesCountsUpperTriangle()
{
    Graph g("g", false);
    GraphFixtures::load(g, "K32");
    // 32 * 31 / 2, each pair counted once.
    QCOMPARE(g.getNbEdges(), 496);
    GraphFixtures::load(g, "Petersen");
    QCOMPARE(g.getNbEdges(), 15);
    GraphFixtures::load(g, "empty0");
    QCOMPARE(g.getNbEdges(), 0);
}

void TestGraph::randomGraphCounter_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("10") << 10;
    QTest::newRow("32") << 32;
}

// The step depends on k alone, not on which edges are drawn: for k = 10 it is 496 + 10 + 45 = 551,
// for k = 0 just the 496 of the clear.
void TestGraph::randomGraphCounter()
{
    QFETCH(int, k);
    Graph g("g", false);
    const int id = g.getID();
    g.randomGraph(k);
    // 496 for the clear, k for the added vertices (from 0), one per pair.
    QCOMPARE(g.getID(), id + 496 + k + k * (k - 1) / 2);
    QCOMPARE(g.getNbNodes(), k);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(g.node(i).exists, i < k);
}

void TestGraph::randomGraphClamps()
{
    Graph g("g", false);
    g.randomGraph(40);
    QCOMPARE(g.getNbNodes(), 32);
    g.randomGraph(-3);
    QCOMPARE(g.getNbNodes(), 0);

    // Each pair is an edge with probability 1/2.
    qvn_srand(9);
    long total = 0;
    for (int r = 0; r < 200; ++r) {
        g.randomGraph(32);
        total += g.getNbEdges();
    }
    const double mean = double(total) / 200.0;
    // The expected mean is 496 / 2 = 248. One graph's count has a standard deviation of sqrt(496 /
    // 4), about 11.1, and the mean of 200 about 0.79, so a margin of 5 is over six deviations.
    QVERIFY2(qAbs(mean - 248.0) < 5.0, qPrintable(QString::number(mean)));
}

void TestGraph::perturbKeepsOrMovesEdges()
{
    Graph g("g", false);
    for (int round = 0; round < 200; ++round) {
        g.randomGraph(12);
        const int edges = g.getNbEdges();
        const int id = g.getID();
        g.perturb(5);
        // A move costs two steps, one for the removal and one for the addition, so moved / 2 is
        // the number of moves, at most the 5 asked for. A move loses an edge when the pair it adds
        // is already joined, hence the lower limit below.
        const int moved = (g.getID() - id);
        QCOMPARE(moved % 2, 0);
        QVERIFY(moved <= 10);
        QVERIFY(g.getNbEdges() <= edges);
        QVERIFY(g.getNbEdges() >= edges - moved / 2);
        QCOMPARE(g.getNbNodes(), 12);
    }
    // On an edgeless graph nothing ever moves.
    GraphFixtures::set(g, 8, {});
    const int id = g.getID();
    g.perturb(50);
    QCOMPARE(g.getID(), id);
    QCOMPARE(g.getNbEdges(), 0);
    // On a complete graph every move removes one edge and re-adds an existing one.
    GraphFixtures::load(g, "K6");
    g.perturb(1);
    QCOMPARE(g.getNbEdges(), 14);
}

// With 0 or 1 vertices there is no pair to draw, so perturb() has to return at once with the
// counter unchanged.
void TestGraph::perturbSmallGraphs()
{
    Graph g("g", false);
    for (int n : {0, 1}) {
        GraphFixtures::set(g, n, {});
        const int id = g.getID();
        g.perturb(10);
        QCOMPARE(g.getID(), id);
        QCOMPARE(g.getNbNodes(), n);
    }
    GraphFixtures::set(g, 2, {{0, 1}});
    g.perturb(3); // the only move removes and re-adds the one edge
    QCOMPARE(g.getNbEdges(), 1);
}

// Copying costs one step and takes over the order, here 5 + 2 = 7, isolated vertices included.
// Slot 15 still says it exists although it is beyond the new order, so exists cannot stand in for
// the order after a copy.
void TestGraph::copyIntoLarger()
{
    Graph small("s", false), big("b", false);
    GraphFixtures::load(small, "C5");
    small.addNode();
    small.addNode();
    small.addEdge(5, 6);
    big.randomGraph(20);
    const GraphSnapshot bestBefore = big.bestSnapshot();
    const int id = big.getID();
    big.copy(&small);
    QCOMPARE(big.getNbNodes(), 7);
    QCOMPARE(big.getID(), id + 1);
    QCOMPARE(edgeList(big), edgeList(small));
    // Neither the best graph nor the existence flags move.
    QCOMPARE(big.bestSnapshot().n, bestBefore.n);
    QVERIFY(big.node(15).exists);
}

// Copying from itself or from null leaves edges and counter as they were.
void TestGraph::copySelfIsNoop()
{
    Graph g("g", false);
    const int id = g.getID();
    const QStringList e = edgeList(g);
    g.copy(&g);
    g.copy(nullptr);
    QCOMPARE(g.getID(), id);
    QCOMPARE(edgeList(g), e);
}

// The clone has cells of its own, and the caller owns and deletes it.
void TestGraph::cloneIsIndependent()
{
    Graph g("g", false);
    GraphFixtures::load(g, "Petersen");
    Graph *c = g.clone();
    QCOMPARE(c->getName(), QString("Clone"));
    QVERIFY(!c->isDisplayed());
    QCOMPARE(edgeList(*c), edgeList(g));
    c->remEdge(0, 1);
    QVERIFY(g.edge(0, 1));
    delete c;
}

void TestGraph::bestBackupAndRestore()
{
    Graph g("g", false);
    makePath4(g);
    const int published = g.getBestID();
    QCOMPARE(published, g.getID());
    g.addEdge(0, 3);
    g.addNode();
    g.remEdge(1, 2);
    QVERIFY(g.getID() != published);
    QVERIFY(!g.bestEdge(0, 3));
    // Restoring also sets the counter back to the published ID, so IDs do not just grow, and
    // vertex 4, added since, stops existing.
    g.best_restore();
    QCOMPARE(g.getID(), published);
    QCOMPARE(g.getNbNodes(), 4);
    QCOMPARE(edgeList(g), QStringList({"0-1", "1-2", "2-3"}));
    QVERIFY(!g.node(4).exists);

    g.addEdge(0, 2);
    g.best_backup();
    QVERIFY(g.bestEdge(0, 2));
    QVERIFY(g.bestEdge(2, 0));
    QCOMPARE(g.getBestID(), g.getID());
}

void TestGraph::changeBestEmits()
{
    Graph g("g", false);
    QSignalSpy spy(&g, &Graph::signal_best_graph_changed);
    const int id = g.getID();
    g.addEdge(0, 1);
    g.changeBest();
    QCOMPARE(spy.count(), 1);
    // One step from addEdge() and one from changeBest(), which publishes the current graph under
    // the new ID.
    QCOMPARE(g.getID(), id + 2);
    QCOMPARE(g.getBestID(), g.getID());
    QVERIFY(g.bestEdge(0, 1));
}

void TestGraph::clearKeepsBestAndDiagonal()
{
    Graph g("g", false);
    makePath4(g);
    g.invert(); // sets the diagonal of the first 4 rows
    g.invert();
    g.toggleEdge(2, 2);
    const int id = g.getID();
    g.clear();
    // One step per pair of the 32 slots, whatever the order was.
    QCOMPARE(g.getID(), id + 496);
    QCOMPARE(g.getNbNodes(), 0);
    // A snapshot holds neighbour sets, never the raw cells: nothing of the
    // kept diagonal shows.
    QCOMPARE(g.snapshot().rows[2], 0u);
    QCOMPARE(g.getBestNbNodes(), 4);
    QVERIFY(g.bestEdge(0, 1));
    for (int i = 0; i < 32; ++i)
        QVERIFY(!g.node(i).exists);
}

void TestGraph::snapshotIsConsistent()
{
    Graph g("g", false);
    GraphFixtures::load(g, "K1,3");
    const GraphSnapshot s = g.snapshot();
    QCOMPARE(s.n, 4);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            QCOMPARE(s.edge(i, j), g.edge(i, j));
    // Bit j of a row stands for neighbour j: the star's centre 0 has 1, 2 and 3, so 0b1110, and
    // leaf 3 has bit 0. A vertex beyond the order has an empty set.
    QCOMPARE(s.neighbours(0), 0xEu);
    QCOMPARE(s.neighbours(3), 0x1u);
    QCOMPARE(s.neighbours(7), 0u);
}

void TestGraph::snapshotReadsCellsBothWays()
{
    // Raw cells set in one direction only, flipped diagonals and cells beyond
    // the order: the snapshot's rows are the symmetric neighbour sets that
    // edge() reads, at every order up to 32.
    for (int n : {0, 1, 2, 5, 31, 32}) {
        Graph g("g", false);
        g.clear();
        for (int v = 0; v < n; ++v)
            g.addNode();
        for (int k = 0; k < 3 * n; ++k) {
            // i and j may be equal, which flips a diagonal cell; edge() and the snapshot must
            // agree on leaving it out. For n = 0 the loop does not run, so no number is drawn from
            // an empty range.
            const int i = qvn_rand(n), j = qvn_rand(n);
            g.toggleEdge(i, j);
        }
        g.invert();
        const GraphSnapshot s = g.snapshot();
        QCOMPARE(s.n, n);
        for (int i = 0; i < 32; ++i) {
            quint32 expected = 0;
            for (int j = 0; j < 32; ++j)
                if (g.edge(i, j))
                    expected |= 1u << j;
            QCOMPARE(s.rows[i], expected);
            QCOMPARE(s.neighbours(i), expected);
            QCOMPARE(s.degree(i), qPopulationCount(expected));
        }
    }
}

void TestGraph::decorations()
{
    Graph g("g", false);
    QSignalSpy shown(&g, &Graph::signal_display_changed);

    // Longer than the 32 slots on purpose; the surplus entries have no vertex to go to.
    QVector<double> colours(40, 3.0);
    colours[0] = 2.9;
    colours[1] = -2.9;
    colours[2] = qQNaN();
    colours[3] = 1e12 + 5;
    g.setColors(colours);
    // Fractions are cut towards zero, NaN gives 0, and a value far beyond the range of int still
    // gives a defined index.
    QCOMPARE(g.node(0).colorIndex, 2);
    QCOMPARE(g.node(1).colorIndex, -2);
    QCOMPARE(g.node(2).colorIndex, 0);
    QCOMPARE(g.node(3).colorIndex, 5);
    QCOMPARE(g.node(31).colorIndex, 3);
    // Vertices without a value in the list fall back to 0.
    g.setColors({});
    QCOMPARE(g.node(31).colorIndex, 0);

    // Values below 1e-6 in size are shown as 0, while 1e-6 itself is kept; the rest have six
    // significant digits.
    g.setLabels({5e-7, 1e-6, 123456789, -0.5});
    QCOMPARE(g.node(0).label, QString("0"));
    QCOMPARE(g.node(1).label, QString("1e-06"));
    QCOMPARE(g.node(2).label, QString("1.23457e+08"));
    QCOMPARE(g.node(3).label, QString("-0.5"));
    g.setLabels({});
    QCOMPARE(g.node(2).label, QString());

    makePath4(g);
    QVector<QVector<double> > m(4, QVector<double>(4, 0.9999995));
    // Set in the lower triangle alone. Both (2, 1) and (1, 2) are expected to show this entry, not
    // the 0.9999995 at m[1][2]. Unlike a vertex label, an edge label turns 1e-6 into 0.
    m[2][1] = 1e-6;
    m[3][2] = 0.999999;
    g.setELabels(m, true);
    g.setEHilight(m, true);
    QCOMPARE(g.edgeData(1, 0).label, QString("1"));
    QCOMPARE(g.edgeData(2, 1).label, QString("0"));
    QCOMPARE(g.edgeData(1, 2).label, QString("0"));
    QCOMPARE(g.edgeData(2, 0).label, QString()); // not an edge: untouched
    QVERIFY(g.edgeData(1, 0).hilighted);
    // 0.999999 is not enough for a highlight, while 0.9999995 is.
    QVERIFY(!g.edgeData(3, 2).hilighted);
    g.setELabels(m, false);
    QCOMPARE(g.edgeData(1, 0).label, QString());

    const int before = shown.count();
    g.setViolated(true);
    g.setViolated(true);
    // Setting the same state twice signals once.
    QCOMPARE(shown.count(), before + 1);
    QVERIFY(g.isViolated());
    g.setViolated(false);
    QVERIFY(!g.isViolated());
}

void TestGraph::workerThreadGraph()
{
    int order = -1, edges = -1;
    bool sameAfterRestore = false;
    QThread *t = QThread::create([&] {
        // The graph is created, used and destroyed inside the worker thread. The results go out by
        // reference and are read after wait() has returned, so they need no lock.
        Graph g("g", false);
        g.randomGraph(20);
        g.best_backup();
        edges = g.getNbEdges();
        g.perturb(30);
        g.best_restore();
        sameAfterRestore = g.getNbEdges() == edges;
        order = g.getNbNodes();
    });
    t->start();
    QVERIFY(t->wait(HangLimit::ms));
    delete t;
    QCOMPARE(order, 20);
    QVERIFY(sameAfterRestore);
}

QTEST_GUILESS_MAIN(TestGraph)
#include "tst_graph.moc"
