/*
 * Checks how a Problem orders and links its items, evaluates them on the current graph and reports
 * the results. A typical test loads a named graph, adds items to a Problem, links them, runs
 * eval(), compute() or best_backup(), and then compares the record, the report columns or the
 * graph's decorations. Several items count their recomputations, which shows whether a value is
 * fresh or kept. The graph is declared before the Problem that points to it, so that it is
 * destroyed after it.
 */
#include "dialogrecorder.h"
#include "graphfixtures.h"
#include "hanglimit.h"
#include "itemkit.h"
#include "problemkit.h"
#include "stderrcapture.h"

#include "graph/graph.h"
#include "items/infoedge.h"
#include "items/buildcalculus.h"
#include "items/infonode.h"
#include "items/invconstant.h"
#include "items/link.h"
#include "items/reporter.h"
#include "items/z.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

// Board, linking, evaluation record, report columns and best-graph backup.
class TestProblem : public QObject
{
    Q_OBJECT
private slots:
    void insertionOrderAndLevels();
    void altInsertsBeforeFirstSelectedOperator_data();
    void altInsertsBeforeFirstSelectedOperator();
    void headlessBoard();
    void linkRules();
    void orMemberLink();
    void clearKeepsInformationItemsAndTexts();
    void newProblemAsks();
    void argumentPlacedAfterItsUser();
    void fastModeComputesOnlyWhatIsNeeded();
    void recordOrder();
    void itemsInErrorGiveUndefined();
    void objectiveSignsAndClamp();
    void optimizationPatternAndFactors();
    void evaluationLimit();
    void reportColumns_data();
    void reportColumns();
    void sameNamesToldApart_data();
    void sameNamesToldApart();
    void reportItemsAlwaysReport();
    void bestBackupPushesDecorations();
    void bestBackupFromWorkerOnlyQueuesDecorations();
    void loadsOfOrderZeroAndOneRecompute();
};

namespace {
std::unique_ptr<Graph> graphOf(const QString &fixture)
{
    std::unique_ptr<Graph> g(new Graph(QStringLiteral("g"), false));
    GraphFixtures::load(*g, fixture);
    return g;
}

// Replaces the content of the same Graph object, so a Problem already built on it gets the new
// graph at its next evaluation.
void loadGraph(Graph &g, const QString &fixture)
{
    GraphFixtures::load(g, fixture);
}

// A new Z minimises. Both flags have to be changed to maximise, because they are independent: with
// both set the objective has both senses, as optimizationPatternAndFactors() uses.
Z *objective(bool maximise = false)
{
    Z *z = new Z(false);
    if (maximise) {
        z->setMax(true);
        z->setMin(false);
    }
    return z;
}
} // namespace

void TestProblem::insertionOrderAndLevels()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", true);
    QVERIFY(p.getScene());
    auto *i1 = new CountingItem(true);
    auto *i2 = new CountingItem(true);
    auto *o1 = new SumOperator(true, 1);
    p.addInvariantItem(i1);
    QCOMPARE(i1->zValue(), 1.0);
    p.addInvariantItem(i2);
    QCOMPARE(i2->zValue(), 2.0);
    p.addOperatorItem(o1);
    // Invariants enter at the front, operators at the end. Until the operator came, i2 still had
    // stacking value 2 although it was first in the list; this insertion renumbers all three by
    // their place.
    QCOMPARE(p.getInvariants(), (QVector<Calculus *>{i2, i1, o1}));
    QCOMPARE(i2->zValue(), 1.0);
    QCOMPARE(i1->zValue(), 2.0);
    QCOMPARE(o1->zValue(), 3.0);
    // Insertion leaves invariants selected but not operators, which matters where the selection
    // decides the place of the next item.
    QVERIFY(i1->getSelected());
    QVERIFY(i2->getSelected());
    QVERIFY(!o1->getSelected());
    QCOMPARE(i1->scene(), p.getScene());

    auto *f = new CountingItem(true);
    auto *c = new BoundConstraint();
    auto *z = new Z(true);
    auto *r = new Reporter(true);
    auto *o = new MinGroup();
    p.addFamilyItem(f);
    p.addConstraintItem(c);
    p.addZItem(z);
    p.addReportItem(r);
    p.addORItem(o);
    // Each kind of item has its own stacking range and its first item gets the start plus 1:
    // families from 200, constraints from 500, objectives and report items both from 600, OR items
    // from 700. The information items lie above them all, from 930.
    QCOMPARE(f->zValue(), 201.0);
    QCOMPARE(c->zValue(), 501.0);
    QCOMPARE(z->zValue(), 601.0);
    QCOMPARE(r->zValue(), 601.0);
    QCOMPARE(o->zValue(), 701.0);
    QCOMPARE(p.getColors()->zValue(), 930.0);
    QCOMPARE(p.getLabels()->zValue(), 931.0);
    QCOMPARE(p.getELabels()->zValue(), 932.0);
    QCOMPARE(p.getEHilights()->zValue(), 932.0);
    // Every added item was computed on the board's graph.
    QCOMPARE(i1->recomputes, 1);
    // P4 has 3 edges, the number a CountingItem gives by default.
    QCOMPARE(i1->lastEdges, 3);
    QCOMPARE(i1->getGraph(), g.get());
}

