/*
 * Checks the rules of the Calculus base class through two small items, CountingItem and
 * SumOperator, which count how often they really recompute. A computation needs a graph and either
 * force or a crucial item, is then skipped until the graph changes, and takes over errors from its
 * arguments. bestBackup() computes if needed and passes the result to the dialog, directly on the
 * GUI thread and through the event queue from another. The tests compute arguments before the
 * items that use them, because an item reads its arguments as they stand.
 */
#include "graph/graph.h"
#include "graph/utils.h"
#include "graphfixtures.h"
#include "hanglimit.h"
#include "itemkit.h"
#include "items/calculusdisplay.h"
#include "items/link.h"

#include <QGraphicsScene>
#include <QThread>
#include <QtTest>

#include <memory>

using ItemKit::Matrix;

namespace {
// An item of any kind string, for identifiers.
class KindItem : public CountingItem
{
public:
    // Sets only the inherited type, which getID() uses as the first part of the identifier.
    explicit KindItem(const QString &kind) { type = kind; }
};
} // namespace

class TestCalculus : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(77); }
    void notCrucialNotForcedDoesNothing();
    void noGraphSetsError();
    void cacheHoldsAcrossForcedComputes();
    void crucialComputesWithoutForce();
    void updateCrucialMarksDirectArguments();
    void argumentErrorGivesEmptyValue();
    void argumentErrorTravelsDownAChain();
    void variadicArgumentErrorIsSeen();
    void complementMatchesComplementGraph_data();
    void complementMatchesComplementGraph();
    void getValueReadsRowOrColumn();
    void firstColumnAndRow();
    void identifiers_data();
    void identifiers();
    void isLinkedOutsideSlots();
    void bestBackupWithoutDialog();
    void bestBackupHandsValueToDialog();
    void bestBackupRepaintsBoardItem();
    void optionsFollowTheDialog();
    void headlessItemsInAWorkerThread();
    void bestBackupFromWorkerReachesDialogQueued();
};

void TestCalculus::notCrucialNotForcedDoesNothing()
{
    // The first call leaves an error behind on purpose. The second one, neither forced nor
    // crucial, returns true without computing, so the result does not say that there is a new
    // value: the counter stays 0 and the old error remains even though a graph is now set.
    CountingItem item;
    QVERIFY(!item.compute(true)); // no graph: error
    QVERIFY(item.getError());
    auto g = ItemKit::makeGraph("P4");
    item.setGraph(g.get());
    QVERIFY(item.compute(false));
    QCOMPARE(item.recomputes, 0);
    QVERIFY(item.getError());
    QCOMPARE(item.getNbRows(), 0);
}

void TestCalculus::noGraphSetsError()
{
    // A new item is not in error; the error comes from trying to compute without a graph. Being
    // crucial does not get round that any more than force does.
    CountingItem item;
    QVERIFY(!item.getError());
    QCOMPARE(item.compute(true), false);
    QVERIFY(item.getError());
    QCOMPARE(item.recomputes, 0);
    item.set_crucial(true);
    QCOMPARE(item.compute(false), false);
}

void TestCalculus::cacheHoldsAcrossForcedComputes()
{
    // A failed computation is cached like a successful one. The second forced call returns false
    // and the counter stays at 1, although the first ended in error.
    auto g = ItemKit::makeGraph("P4");
    CountingItem item;
    item.failWith = "Broken";
    item.setGraph(g.get());
    QCOMPARE(item.compute(true), true);
    QCOMPARE(item.compute(true), false);
    QCOMPARE(item.recomputes, 1);
    // The error found by the first computation stays, so a backup shows it.
    QVERIFY(item.getError());
    item.bestBackup();
    QVERIFY(item.getShownError());
    QCOMPARE(item.recomputes, 1);
    QVERIFY2(ItemKit::checkErrorState(item, "Broken").isEmpty(), qPrintable(ItemKit::checkErrorState(item, "Broken")));

    // A change of the graph lets the next computation through.
    item.failWith.clear();
    // Joins the ends of P4, so the 3 edges become 4, and marks the graph as changed. The
    // recomputation also clears the error of the earlier one.
    g->addEdge(0, 3);
    QCOMPARE(item.compute(true), true);
    QCOMPARE(item.recomputes, 2);
    QVERIFY(!item.getError());
    QCOMPARE(item.getValue(1), 4.0);
}

