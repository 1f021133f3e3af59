#include "graph/graph.h"
#include "graph/utils.h"
#include "graphfixtures.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
QString edgeText(const Graph &g)
{
    return GraphFixtures::describe(g);
}

// Three recorded edits on P3: A adds 0-2, B adds a vertex, C joins it to 0.
void editABC(Graph &g, QStringList &shown)
{
    GraphFixtures::load(g, "P3");
    g.addEdge(0, 2);
    g.commit();
    shown << edgeText(g);
    g.slot_addv();
    shown << edgeText(g);
    g.addEdge(3, 0);
    g.commit();
    shown << edgeText(g);
}
} // namespace

class TestGraphHistory : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(11); }
    void undoRedoWalk();
    void newEditAfterUndoTruncates();
    void emptyHistory();
    void arrivedGraphIsNoEntry();
    void undoReloadsBestAndSignals();
    void undoKeepsPositions();
    void entriesAreSmall();
};

void TestGraphHistory::undoRedoWalk()
{
    Graph g("graph", false);
    QStringList r;
    editABC(g, r);
    QCOMPARE(g.getHistorySize(), 3);
    QCOMPARE(g.getHistoryPos(), 2);
    const QStringList expected = {r[1], r[0], r[0], r[1], r[2], r[2]};
    QStringList got;
    for (int k = 0; k < 3; ++k) {
        g.slot_undo();
        got << edgeText(g);
    }
    for (int k = 0; k < 3; ++k) {
        g.slot_redo();
        got << edgeText(g);
    }
    QCOMPARE(got, expected);
    QCOMPARE(g.getHistoryPos(), 2);
}

void TestGraphHistory::newEditAfterUndoTruncates()
{
    Graph g("graph", false);
    QStringList r;
    editABC(g, r);
    g.slot_undo();
    g.slot_undo();
    QCOMPARE(edgeText(g), r[0]);
    g.remEdge(0, 1);
    g.commit();
    const QString d = edgeText(g);
    QCOMPARE(g.getHistorySize(), 2);
    QCOMPARE(g.getHistoryPos(), 1);
    g.slot_redo();
    QCOMPARE(edgeText(g), d);
    g.slot_undo();
    QCOMPARE(edgeText(g), r[0]);
}

void TestGraphHistory::emptyHistory()
{
    Graph g("graph", false);
    GraphFixtures::load(g, "C5");
    const QString before = edgeText(g);
    const int id = g.getID();
    QSignalSpy best(&g, &Graph::signal_best_graph_changed);
    g.slot_undo();
    g.slot_redo();
    QCOMPARE(edgeText(g), before);
    QCOMPARE(g.getID(), id);
    QCOMPARE(best.count(), 0);
    QCOMPARE(g.getHistoryPos(), -1);
    g.slot_addv();
    QCOMPARE(g.getHistorySize(), 1);
    QCOMPARE(g.getHistoryPos(), 0);
}

// A graph that arrives (read whole, as the Explorer and a search bring it)
// is no entry: the first edit after it cannot be undone, and undo
// goes back to the edit before it, made on the graph before.
void TestGraphHistory::arrivedGraphIsNoEntry()
{
    Graph g("graph", false);
    QStringList r;
    editABC(g, r);
    QVERIFY(g.loadqvn(QStringLiteral("5 1010011001"), true));
    const QString arrived = edgeText(g);
    g.remEdge(0, 1);
    g.commit();
    const QString d = edgeText(g);
    QCOMPARE(g.getHistorySize(), 4);
    g.slot_undo();
    QCOMPARE(edgeText(g), r[2]);
    QVERIFY(edgeText(g) != arrived);
    g.slot_redo();
    QCOMPARE(edgeText(g), d);
}

void TestGraphHistory::undoReloadsBestAndSignals()
{
    Graph g("graph", false);
    QStringList r;
    editABC(g, r);
    QSignalSpy best(&g, &Graph::signal_best_graph_changed);
    const int id = g.getID();
    g.slot_redo(); // already at the end: loads the same entry again
    QCOMPARE(best.count(), 1);
    QVERIFY(g.getID() != id);
    g.slot_undo();
    QCOMPARE(g.getBestNbNodes(), 4);
    QVERIFY(!g.bestEdge(0, 3));
    QCOMPARE(g.getBestID(), g.getID());
    QVERIFY(g.node(3).exists);
    QVERIFY(!g.node(4).exists);
}

void TestGraphHistory::undoKeepsPositions()
{
    Graph g("graph", false);
    QStringList r;
    editABC(g, r);
    g.setNodePosition(0, 42, -7);
    g.setNodePosition(3, 5, 6);
    g.slot_undo();
    g.slot_undo();
    QCOMPARE(g.node(0).x, 42.0);
    QCOMPARE(g.node(0).y, -7.0);
    QCOMPARE(g.node(3).x, 5.0);
    QCOMPARE(g.getNbNodes(), 3);
}

void TestGraphHistory::entriesAreSmall()
{
    // Ten thousand edits must stay far below 10 MB of history.
    Graph g("graph", false);
    GraphFixtures::load(g, "K5");
    for (int k = 0; k < 10000; ++k) {
        g.toggleEdge(0, 1);
        g.toggleEdge(1, 0);
        g.commit();
    }
    QCOMPARE(g.getHistorySize(), 10000);
    QVERIFY(qint64(sizeof(GraphSnapshot)) * g.getHistorySize() < 2 * 1024 * 1024);
    g.slot_undo();
    QCOMPARE(g.edge(0, 1), false); // entry 9998: 9999 toggles of an edge K5 had
}

QTEST_GUILESS_MAIN(TestGraphHistory)
#include "tst_graphhistory.moc"