void TestProblem::altInsertsBeforeFirstSelectedOperator_data()
{
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QVector<int> >("selected");
    QTest::addColumn<QVector<int> >("expected"); // 0 = I1, 1 = O1, 2 = O2, 3 = O3
    // Two operators are selected; the first in list order, O1, decides the place.
    QTest::newRow("alt, O1 and O2 selected") << true << QVector<int>{1, 2} << QVector<int>{0, 3, 1, 2};
    QTest::newRow("alt, O2 selected") << true << QVector<int>{2} << QVector<int>{0, 1, 3, 2};
    // A selected invariant marks no place, so the new operator goes to the end as it does without
    // alt.
    QTest::newRow("alt, only the invariant selected") << true << QVector<int>{0} << QVector<int>{0, 1, 2, 3};
    QTest::newRow("no alt") << false << QVector<int>{1, 2} << QVector<int>{0, 1, 2, 3};
}

void TestProblem::altInsertsBeforeFirstSelectedOperator()
{
    QFETCH(bool, alt);
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, expected);
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", true);
    QVector<Calculus *> items{new CountingItem(true), new SumOperator(true, 1), new SumOperator(true, 1),
                              new SumOperator(true, 1)};
    p.addInvariantItem(items[0]);
    p.addOperatorItem(items[1]);
    p.addOperatorItem(items[2]);
    // Insertion may select items by itself, so the selection is cleared before the row's own
    // choice is made.
    for (Calculus *c : items)
        c->select(false);
    for (int k : selected)
        items[k]->select(true);
    // Must be set before the insertion, which is where it takes effect.
    p.setAltPressed(alt);
    p.addOperatorItem(items[3]);
    QVector<Calculus *> want;
    for (int k : expected)
        want.append(items[k]);
    QCOMPARE(p.getInvariants(), want);
    // The stacking values must follow the new list order without a gap, also for the items that
    // moved up.
    for (int i = 0; i < want.size(); ++i)
        QCOMPARE(want[i]->zValue(), double(i + 1));
}

void TestProblem::headlessBoard()
{
    auto g = graphOf("K4");
    Problem p(g.get(), "clone", false);
    // Without a scene the item is still computed, and K4 gives its 6 edges, but stacking value,
    // selection and scene stay at their defaults.
    QVERIFY(!p.getScene());
    auto *i = new CountingItem(false);
    p.addInvariantItem(i);
    QCOMPARE(i->recomputes, 1);
    QCOMPARE(i->getValue(1), 6.0);
    QCOMPARE(i->zValue(), 0.0);
    QVERIFY(!i->getSelected());
    QVERIFY(!i->scene());
}

// Each of link1(), link2() and link3() aims at the argument slot of its number. Repeating a call
// undoes the link, another source replaces it, and a refused link leaves both ends as they were.
void TestProblem::linkRules()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", false);
    auto *a = new CountingItem();
    auto *c = new CountingItem();
    auto *i = new CountingItem();
    auto *b = new SumOperator(false, 2);
    p.addInvariantItem(a);
    p.addInvariantItem(c);
    p.addInvariantItem(i);
    p.addOperatorItem(b);

    p.link2(a, b);
    QCOMPARE(b->getArg(2), a);
    // The same source in the same slot again: the call works as a switch and takes the link away
    // at both ends.
    p.link2(a, b);
    QVERIFY(!b->isLinked(2));
    QVERIFY(!b->getArg(2));
    QVERIFY(a->getLinksTo().isEmpty());

    p.link2(a, b);
    // Another source does not switch the link off but takes the slot over; a must then forget its
    // link to b.
    p.link2(c, b);
    QCOMPARE(b->getArg(2), c);
    QCOMPARE(b->getLink(2)->from(), c);
    QVERIFY(a->getLinksTo().isEmpty());
    QCOMPARE(c->getLinksTo().size(), 1);

    // An invariant takes no argument; an operator of two refuses slot 3.
    p.link2(a, i);
    QVERIFY(!i->isLinked(2));
    QVERIFY(a->getLinksTo().isEmpty());
    // b was made with two arguments, so there is no third slot to fill.
    p.link3(a, b);
    QVERIFY(!b->isLinked(3));
    QVERIFY(a->getLinksTo().isEmpty());

    // Slot 1 recomputes the board; an item never feeds itself.
    p.link1(a, b);
    // The operator adds 1 to the sum of its arguments. Slot 1 now holds a and slot 2 still holds
    // c, each with the 3 edges of P4, which makes 7.
    QCOMPARE(b->getValue(1), 1.0 + 3.0 + 3.0);
    // The refused self-link must not push a out of slot 1 either.
    p.link1(b, b);
    QCOMPARE(b->getArg(1), a);
}