void TestCalculus::crucialComputesWithoutForce()
{
    // Being crucial replaces force: compute(false) does the work and counts the 6 edges of K4.
    auto g = ItemKit::makeGraph("K4");
    CountingItem item;
    item.setGraph(g.get());
    item.set_crucial(true);
    QCOMPARE(item.compute(false), true);
    QCOMPARE(item.recomputes, 1);
    QCOMPARE(item.getValue(1), 6.0);
}

void TestCalculus::updateCrucialMarksDirectArguments()
{
    // The items form a small tree: a feeds first, while first and b feed top. The mark moves down
    // one level per call, so a whole tree is marked by calling update_crucial() on each item from
    // the top down.
    CountingItem a, b;
    SumOperator first(false, 1), top(false, 2);
    QVERIFY(ItemKit::link(&a, &first, 1));
    QVERIFY(ItemKit::link(&first, &top, 1));
    QVERIFY(ItemKit::link(&b, &top, 2));
    top.update_crucial();
    QVERIFY(!first.isCrucial()); // not crucial itself: nothing happens
    top.set_crucial(true);
    top.update_crucial();
    QVERIFY(first.isCrucial());
    QVERIFY(b.isCrucial());
    QVERIFY(!a.isCrucial()); // arguments of arguments are left to their own call
    first.update_crucial();
    QVERIFY(a.isCrucial());
}

void TestCalculus::argumentErrorGivesEmptyValue()
{
    // No test line computes op before its value is read: making the links is enough to compute it,
    // here to a column of 4 rows.
    auto g = ItemKit::makeGraph("P4");
    CountingItem a(false, CountingItem::ColumnValue), b(false, CountingItem::ColumnValue);
    SumOperator op(false, 2);
    for (Calculus *c : {static_cast<Calculus *>(&a), static_cast<Calculus *>(&b), static_cast<Calculus *>(&op)})
        c->setGraph(g.get());
    // Placed items are computed before they are linked, as on the board.
    a.compute(true);
    b.compute(true);
    QVERIFY(ItemKit::link(&a, &op, 1));
    QVERIFY(ItemKit::link(&b, &op, 2));
    QVERIFY(!op.getError());
    QCOMPARE(op.getNbRows(), 4);
    QCOMPARE(op.getSRows(), QString("n"));
    QCOMPARE(op.getToolTipText(), QString("SUM+1"));
    // Taken after the links, which already ran the operator, so the later comparison sees only
    // what the failing argument causes.
    const int recomputes = op.recomputes;

    // changeBest() reopens the cache without altering an edge. Both arguments are computed before
    // op, which finds the error of b, empties its value and returns true without running its own
    // recomputation.
    b.failWith = "Broken";
    g->changeBest();
    a.compute(true);
    b.compute(true);
    QVERIFY(b.getError());
    QCOMPARE(op.compute(true), true);
    QVERIFY(op.getError());
    QCOMPARE(op.getNbRows(), 0);
    QCOMPARE(op.getNbCols(), 0);
    QCOMPARE(op.recomputes, recomputes);
    // Labels and message stay as the last computation left them.
    QCOMPARE(op.getSRows(), QString("n"));
    QCOMPARE(op.getSCols(), QString("1"));
    QCOMPARE(op.getToolTipText(), QString("SUM+1"));
}

