/*
 * Checks how the board's commands change the positions and selection flags of its items. Each test
 * builds its own board, places operators and groups at chosen coordinates, calls slots of the
 * problem and reads the result back through the item pointers it kept. What a command touches
 * depends on the selection, so the helpers add items selected unless an operator is asked for
 * unselected. The information items that come with a problem are parked at (500, 500), so their
 * coordinates are known.
 */
#include "graphfixtures.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/infoedge.h"
#include "items/infonode.h"
#include "items/link.h"
#include "problem/constraintgroupor.h"
#include "problem/problem.h"

#include <QtTest>

#include <memory>

// Align, space, move and the selection commands of the board.
class TestProblemArrange : public QObject
{
    Q_OBJECT
private slots:
    void alignToLeftmostOrTopmost();
    void alignIgnoresGroups();
    void space_data();
    void space();
    void spaceAlongY();
    void spaceKeepsListOrderOfTies();
    void moveAllAndSelected();
    void selectionCommands();
};

namespace {
struct Board {
    // The problem is given a bare pointer to this graph. Members are destroyed in reverse order,
    // so declaring the graph first keeps it alive until the problem is gone.
    std::unique_ptr<Graph> g{new Graph(QStringLiteral("g"), false)};
    std::unique_ptr<Problem> p;
    Board()
    {
        GraphFixtures::load(*g, QStringLiteral("P4"));
        p.reset(new Problem(g.get(), QStringLiteral("problem"), true));
        for (Calculus *c : p->allItems())
            c->setPos(500, 500);
    }
    // A selected operator at (x, y).
    Calculus *op(double x, double y, bool selected = true)
    {
        auto *o = new SumOperator(true, 2);
        p->addOperatorItem(o);
        o->setPos(x, y);
        o->select(selected);
        return o;
    }
    constraintgroupOR *group(double x, double y)
    {
        constraintgroupOR *o = BuildCalculus::makeOR(true);
        p->addORItem(o);
        o->setPos(x, y);
        o->select(true);
        return o;
    }
};

QString xs(const QVector<Calculus *> &items)
{
    QStringList out;
    for (const Calculus *c : items)
        out << QString::number(c->x());
    return out.join(' ');
}
} // namespace

void TestProblemArrange::alignToLeftmostOrTopmost()
{
    Board b;
    Calculus *a = b.op(30, 5), *c = b.op(-10, 40), *u = b.op(-50, -50, false);
    Calculus *colors = b.p->getColors();
    colors->select(true);
    colors->setPos(12, 7);
    // The minimum is taken over the selected items only: 30, -10 and 12 give -10, while the
    // unselected operator at -50 neither counts nor moves.
    b.p->slot_alignX();
    QCOMPARE(xs({a, c, colors, u}), QStringLiteral("-10 -10 -10 -50"));
    QCOMPARE(a->y(), 5.0);
    b.p->slot_alignY();
    QCOMPARE(a->y(), 5.0);
    QCOMPARE(c->y(), 5.0);
    QCOMPARE(colors->y(), 5.0);
    QCOMPARE(u->y(), -50.0);
    // One selected item: its own coordinate is the minimum.
    Board one;
    Calculus *s = one.op(17, 23);
    one.p->slot_alignX();
    one.p->slot_alignY();
    QCOMPARE(s->pos(), QPointF(17, 23));
}

void TestProblemArrange::alignIgnoresGroups()
{
    Board b;
    Calculus *a = b.op(30, 30), *c = b.op(60, 60);
    constraintgroupOR *g = b.group(-100, -100);
    // Were the group counted, x would become -100, and the y values -100, 30 and 60 would spread
    // to -100, -20 and 60. Without it the two operators are themselves the ends of the range in y
    // and stay there.
    b.p->slot_alignX();
    b.p->slot_spaceY();
    QCOMPARE(g->pos(), QPointF(-100, -100));
    QCOMPARE(a->pos(), QPointF(30, 30));
    QCOMPARE(c->pos(), QPointF(30, 60));
    // A group does not count towards the two items that spacing needs.
    Board lone;
    Calculus *l = lone.op(10, 10);
    lone.group(90, 90);
    lone.p->slot_spaceX();
    QCOMPARE(l->pos(), QPointF(10, 10));
}

void TestProblemArrange::space_data()
{
    QTest::addColumn<QVector<double> >("before");
    QTest::addColumn<QVector<double> >("after");
    // The ends stay and the gap is (max - min) / (n - 1): 100 / 2 puts the middle item at 50.
    QTest::newRow("three") << QVector<double>{0, 10, 100} << QVector<double>{0, 50, 100};
    QTest::newRow("unsorted") << QVector<double>{100, 0, 10} << QVector<double>{100, 0, 50};
    QTest::newRow("one x") << QVector<double>{7, 7, 7} << QVector<double>{7, 7, 7};
    QTest::newRow("single") << QVector<double>{3} << QVector<double>{3};
    // The gap is 2 / 3. Of the two items at 1 the later one is placed first, so the fourth item
    // gets one gap and the second gets two.
    QTest::newRow("ties") << QVector<double>{0, 1, 2, 1} << QVector<double>{0, 2.0 / 3 + 2.0 / 3, 2, 2.0 / 3};
    QTest::newRow("five") << QVector<double>{-4, 0, 1, 2, 8} << QVector<double>{-4, -1, 2, 5, 8};
}