void TestProblem::orMemberLink()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", true);
    auto *c = new BoundConstraint();
    auto *o = new MinGroup();
    p.addConstraintItem(c);
    p.addORItem(o);
    // An OR item collects members in a list instead of numbered slots, so its link carries
    // argument number 0 even though link1() made it.
    const QByteArray first = captureStderr([&] { p.link1(c, o); });
    QVERIFY(first.isEmpty());
    QCOMPARE(o->getVariadicArgs(), (QVector<Calculus *>{c}));
    QVERIFY(o->linkFrom(c));
    QCOMPARE(o->linkFrom(c)->getArgNo(), 0);
    QCOMPARE(o->linkFrom(c)->scene(), p.getScene());

    // Linking a member twice removes it, as with ordinary slots, but here a notice also goes to
    // stderr.
    const QByteArray again = captureStderr([&] { p.link1(c, o); });
    QCOMPARE(again, QByteArray("link already there..\n"));
    QVERIFY(!o->linkFrom(c));
    QVERIFY(c->getLinksTo().isEmpty());
}

// clear() must destroy what was added to the board, yet keep the information items, the texts and
// the limits.
void TestProblem::clearKeepsInformationItemsAndTexts()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", true);
    p.slot_set_title("T");
    p.slot_set_description("D");
    p.setNbNod(12);
    p.slot_set_max_eval(5);
    infoNODE *colors = p.getColors();
    auto *i = new CountingItem(true, CountingItem::ColumnValue);
    p.addInvariantItem(i);
    p.addOperatorItem(new SumOperator(true, 1));
    p.addFamilyItem(new CountingItem(true));
    p.addConstraintItem(new BoundConstraint());
    p.addZItem(new Z(true));
    p.addReportItem(new Reporter(true));
    p.addORItem(new MinGroup());
    p.link1(i, colors);
    // Gives node 1 the colour 2, its degree in P4. Without this the check for colour 0 after
    // clear() would prove nothing.
    p.best_backup();
    QCOMPARE(g->node(1).colorIndex, 2);
    // The count covers all living CountingItems, so only the difference is compared: the invariant
    // and the family must be gone, which shows that the board destroys its items.
    const int alive = CountingItem::alive;
    p.clear();
    QCOMPARE(CountingItem::alive, alive - 2);
    QVERIFY(p.getInvariants().isEmpty());
    QVERIFY(p.getFamilies().isEmpty());
    QVERIFY(p.getConstraints().isEmpty());
    QVERIFY(p.getZItems().isEmpty());
    QVERIFY(p.getReports().isEmpty());
    QVERIFY(p.getORItems().isEmpty());
    // The same object is still there, but its link went with the invariant that fed it.
    QCOMPARE(p.getColors(), colors);
    QVERIFY(!colors->isLinked(1));
    QCOMPARE(p.userTitle(), QString("T"));
    QCOMPARE(p.userDescription(), QString("D"));
    QCOMPARE(p.getNbNod(), 12);
    QCOMPARE(p.maxEvals(), 5);
    QCOMPARE(g->node(1).colorIndex, 0);
    // Only the information items are left in the scene.
    QCOMPARE(p.getScene()->items().size(), 4);
}

void TestProblem::newProblemAsks()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", false);
    p.addInvariantItem(new CountingItem());
    DialogRecorder dialogs;
    // The answer has to be queued before slot_new(), which asks while it runs.
    dialogs.queueButton(QMessageBox::Cancel);
    p.slot_new();
    QCOMPARE(p.getInvariants().size(), 1);
    dialogs.queueButton(QMessageBox::Ok);
    p.slot_new();
    QVERIFY(p.getInvariants().isEmpty());
    // The question came both times, and only Ok emptied the board.
    const auto asked = dialogs.of(DialogSeam::Question);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].title, QString("New problem"));
    QCOMPARE(asked[0].text, QString("Are you sure you want to delete the current problem and start a new one?"));
    QCOMPARE(asked[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
}

// The operator stands before its argument in the list; it must still read
// the argument's value for the graph being evaluated.
void TestProblem::argumentPlacedAfterItsUser()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", false);
    auto *o = new SumOperator(false, 1);
    auto *i = new CountingItem();
    auto *c = new BoundConstraint(0.0);
    p.addOperatorItem(o);
    // Load mode appends the invariant, where addInvariantItem() would put it in front. That gives
    // the order under test, with the operator ahead of its argument.
    p.addInvariantItemLoadMode(i);
    p.addConstraintItem(c);
    QCOMPARE(p.getInvariants(), (QVector<Calculus *>{o, i}));
    p.link1(i, o);
    p.link1(o, c);
    // Each expected value is 1 plus the edge count: K4 has 6 edges, P4 3, C5 5, E5 none and
    // Petersen 15. Successive counts differ, so a value left over from the previous graph would
    // show.
    const QVector<QPair<QString, double> > steps{{"K4", 7}, {"P4", 4}, {"C5", 6}, {"E5", 1}, {"Petersen", 16}};
    for (const auto &step : steps) {
        loadGraph(*g, step.first);
        Eval e;
        p.eval(&e);
        // Entry 0 is the error flag and entry 1 the constraint. With bound 0 its violation equals
        // the operator's value.
        QCOMPARE(e.value(1), step.second);
        QCOMPARE(o->getValue(1), step.second);
    }
}