void TestCalculus::argumentErrorTravelsDownAChain()
{
    // Each operator adds 1 to its argument, so the last one shows 5 edges plus 5 links. The source
    // has to be computed before the first link, since linking computes the operator from the value
    // it finds.
    auto g = ItemKit::makeGraph("C5");
    CountingItem source;
    source.setGraph(g.get());
    source.compute(true);
    std::vector<std::unique_ptr<SumOperator> > chain;
    Calculus *previous = &source;
    for (int i = 0; i < 5; ++i) {
        chain.emplace_back(new SumOperator(false, 1));
        chain.back()->setGraph(g.get());
        QVERIFY(ItemKit::link(previous, chain.back().get(), 1));
        previous = chain.back().get();
    }
    QCOMPARE(chain.back()->getValue(1), 10.0); // m = 5, plus one per link
    source.failWith = "Broken";
    g->changeBest();
    source.compute(true);
    // Goes from the source outwards, because each operator sees only the error of its direct
    // argument. In the other order the last operators would still find their arguments without
    // error.
    for (auto &op : chain) {
        op->compute(true);
        QVERIFY(op->getError());
    }
    // Recovery takes the same path: the source succeeds again, and each operator in turn loses its
    // error and regains its value.
    source.failWith.clear();
    g->changeBest();
    source.compute(true);
    for (auto &op : chain)
        op->compute(true);
    QVERIFY(!chain.back()->getError());
    QCOMPARE(chain.back()->getValue(1), 10.0);
}

namespace {
// Takes any number of arguments, as an OR group does.
class GroupItem : public SumOperator
{
public:
    // Enters the member and its arrow together, so the two vectors stay in step. Number 0 marks
    // the arrow as belonging to no numbered slot, as those start at 1.
    void add(Calculus *c, Link *l)
    {
        variadicArgs.append(c);
        variadicLinks.append(l);
        l->setArgNo(0);
    }
    // Accepts no link through this call; members come in through add().
    bool setLinkTo(Link *) override { return false; }
};
} // namespace

void TestCalculus::variadicArgumentErrorIsSeen()
{
    auto g = ItemKit::makeGraph("P3");
    CountingItem a, b;
    GroupItem group;
    for (Calculus *c : {static_cast<Calculus *>(&a), static_cast<Calculus *>(&b), static_cast<Calculus *>(&group)})
        c->setGraph(g.get());
    // The arrow has to be known at both ends, to the member through setLinkTo() and to the group
    // through add(), because its deletion below is expected to clear both.
    auto *la = new Link(&a, &group, false);
    a.setLinkTo(la);
    group.add(&a, la);
    auto *lb = new Link(&b, &group, false);
    b.setLinkTo(lb);
    group.add(&b, lb);
    // The failing member is the second one, so looking at the first argument alone would miss it.
    // The group ends in error without running its own recomputation.
    b.failWith = "Broken";
    b.compute(true);
    a.compute(true);
    QVERIFY(group.compute(true));
    QVERIFY(group.getError());
    QCOMPARE(group.recomputes, 0);
    // Deleting a member's arrow drops the member from the arguments.
    delete lb;
    QCOMPARE(group.getVariadicArgs(), QVector<Calculus *>{&a});
    QVERIFY(b.getLinksTo().isEmpty());
}

void TestCalculus::complementMatchesComplementGraph_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("graph");
    // Six graphs in three shapes give 18 rows. Among them P4 has a complement of its own kind, the
    // complement of 2K2 is a cycle with 4 edges, and empty0 and K1 have no edges either way.
    for (const char *name : {"P4", "K1,3", "Petersen", "empty0", "K1", "2K2"}) {
        QTest::addRow("number %s", name) << int(CountingItem::NumberValue) << QString(name);
        QTest::addRow("column %s", name) << int(CountingItem::ColumnValue) << QString(name);
        QTest::addRow("matrix %s", name) << int(CountingItem::MatrixValue) << QString(name);
    }
}