void TestProblemArrange::space()
{
    QFETCH(QVector<double>, before);
    QFETCH(QVector<double>, after);
    Board b;
    QVector<Calculus *> items;
    for (double x : before)
        items.append(b.op(x, 0));
    b.p->slot_spaceX();
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->x(), after[i]);
}

void TestProblemArrange::spaceAlongY()
{
    Board b;
    Calculus *a = b.op(5, 0), *c = b.op(6, 10), *d = b.op(7, 100);
    b.p->slot_spaceY();
    QCOMPARE(c->pos(), QPointF(6, 50));
    QCOMPARE(a->pos(), QPointF(5, 0));
    QCOMPARE(d->pos(), QPointF(7, 100));
}

// Lists are collected from their last member, so of two members with the
// same x the later one comes first after the stable sort.
void TestProblemArrange::spaceKeepsListOrderOfTies()
{
    Board b;
    // The gap is 10 / 3, so late lands on the first inner place and early on the second, although
    // early was added before it.
    Calculus *left = b.op(0, 0), *early = b.op(5, 0), *late = b.op(5, 0), *right = b.op(10, 0);
    b.p->slot_spaceX();
    QCOMPARE(left->x(), 0.0);
    QCOMPARE(late->x(), 10.0 / 3);
    QCOMPARE(early->x(), 0.0 + 10.0 / 3 + 10.0 / 3);
    QCOMPARE(right->x(), 10.0);
}

void TestProblemArrange::moveAllAndSelected()
{
    Board b;
    Calculus *a = b.op(0, 0), *u = b.op(100, 0, false);
    constraintgroupOR *g = b.group(50, 50);
    Calculus *labels = b.p->getLabels();
    b.p->link1(a, u);
    const QPointF arrowStart = u->getLink(1)->getFromPoint();
    b.p->slot_move_all(5, -5);
    QCOMPARE(a->pos(), QPointF(5, -5));
    QCOMPARE(u->pos(), QPointF(105, -5));
    QCOMPARE(g->pos(), QPointF(55, 45));
    QCOMPARE(labels->pos(), QPointF(505, 495));
    // The arrow follows its items.
    QCOMPARE(u->getLink(1)->getFromPoint(), arrowStart + QPointF(5, -5));
    // Only selected items move: the linked producer lost its selection.
    u->select(true);
    labels->select(true);
    // The group is still selected from its creation, so it moves along with the two items selected
    // here, while a stays at x = 5.
    b.p->slot_move_selected(-5, 0);
    QCOMPARE(a->pos(), QPointF(5, -5));
    QCOMPARE(u->pos(), QPointF(100, -5));
    QCOMPARE(g->pos(), QPointF(50, 45));
    QCOMPARE(labels->pos(), QPointF(500, 495));
}

void TestProblemArrange::selectionCommands()
{
    Board b;
    Calculus *a = b.op(0, 0), *u = b.op(0, 0, false);
    b.group(0, 0)->select(false);
    Calculus *c = BuildCalculus::makeCalculus(QStringLiteral("CONNECTED"), true);
    b.p->addConstraintItem(c);
    c->select(false);
    const QVector<Calculus *> all = b.p->allItems();
    // Two operators, the group, the constraint and the four information items that the problem
    // brings itself.
    QCOMPARE(all.size(), 8);
    // Reads the flags afresh on each call through the stored pointers, one digit per item in the
    // order of allItems(), where a comes first.
    const auto selected = [&all]() {
        QString s;
        for (const Calculus *x : all)
            s += x->getSelected() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    QCOMPARE(selected(), QStringLiteral("10000000"));
    b.p->slot_invert_selection();
    QCOMPARE(selected(), QStringLiteral("01111111"));
    b.p->slot_invert_selection();
    QCOMPARE(selected(), QStringLiteral("10000000"));
    b.p->slot_select_all();
    QCOMPARE(selected(), QStringLiteral("11111111"));
    b.p->slot_unselect_all();
    QCOMPARE(selected(), QStringLiteral("00000000"));
    Q_UNUSED(a);
    Q_UNUSED(u);
}

// QTEST_MAIN supplies main(). The class is declared in this .cpp file, so the moc output for
// Q_OBJECT has to be included here as well.
QTEST_MAIN(TestProblemArrange)
#include "tst_problemarrange.moc"