// During eval() only the items that feed a constraint or an objective are computed; families,
// report items and whatever feeds only those or the labels must wait for a full compute().
void TestProblem::fastModeComputesOnlyWhatIsNeeded()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", true);
    auto *used = new CountingItem(true);
    auto *unused = new CountingItem(true);
    auto *forZ = new CountingItem(true);
    auto *op = new SumOperator(true, 1);
    auto *family = new CountingItem(true);
    // The bound is far above the operator's value, 1 + 6 = 7 on K4, so the constraint adds a 0 to
    // the record.
    auto *c = new BoundConstraint(100);
    auto *z = new Z(true);
    auto *r = new Reporter(true);
    p.addInvariantItem(used);
    p.addInvariantItem(unused);
    p.addInvariantItem(forZ);
    p.addOperatorItem(op);
    p.addFamilyItem(family);
    p.addConstraintItem(c);
    p.addZItem(z);
    p.addReportItem(r);
    p.link1(used, op);
    p.link1(op, c);
    p.link1(forZ, z);
    // This invariant feeds a report item and the labels but nothing in the record, so eval() has
    // to pass it over.
    p.link1(unused, r);
    p.link1(unused, p.getLabels());
    // Report items are never arguments: fast mode leaves them alone.
    auto *counted = new SumOperator(true, 1);
    p.addReportItem(counted);
    // The argument is needed by the objective anyway; the report item that shares it must still
    // not be computed.
    p.link1(forZ, counted);
    // A full computation marks everything; fast mode must narrow it again.
    p.compute(true);
    // The counters start again after the full computation, so that what follows counts the work of
    // eval() alone.
    for (CountingItem *i : {used, unused, forZ, family})
        i->recomputes = 0;
    op->recomputes = 0;
    c->recomputes = 0;
    counted->recomputes = 0;

    loadGraph(*g, "K4");
    Eval e;
    p.eval(&e);
    QCOMPARE(used->recomputes, 1);
    QCOMPARE(forZ->recomputes, 1);
    QCOMPARE(op->recomputes, 1);
    QCOMPARE(c->recomputes, 1);
    QCOMPARE(unused->recomputes, 0);
    QCOMPARE(family->recomputes, 0);
    QCOMPARE(counted->recomputes, 0);
    QCOMPARE(e.display(), QString("<6 >[0][0]"));

    // Nothing changed: nothing is recomputed.
    p.eval(&e);
    QCOMPARE(used->recomputes, 1);

    // The full computation makes up for what eval() left out: the unused invariant and the family
    // are computed once for K4, and the report item shows its 6 edges.
    p.compute(true);
    QCOMPARE(unused->recomputes, 1);
    QCOMPARE(family->recomputes, 1);
    QCOMPARE(r->getValue(1), 6.0);
}

// Fixes the layout of the record, which readers take apart by position: error flag first, then the
// OR items, then the constraints outside any group, each kind from last added to first.
void TestProblem::recordOrder()
{
    auto g = graphOf("K4"); // m = 6
    Problem p(g.get(), "problem", false);
    auto *m = new CountingItem();
    p.addInvariantItem(m);
    // Violations 6 - bound: C1 1, C2 2, C3 3 (member of O1), C4 4 (member of O2).
    QVector<BoundConstraint *> c;
    for (double bound : {5.0, 4.0, 3.0, 2.0}) {
        c.append(new BoundConstraint(bound));
        p.addConstraintItem(c.last());
        p.link1(m, c.last());
    }
    auto *o1 = new MinGroup();
    auto *o2 = new MinGroup();
    p.addORItem(o1);
    p.addORItem(o2);
    // Membership takes the constraint out of the record as an entry of its own; otherwise its
    // violation would count twice.
    p.link1(c[2], o1);
    p.link1(c[3], o2);
    Eval e;
    p.eval(&e);
    // Error flag, O2, O1, C2, C1; the members count only through their groups.
    QCOMPARE(e.display(), QString("[0][4][3][2][1]"));
    QVERIFY(e.violated());
    QVERIFY(c[2]->isUnused());
    QVERIFY(!c[0]->isUnused());
}