void TestCalculus::complementMatchesComplementGraph()
{
    QFETCH(int, shape);
    QFETCH(QString, graph);
    // Passes a way to make items and not one item, so a computation need not start from a value
    // cached by another. An empty string means agreement; otherwise it says what differs.
    const QString why = ItemKit::checkComplement([shape] { return new CountingItem(false, CountingItem::Shape(shape)); }, graph);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCalculus::getValueReadsRowOrColumn()
{
    // getValue() counts from 1, along the row when there is one row and down the column otherwise.
    // Indexes outside 1 to 32 give 1e12, as 0 and 33 do here. The degrees of K1,3 are 3 for the
    // centre and 1 for each leaf.
    auto g = ItemKit::makeGraph("K1,3");
    CountingItem rowItem(false, CountingItem::RowValue);
    ItemKit::computeOn(rowItem, *g);
    QCOMPARE(rowItem.getNbRows(), 1);
    QCOMPARE(rowItem.getNbCols(), 4);
    QCOMPARE(rowItem.getValue(0), 1e12);
    QCOMPARE(rowItem.getValue(33), 1e12);
    QCOMPARE(rowItem.getValue(1), 3.0);
    QCOMPARE(rowItem.getValue(4), 1.0);

    auto p3 = ItemKit::makeGraph("P3");
    CountingItem colItem(false, CountingItem::ColumnValue);
    // Lies outside the 3 rows that P3 fills. getValue(5) still returns it, since only the limits
    // of the storage are checked and not the current number of rows; a caller has to compare with
    // getNbRows() itself.
    colItem.value[4][0] = 7.5; // left over from an earlier computation
    ItemKit::computeOn(colItem, *p3);
    QCOMPARE(colItem.getNbRows(), 3);
    QCOMPARE(colItem.getValue(2), 2.0);
    QCOMPARE(colItem.getValue(5), 7.5);
    QCOMPARE(colItem.getValue(32), 0.0);
    QCOMPARE(colItem.getValue(-1), 1e12);
}

void TestCalculus::firstColumnAndRow()
{
    // Without a value both readers give empty vectors, not a vector with one zero.
    CountingItem empty;
    QCOMPARE(empty.getFirstCol(), QVector<double>());
    QCOMPARE(empty.getFirstRow(), QVector<double>());

    auto g = ItemKit::makeGraph("paw");
    CountingItem m(false, CountingItem::MatrixValue);
    ItemKit::computeOn(m, *g);
    // The paw is a triangle on vertices 0, 1 and 2 with vertex 3 attached to 2. Its adjacency
    // matrix is symmetric, so the first row and the first column agree.
    QCOMPARE(m.getFirstCol(), (QVector<double>{0, 1, 1, 0}));
    QCOMPARE(m.getFirstRow(), (QVector<double>{0, 1, 1, 0}));
    const QString why = ItemKit::compare(m.getValueMatrix(), Matrix{{0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 1}, {0, 0, 1, 0}});
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCalculus::identifiers_data()
{
    QTest::addColumn<QString>("kind");
    // The number is written with six significant digits and no trailing zeros: 2.0 becomes "2",
    // 2.5 stays "2.5", and 1234567 is rounded to "1.23457e+06".
    QTest::addColumn<double>("z");
    QTest::addColumn<QString>("id");
    QTest::newRow("constraint 2") << "Constraint" << 2.0 << "Constraint-2";
    QTest::newRow("constraint 2.5") << "Constraint" << 2.5 << "Constraint-2.5";
    QTest::newRow("invariant 3") << "Invariant" << 3.0 << "Invariant-3";
    QTest::newRow("operator 12") << "Operator" << 12.0 << "Operator-12";
    QTest::newRow("seven digits") << "Z" << 1234567.0 << "Z-1.23457e+06";
}

void TestCalculus::identifiers()
{
    QFETCH(QString, kind);
    QFETCH(double, z);
    QFETCH(QString, id);
    KindItem item(kind);
    item.setZ(z);
    QCOMPARE(item.getID(), id);
    QCOMPARE(item.getType(), kind);
}

void TestCalculus::isLinkedOutsideSlots()
{
    // Slots run from 1 to 4 here. A number outside that range has to answer false, just as the
    // free slot 1 does.
    SumOperator op(false, 4);
    CountingItem a;
    QVERIFY(ItemKit::link(&a, &op, 4));
    for (int k : {-1, 0, 5, 100})
        QVERIFY(!op.isLinked(k));
    QVERIFY(op.isLinked(4));
    QVERIFY(!op.isLinked(1));
}

void TestCalculus::bestBackupWithoutDialog()
{
    // bestBackup() is called without a compute() before it and still finds the 4 edges of P5, so
    // it computes the value itself. The report flags are held by the item when there is no dialog.
    auto g = ItemKit::makeGraph("P5");
    CountingItem item;
    item.setGraph(g.get());
    item.setInReport(true);
    item.setNodInReport(true);
    item.bestBackup();
    QCOMPARE(item.getCalculusDisplay(), static_cast<CalculusDisplay *>(nullptr));
    QCOMPARE(item.getValue(1), 4.0);
    QVERIFY(item.inReport());
    QVERIFY(item.nodInReport());
    QVERIFY(!item.vecInReport());
    QCOMPARE(item.toolTip(), QString()); // tool tips are for board items
    // With no dialog to show or refresh, these two calls only have to return.
    item.toggleDisplay();
    item.update_display();
}

void TestCalculus::bestBackupHandsValueToDialog()
{
    // The tool tip starts as the item's name. setGraph() passes the graph on to the dialog, and
    // since this is the GUI thread, the backup reaches the dialog before it returns.
    auto g = ItemKit::makeGraph("P3");
    CountingItem item(true, CountingItem::ColumnValue);
    QCOMPARE(item.toolTip(), QString("COUNT"));
    item.setGraph(g.get());
    QCOMPARE(item.getCalculusDisplay()->getGraph(), g.get());
    item.bestBackup();
    CalculusDisplay *d = item.getCalculusDisplay();
    QCOMPARE(d->getNbRows(), 3);
    QCOMPARE(d->getNbCols(), 1);
    QCOMPARE(d->getM()[1][0], 2.0);
    QCOMPARE(item.toolTip(), QString("COUNT"));
    QVERIFY(!item.getShownError());

    // Shows the error after a good value: the tip changes to the message and the dialog's row
    // count drops to 0, but its matrix is not wiped. Code that reads getM() therefore has to go by
    // getNbRows() and getNbCols().
    item.failWith = "Broken";
    g->changeBest();
    item.bestBackup();
    QCOMPARE(item.toolTip(), QString("Broken"));
    QVERIFY(item.getShownError());
    QCOMPARE(d->getNbRows(), 0);
    QCOMPARE(d->getM()[1][0], 2.0); // the dialog's copy keeps old entries
}

void TestCalculus::bestBackupRepaintsBoardItem()
{
    auto g = ItemKit::makeGraph("P3");
    QGraphicsScene scene;  // outlives the item, which leaves it when destroyed
    CountingItem item(true, CountingItem::NumberValue);
    item.setGraph(g.get());
    scene.addItem(&item);
    item.bestBackup();
    // Uses up the repaint caused by adding the item and by the first backup, so the spy sees only
    // what follows.
    QCoreApplication::processEvents();
    // QSignalSpy stores the signal's arguments as variants, which needs this list type to be
    // registered.
    qRegisterMetaType<QList<QRectF> >();
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    // Lets the second backup compute again. The edge count is the same, so the repaint must come
    // even when the value has not changed.
    g->changeBest();
    item.bestBackup();
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, HangLimit::ms);
    bool covered = false;
    // Only the first emission is examined; one of its rectangles has to touch the item.
    for (const QRectF &r : changed.first().first().value<QList<QRectF> >())
        covered = covered || r.intersects(item.sceneBoundingRect());
    QVERIFY(covered);
}

void TestCalculus::optionsFollowTheDialog()
{
    // The two directions differ in timing: an option set in the dialog reaches the item's own flag
    // at the next computation, while the item's setters change the dialog at once.
    auto g = ItemKit::makeGraph("P3");
    CountingItem item(true, CountingItem::NumberValue);
    CalculusDisplay *d = item.getCalculusDisplay();
    item.setGraph(g.get());
    // The dialog is read directly on the GUI thread ...
    d->setInReport(true);
    QVERIFY(item.inReport());
    QVERIFY(item.graphInReport()); // scalar profile
    // ... and copied into the item's own flags, which compute uses.
    d->setInvertGraph(true); // moves the counter through slot_apply
    // Still the old state, since the item's flag is copied only when compute runs.
    QVERIFY(!item.invertGraph());
    item.compute(true);
    QVERIFY(item.invertGraph());
    QCOMPARE(item.getValue(1), 1.0); // the complement of P3 has one edge
    QCOMPARE(item.formula(), QString("COUNT(GBAR)"));
    // The item's setters tick the boxes.
    item.setInvertGraph(false);
    // Checked right after the setter, with no computation between.
    QVERIFY(!d->invertGraph());
    item.setVecInReport(true);
    QVERIFY(d->vecInReport());
}

namespace {
// Builds, links, computes and destroys headless items off the GUI thread.
class Worker : public QThread
{
public:
    // Written by run() and read by the test after wait() has returned, so the two threads never
    // use these fields at the same time.
    double result = 0.0;
    // Starts with the value that fails the test, so a thread that never ran cannot pass for a good
    // one; aliveAfter does the same with -1.
    bool onGui = true;
    int aliveAfter = -1;
    void run() override
    {
        onGui = qvn_on_gui_thread();
        // Belongs to this thread and is the first object made here, so it outlives the items,
        // which are deleted by hand before run() ends.
        Graph g("worker", false);
        GraphFixtures::load(g, "Petersen");
        auto *a = new CountingItem(false);
        auto *b = new CountingItem(false, CountingItem::ColumnValue);
        auto *op = new SumOperator(false, 1);
        auto *top = new SumOperator(false, 2);
        for (Calculus *c : {static_cast<Calculus *>(a), static_cast<Calculus *>(b), static_cast<Calculus *>(op),
                            static_cast<Calculus *>(top)})
            c->setGraph(&g);
        ItemKit::link(a, op, 1);
        ItemKit::link(op, top, 1);
        ItemKit::link(a, top, 2);
        // SumOperator was made with two slots, so this link is turned down and b stays outside the
        // tree.
        ItemKit::link(b, top, 3); // refused: two slots only
        // Raises the 15 edges of Petersen to 16 and makes the values computed while linking out of
        // date.
        g.addEdge(0, 2);
        // Arguments come before their users: a gives 16, op gives 17 and top gives 17 + 16 + 1 =
        // 34. Being crucial lets compute(false) do the work.
        for (Calculus *c : {static_cast<Calculus *>(a), static_cast<Calculus *>(op), static_cast<Calculus *>(top)}) {
            c->set_crucial(true);
            c->compute(false);
            c->bestBackup();
        }
        result = top->getValue(1);
        // Deletes a while op and top still use it, and top before its argument op, so links have
        // to come apart from either end.
        delete a;
        delete top;
        delete op;
        delete b;
        // Counts live objects of both classes; with the four items gone it has to match the number
        // taken before the thread started.
        aliveAfter = CountingItem::alive + SumOperator::alive;
    }
};

// Calls bestBackup() on an item that lives on the GUI thread, the way a calculation thread reports
// its best graph.
class Backup : public QThread
{
public:
    // Not owned, and has to be set before start(), because run() uses it without a check.
    Calculus *item = nullptr;
    void run() override { item->bestBackup(); }
};
} // namespace

void TestCalculus::headlessItemsInAWorkerThread()
{
    // Read before the thread starts, as the worker changes the same counters.
    const int alive = CountingItem::alive + SumOperator::alive;
    Worker w;
    w.start();
    QVERIFY(w.wait(HangLimit::ms));
    QVERIFY(!w.onGui);
    QCOMPARE(w.result, 16.0 + 1 + 16.0 + 1); // m = 16 after the added edge
    QCOMPARE(w.aliveAfter, alive);
}

void TestCalculus::bestBackupFromWorkerReachesDialogQueued()
{
    auto g = ItemKit::makeGraph("K4");
    CountingItem item(true, CountingItem::NumberValue);
    item.setGraph(g.get());
    Backup b;
    b.item = &item;
    b.start();
    // Blocks without running the event loop, so the queued hand-over cannot take place before the
    // checks that follow.
    QVERIFY(b.wait(HangLimit::ms));
    // The item's own value is written by the worker directly; only the dialog has to wait for the
    // GUI thread.
    QCOMPARE(item.getValue(1), 6.0);
    // Nothing of the dialog changed on the worker's side ...
    QCOMPARE(item.getCalculusDisplay()->getNbRows(), 0);
    // ... the GUI thread hands it over at its next event.
    QTRY_COMPARE_WITH_TIMEOUT(item.getCalculusDisplay()->getNbRows(), 1, HangLimit::ms);
    // Checked after the row count has changed, when the queued value has arrived with the 6 edges
    // of K4.
    QCOMPARE(item.getCalculusDisplay()->getM()[0][0], 6.0);
    QCOMPARE(item.toolTip(), QString("COUNT"));
}

QTEST_MAIN(TestCalculus)
#include "tst_calculus.moc"