// An item in error still takes its place in the record, with 1e12 as value and the flag in front
// set to 1, so the record of a failed evaluation keeps its length.
void TestProblem::itemsInErrorGiveUndefined()
{
    auto g = graphOf("K4");
    Problem p(g.get(), "problem", false);
    auto *m = new CountingItem();
    // The 6 edges of K4 stay below bound 10, which gives violation 0, and exceed bound 3 by 3.
    auto *c1 = new BoundConstraint(10);
    auto *c2 = new BoundConstraint(3);
    auto *o = new MinGroup(); // no member: in error
    p.addInvariantItem(m);
    p.addConstraintItem(c1);
    p.addConstraintItem(c2);
    p.addORItem(o);
    p.link1(m, c1);
    p.link1(m, c2);
    p.addZItem(objective());
    p.link1(m, p.getZItems()[0]);
    Eval e;
    p.eval(&e);
    QCOMPARE(e.display(), QString("<6 >[1][1e+12][3][0]"));

    // A constraint that fails after a good graph never shows its old value.
    c2->fail = true;
    loadGraph(*g, "P4");
    p.eval(&e);
    QCOMPARE(e.display(), QString("<3 >[1][1e+12][1e+12][0]"));

    // An objective in error: one undefined entry and the error flag.
    m->failWith = "broken";
    c2->fail = false;
    // This destroys the earlier items, so m, c1, c2 and o must not be used below; the objective
    // case needs new ones.
    p.clear();
    auto *m2 = new CountingItem();
    m2->failWith = "broken";
    p.addInvariantItem(m2);
    p.addZItem(objective());
    p.link1(m2, p.getZItems()[0]);
    loadGraph(*g, "C5");
    p.eval(&e);
    QCOMPARE(e.display(), QString("<1e+12 >[1]"));
    QVERIFY(e.violated());
}

// Maximised objectives are stored with the opposite sign, so that smaller is better throughout. An
// undefined value must not become -1e12 that way, as it would then look like the best result of
// all.
void TestProblem::objectiveSignsAndClamp()
{
    auto g = graphOf("C4");
    Problem p(g.get(), "problem", false);
    QVector<Calculus *> values;
    // Maximised, 5 is stored as -5 and 2e11, still below the limit, as -2e+11. Maximised 1e12 and
    // minimised -3e12 both reach the limit in size and are stored as +1e12.
    for (double v : {5.0, 1e12, -3e12, 2e11}) {
        invConstant *c = BuildCalculus::makeConstant(false);
        c->loadData(1, 1, {v});
        p.addOperatorItem(c);
        values.append(c);
    }
    auto *degrees = new CountingItem(false, CountingItem::ColumnValue);
    p.addInvariantItem(degrees);
    values.append(degrees);
    // Matched by position with values, whose last entry is the degree column added above.
    const QVector<bool> maximise{true, true, false, true, false};
    for (int i = 0; i < values.size(); ++i) {
        p.addZItem(objective(maximise[i]));
        // The objective just added is the last one, so each value meets its own sense.
        p.link1(values[i], p.getZItems().last());
    }
    Eval e;
    p.eval(&e);
    // Every entry at or beyond the undefined value, whatever its sign, is +1e12.
    QCOMPARE(e.display(), QString("<-5 ><1e+12 ><1e+12 ><-2e+11 ><2 2 2 2 >[0]"));
    // The objective on the degrees keeps one number for each of the 4 vertices.
    QCOMPARE(e.z(4).size(), 4);
}

// The pattern tells each objective's sense: 1 to minimise, -1 to maximise, 0 when both flags are
// set and the factor given by setOptFactors() decides.
void TestProblem::optimizationPatternAndFactors()
{
    auto g = graphOf("C4");
    Problem p(g.get(), "problem", false);
    QVERIFY(!p.needOptimization());
    QVERIFY(p.getOptimizationPattern().isEmpty());
    // With no objective on the board an empty list must be accepted.
    p.setOptFactors({});
    auto *m = new CountingItem();
    p.addInvariantItem(m);
    Z *both = objective();
    // The minimise flag is on from the start, so this objective now has both senses.
    both->setMax(true);
    p.addZItem(objective());
    p.addZItem(objective(true));
    p.addZItem(both);
    for (Calculus *z : p.getZItems())
        p.link1(m, z);
    QVERIFY(p.needOptimization());
    QCOMPARE(p.getOptimizationPattern(), (QVector<int>{1, -1, 0}));
    Eval e;
    // Both senses: the factor is the job's; a wrong count changes nothing.
    p.setOptFactors({-1.0, -1.0, -1.0});
    // Two factors for three objectives: the call is ignored and the factors above stay in force.
    p.setOptFactors({1.0, 1.0});
    loadGraph(*g, "K4");
    p.eval(&e);
    QCOMPARE(e.display(), QString("<6 ><-6 ><-6 >[0]"));
    p.setOptFactors({});
    p.setOptFactors({1.0, -1.0, 1.0});
    // Changes the graph along with the factors: on C4 the third objective follows its new factor 1
    // and gives 4 instead of -4.
    loadGraph(*g, "C4");
    p.eval(&e);
    QCOMPARE(e.display(), QString("<4 ><-4 ><4 >[0]"));
}

void TestProblem::evaluationLimit()
{
    auto g = graphOf("C4");
    Problem p(g.get(), "problem", false);
    // The spy has to exist before the first evaluation, since it records only signals sent after
    // it was connected.
    QSignalSpy reached(&p, &Problem::signal_max_eval_reached);
    Eval e;
    p.slot_set_max_eval(3);
    p.eval(&e);
    p.eval(&e);
    QCOMPARE(reached.count(), 0);
    QVERIFY(!p.isMaxEvalsReached());
    // The third evaluation meets the limit of 3 and sends the signal. The limit stops nothing: a
    // later eval() still runs, is counted and sends the signal again.
    p.eval(&e);
    QCOMPARE(reached.count(), 1);
    QVERIFY(p.isMaxEvalsReached());
    p.eval(&e);
    QCOMPARE(reached.count(), 2);
    QCOMPARE(p.nbEvals(), 4);
    // The backup counts one evaluation too.
    p.best_backup();
    QCOMPARE(p.nbEvals(), 5);
    QCOMPARE(reached.count(), 3);
    p.resetNbEvals();
    // A limit of 0 means no limit: five more evaluations add no signal to the three already seen,
    // while the counter, restarted from zero, reaches 5.
    p.slot_set_max_eval(0);
    for (int k = 0; k < 5; ++k)
        p.eval(&e);
    QCOMPARE(reached.count(), 3);
    QCOMPARE(p.nbEvals(), 5);
}

void TestProblem::reportColumns_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("nod");
    QTest::addColumn<bool>("vec");
    QTest::addColumn<QStringList>("graphNames");
    QTest::addColumn<QStringList>("vertexNames");
    QTest::addColumn<QVector<double> >("values");
    // Holds the row for vertex 2, vertices being counted from 1 as in the column names.
    QTest::addColumn<QVector<double> >("vertex2");
    // P3: degrees 1 2 1, m = 2.
    QTest::newRow("node value") << "P3" << int(CountingItem::ColumnValue) << "deg" << true << false
                                << QStringList{"deg[1]", "deg[2]", "deg[3]"} << QStringList{"deg"}
                                << QVector<double>{1, 2, 1} << QVector<double>{2};
    // No name is given, so the columns use the item's own name, COUNT. A vector is not tied to the
    // vertices: the vertex table repeats all its entries in each row.
    QTest::newRow("vector") << "P3" << int(CountingItem::ColumnValue) << "" << false << true
                            << QStringList{"COUNT[1]", "COUNT[2]", "COUNT[3]"}
                            << QStringList{"COUNT[1]", "COUNT[2]", "COUNT[3]"} << QVector<double>{1, 2, 1}
                            << QVector<double>{1, 2, 1};
    // With both flags set the vector flag wins, so the vertex table gets three columns and not
    // one.
    QTest::newRow("both flags agree") << "P3" << int(CountingItem::ColumnValue) << "" << true << true
                                      << QStringList{"COUNT[1]", "COUNT[2]", "COUNT[3]"}
                                      << QStringList{"COUNT[1]", "COUNT[2]", "COUNT[3]"} << QVector<double>{1, 2, 1}
                                      << QVector<double>{1, 2, 1};
    // A single number has one column without index, and the vertex table repeats it.
    QTest::newRow("graph value") << "P3" << int(CountingItem::NumberValue) << "m" << false << false
                                 << QStringList{"m"} << QStringList{"m"} << QVector<double>{2} << QVector<double>{2};
    // No vertices means no column in the graph table. reportColumns() does not look at the vertex
    // table for order 0, so only the empty name and value lists are compared.
    QTest::newRow("empty graph") << "empty0" << int(CountingItem::ColumnValue) << "deg" << true << false
                                 << QStringList{} << QStringList{"deg"} << QVector<double>{}
                                 << QVector<double>{0};
    // With a single entry there is nothing to tell apart, so the name carries no [1].
    QTest::newRow("order one names no index") << "K1" << int(CountingItem::ColumnValue) << "deg" << true << false
                                              << QStringList{"deg"} << QStringList{"deg"} << QVector<double>{0}
                                              << QVector<double>{0};
}

void TestProblem::reportColumns()
{
    QFETCH(QString, graph);
    QFETCH(int, shape);
    QFETCH(QString, given);
    QFETCH(bool, nod);
    QFETCH(bool, vec);
    QFETCH(QStringList, graphNames);
    QFETCH(QStringList, vertexNames);
    QFETCH(QVector<double>, values);
    QFETCH(QVector<double>, vertex2);
    auto g = graphOf(graph);
    Problem p(g.get(), "problem", false);
    auto *item = new CountingItem(false, CountingItem::Shape(shape));
    // This item is never put in the report and must leave no column.
    auto *silent = new CountingItem();
    p.addInvariantItem(silent);
    p.addInvariantItem(item);
    item->setInReport(true);
    item->setNodInReport(nod);
    item->setVecInReport(vec);
    item->setGivenName(given);
    p.compute(true);
    QCOMPARE(p.getReportNames(false), graphNames);
    QCOMPARE(p.getReportValues(), values);
    if (g->getNbNodes() > 0) {
        QCOMPARE(p.getReportNames(true), vertexNames);
        QCOMPARE(p.getReportValues(2), vertex2);
    }
}

void TestProblem::sameNamesToldApart_data()
{
    // Items named alike (two "*" operators with a REPORT each) give columns
    // that every reader of the tables can tell apart; the first keeps its name.
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QVector<int> >("shapes"); // 0 a number, 1 a value per vertex, 2 a vector
    QTest::addColumn<QStringList>("graphNames");
    QTest::addColumn<QStringList>("vertexNames");
    QTest::newRow("two alike") << QStringList{"*", "*"} << QVector<int>{0, 0} << QStringList{"*", "* (2)"}
                               << QStringList{"*", "* (2)"};
    QTest::newRow("three alike, one other") << QStringList{"*", "m", "*", "*"} << QVector<int>{0, 0, 0, 0}
                                            << QStringList{"*", "m", "* (2)", "* (3)"}
                                            << QStringList{"*", "m", "* (2)", "* (3)"};
    // The number 2 is already taken by a given name, so the third item moves on to 3.
    QTest::newRow("a name taken already") << QStringList{"*", "* (2)", "*"} << QVector<int>{0, 0, 0}
                                          << QStringList{"*", "* (2)", "* (3)"} << QStringList{"*", "* (2)", "* (3)"};
    // The item as a whole is renamed, so the addition stands before the index: "deg (2)[1]".
    QTest::newRow("values per vertex") << QStringList{"deg", "deg"} << QVector<int>{1, 1}
                                       << QStringList{"deg[1]", "deg[2]", "deg[3]", "deg (2)[1]", "deg (2)[2]",
                                                      "deg (2)[3]"}
                                       << QStringList{"deg", "deg (2)"};
    // Only one entry of the vector clashes with the name given to the number. That column alone
    // gets the addition, after its index, and its neighbours keep their names.
    QTest::newRow("an entry named as a number") << QStringList{"deg[2]", "deg"} << QVector<int>{0, 2}
                                                << QStringList{"deg[2]", "deg[1]", "deg[2] (2)", "deg[3]"}
                                                << QStringList{"deg[2]", "deg[1]", "deg[2] (2)", "deg[3]"};
}

void TestProblem::sameNamesToldApart()
{
    QFETCH(QStringList, given);
    QFETCH(QVector<int>, shapes);
    QFETCH(QStringList, graphNames);
    QFETCH(QStringList, vertexNames);
    auto g = graphOf("P3");
    Problem p(g.get(), "problem", false);
    // Invariants go to the front of the list: add them last first.
    for (int i = given.size() - 1; i >= 0; --i) {
        auto *item = new CountingItem(false, shapes.at(i) == 0 ? CountingItem::NumberValue : CountingItem::ColumnValue);
        p.addInvariantItem(item);
        item->setInReport(true);
        // Shapes 1 and 2 hold the same column of degrees; these two flags decide whether it is
        // reported by vertex or as a vector.
        item->setNodInReport(shapes.at(i) == 1);
        item->setVecInReport(shapes.at(i) == 2);
        item->setGivenName(given.at(i));
    }
    p.compute(true);
    QCOMPARE(p.getReportNames(false), graphNames);
    QCOMPARE(p.getReportNames(true), vertexNames);
    // Each name needs its value at the same position, so both lists must have the same length.
    QCOMPARE(p.getReportValues().size(), graphNames.size());
}

// A report item gives a column without being switched on, whereas other items appear only after
// setInReport(true). It takes its column name from its argument.
void TestProblem::reportItemsAlwaysReport()
{
    auto g = graphOf("K4");
    Problem p(g.get(), "problem", false);
    auto *m = new CountingItem();
    auto *r = new Reporter(false);
    auto *nameless = new Reporter(false);
    p.addInvariantItem(m);
    p.addReportItem(r);
    p.addReportItem(nameless);
    p.link1(m, r);
    auto *failing = new CountingItem();
    failing->failWith = "broken";
    // Added later, so it stands before m in the list and its column comes first.
    p.addInvariantItem(failing);
    failing->setInReport(true);
    failing->setGivenName("bad");
    p.compute(true);
    QVERIFY(!r->inReport());
    // The nameless report item has no argument: its name is its keyword.
    QCOMPARE(p.getReportNames(false), (QStringList{"bad", "COUNT", "REPORT"}));
    // The failing invariant is undefined, the linked report item passes on the 6 edges of K4, and
    // the one without argument has nothing to show and gives 1e12. Since m is not in the report,
    // the COUNT column comes from r.
    QCOMPARE(p.getReportValues(), (QVector<double>{1e12, 6, 1e12}));
}

// best_backup() writes the values linked to the information items onto the graph as colours,
// labels and marked edges, and records whether a constraint is violated.
void TestProblem::bestBackupPushesDecorations()
{
    auto g = graphOf("P4");
    Problem p(g.get(), "problem", false);
    auto *degrees = new CountingItem(false, CountingItem::ColumnValue);
    auto *adjacency = new CountingItem(false, CountingItem::MatrixValue);
    auto *m = new CountingItem();
    // The 3 edges of P4 just meet the bound, while the 6 of K4 exceed it, so the graph's violated
    // mark has to change between the two backups.
    auto *c = new BoundConstraint(3);
    p.addInvariantItem(degrees);
    p.addInvariantItem(adjacency);
    p.addInvariantItem(m);
    p.addConstraintItem(c);
    p.link1(m, c);
    p.link1(degrees, p.getColors());
    p.link1(degrees, p.getLabels());
    p.link1(adjacency, p.getEHilights());
    p.link1(adjacency, p.getELabels());
    p.best_backup();
    // Nodes are counted from 0 here: node 1 is an inner vertex of the path with degree 2, node 0
    // an end with degree 1.
    QCOMPARE(g->node(1).colorIndex, 2);
    QCOMPARE(g->node(1).label, QString("2"));
    QCOMPARE(g->node(0).label, QString("1"));
    QVERIFY(g->edgeData(0, 1).hilighted);
    QCOMPARE(g->edgeData(1, 2).label, QString("1"));
    QVERIFY(!g->isViolated());

    loadGraph(*g, "K4");
    p.best_backup();
    QVERIFY(g->isViolated());
    QCOMPARE(g->node(3).colorIndex, 3);
    // P4 has no edge between its ends, so this mark can only come from the second backup.
    QVERIFY(g->edgeData(0, 3).hilighted);

    // An edge matrix that is not n x n clears the edge decorations.
    p.link1(m, p.getEHilights());
    // m is a single number, not a 4 x 4 matrix, and takes the place of the adjacency matrix in
    // both edge items.
    p.link1(m, p.getELabels());
    p.best_backup();
    QVERIFY(!g->edgeData(0, 3).hilighted);
    QCOMPARE(g->edgeData(0, 3).label, QString());
}

// A backup made in another thread must not change the board's graph there; the change has to wait
// until the main thread handles its events.
void TestProblem::bestBackupFromWorkerOnlyQueuesDecorations()
{
    std::unique_ptr<Graph> g(new Graph("board", true));
    GraphFixtures::load(*g, "K4");
    Problem p(g.get(), "problem", true);
    auto *degrees = new CountingItem(true, CountingItem::ColumnValue);
    p.addInvariantItem(degrees);
    p.link1(degrees, p.getColors());
    // Sets the colours to a known 0, so that the 3 expected at the end can only come from the
    // worker's backup.
    g->resetColors();
    std::unique_ptr<QThread> worker(QThread::create([&p] { p.best_backup(); }));
    worker->start();
    // Waiting blocks the main thread without handling its events, so whatever the worker queued is
    // still pending when this returns. The evaluation is already counted, but the colour must
    // still be 0.
    QVERIFY(worker->wait(HangLimit::ms));
    QCOMPARE(p.nbEvals(), 1);
    QCOMPARE(g->node(0).colorIndex, 0);
    // This check runs the event loop while it waits, which lets the queued change through: each
    // vertex of K4 has degree 3.
    QTRY_COMPARE_WITH_TIMEOUT(g->node(0).colorIndex, 3, HangLimit::ms);
}

// A load with no vertex pair (orders 0 and 1) still changes the current
// graph: the problem must not keep the previous graph's values.
void TestProblem::loadsOfOrderZeroAndOneRecompute()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, "problem", false);
    Calculus *order = BuildCalculus::makeCalculus("ORDER", false);
    Calculus *size = BuildCalculus::makeCalculus("SIZE", false);
    p.addInvariantItem(order);
    p.addInvariantItem(size);
    p.addZItem(objective());
    p.addZItem(objective());
    p.link1(order, p.getZItems()[0]);
    p.link1(size, p.getZItems()[1]);
    Eval e;
    // The text is the order, a space and one digit for each vertex pair. Order 8 has 8 * 7 / 2 =
    // 28 pairs, all set to 1, so the graph is complete with 28 edges.
    QVERIFY(g.loadCurrentGraph(QStringLiteral("8 ") + QString(28, QLatin1Char('1'))));
    p.eval(&e);
    QCOMPARE(e.display(), QString("<8 ><28 >[0]"));
    // Nothing follows the space, as one vertex forms no pair. Kept values would show up as 8 and
    // 28 in the next record.
    QVERIFY(g.loadCurrentGraph(QStringLiteral("1 ")));
    p.eval(&e);
    QCOMPARE(e.display(), QString("<1 ><0 >[0]"));
    QVERIFY(g.loadCurrentGraph(QStringLiteral("0 ")));
    p.eval(&e);
    QCOMPARE(e.display(), QString("<0 ><0 >[0]"));
    const int id = g.getID();
    QVERIFY(g.loadCurrentGraph(QStringLiteral("0 ")));
    // Loading the same text again still gives a new ID, so a load can be told from no change even
    // when the graph is equal.
    QVERIFY(g.getID() != id);
}

QTEST_MAIN(TestProblem)
#include "tst_problem.moc"
