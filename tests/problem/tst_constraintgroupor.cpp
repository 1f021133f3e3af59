/*
 * Checks that a group of constraints takes the smallest violation among its members as its own
 * value, and that this still holds after arrows go, members are deleted, or the problem is saved
 * and read back. Tests on the group alone build it by hand with joinMember and compute the members
 * before the group. The others work through a Problem, whose link1 adds or removes a member and
 * whose eval fills the record, with addSquared supplying constraints of known violation. No state
 * passes from one test to the next.
 */
#include "chainkit.h"
#include "constraintkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"
#include "items/invconstant.h"
#include "items/link.h"
#include "problem/constraintgroupor.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// Stands for an error in the data rows, both as a member and as an expected result. NaN is unequal
// even to itself, so value() has to detect it with std::isnan.
constexpr double ERROR = std::numeric_limits<double>::quiet_NaN();

// Makes c a member of the group the way the board does: the group takes the
// member, then an arrow numbered 0 joins them.
Link *joinMember(Calculus *c, constraintgroupOR *group)
{
    if (!group->setArg1(c))
        return nullptr;
    Link *l = new Link(c, group, false);
    // The member is asked only if the group has accepted, so an arrow the group refuses is never
    // registered with the member. A refused arrow is freed here; an accepted one stays attached to
    // both ends.
    if (!group->setLink1(l) || !c->setLinkTo(l)) {
        delete l;
        return nullptr;
    }
    return l;
}
} // namespace

// The OR group of constraints: its value, members, arrows, texts and its place
// in the evaluation record.
class TestConstraintGroupOR : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void members();
    void formulaAndRecord();
    void profile();
    void memberLeavesWithItsArrow();
    void deletedMemberIsNeverRead();
    void textRoundTrip();
    void badMemberIndex();
    void evaluationRecord();
    void memberOfTwoGroups();

private:
    // Adds "C == 0" with C the constant x to the board; returns the constraint.
    static Calculus *addSquared(Problem &p, double x);
};

// The minimum must lie below 1e6 to count: 999999.5 is kept although 1e6 sits beside it, while 1e6
// alone gives an error. One member in error spoils the whole group, so {1, ERROR} does not fall
// back to 1.
void TestConstraintGroupOR::value_data()
{
    QTest::addColumn<QVector<double> >("members"); // NaN: a member in error
    QTest::addColumn<double>("expected");           // NaN: the group in error
    QTest::newRow("3, 0.5, 2") << QVector<double>{3, 0.5, 2} << 0.5;
    QTest::newRow("0, 7 holds") << QVector<double>{0, 7} << 0.0;
    QTest::newRow("one member") << QVector<double>{4} << 4.0;
    QTest::newRow("2e6, 3e6") << QVector<double>{2e6, 3e6} << ERROR;
    QTest::newRow("exactly 1e6 alone") << QVector<double>{1e6} << ERROR;
    QTest::newRow("1e6 never chosen") << QVector<double>{1e6, 999999.5} << 999999.5;
    QTest::newRow("no member") << QVector<double>{} << ERROR;
    QTest::newRow("a member in error") << QVector<double>{1, ERROR} << ERROR;
}

void TestConstraintGroupOR::value()
{
    QFETCH(QVector<double>, members);
    QFETCH(double, expected);
    std::vector<std::unique_ptr<FixedItem> > items;
    std::unique_ptr<constraintgroupOR> group(BuildCalculus::makeOR(false));
    Graph g(QStringLiteral("g"), false);
    for (double x : members) {
        // A NaN entry sets the fails argument, so the member raises its error flag and has no
        // entries, instead of holding NaN as a value.
        items.emplace_back(new FixedItem(1, 1, {x}, std::isnan(x)));
        items.back()->setGraph(&g);
        QVERIFY(joinMember(items.back().get(), group.get()));
    }
    for (auto &item : items)
        computeChain(g, {item.get()});
    computeChain(g, {group.get()});
    if (std::isnan(expected)) {
        QVERIFY(group->getError());
        QCOMPARE(group->getNbRows(), 0);
        QCOMPARE(group->getNbCols(), 0);
    } else {
        QVERIFY(!group->getError());
        QCOMPARE(ItemKit::compare(group->getValueMatrix(), ItemKit::number(expected)), QString());
    }
    QCOMPARE(group->getToolTipText(), QString());
}

void TestConstraintGroupOR::members()
{
    std::unique_ptr<constraintgroupOR> group(BuildCalculus::makeOR(false));
    std::unique_ptr<Calculus> a(BuildCalculus::makeCalculus("CONNECTED", false));
    std::unique_ptr<Calculus> b(BuildCalculus::makeCalculus("BICONNECTED", false));
    QVERIFY(!group->setArg1(nullptr));
    QVERIFY(group->setArg1(a.get()));
    QVERIFY(!group->setArg1(a.get()));
    QVERIFY(group->setArg1(b.get()));
    QCOMPARE(group->getVariadicArgs(), (QVector<Calculus *>{a.get(), b.get()}));
    // The fixed slots stay empty; only slot 1 takes members.
    for (int k = 2; k <= 4; ++k)
        QVERIFY(!group->setArgSlot(k, a.get()));
    // Slot 1 accepts members yet reads back as null like the others; the members are listed by
    // getVariadicArgs().
    for (int k = 1; k <= 4; ++k)
        QVERIFY(!group->getArg(k));
    // Arrows: numbered 0, found by producer.
    Link *la = new Link(a.get(), group.get(), false);
    QVERIFY(group->setLink1(la));
    QVERIFY(a->setLinkTo(la));
    QCOMPARE(la->getArgNo(), 0);
    QCOMPARE(group->linkFrom(a.get()), la);
    QCOMPARE(group->linkFrom(b.get()), nullptr);
    for (int k = 2; k <= 4; ++k) {
        Link other(b.get(), group.get(), false);
        QVERIFY(!group->setLinkSlot(k, &other));
    }
    // A group never feeds another item.
    Link out(group.get(), a.get(), false);
    QVERIFY(!group->setLinkTo(&out));
    // Inactive members.
    a->setUnused(false);
    b->setUnused(false);
    group->setUnusedAll();
    QVERIFY(a->isUnused() && b->isUnused());
    // A null arrow drops every arrow, and the members fed by them.
    QVERIFY(!group->setLink1(nullptr));
    QVERIFY(group->getVariadicLinks().isEmpty());
    QVERIFY(a->getLinksTo().isEmpty());
    // b survives because it was added by setArg1 alone and no arrow fed it; a had the one arrow
    // and left with it.
    QCOMPARE(group->getVariadicArgs(), (QVector<Calculus *>{b.get()}));
}

void TestConstraintGroupOR::formulaAndRecord()
{
    std::unique_ptr<constraintgroupOR> group(BuildCalculus::makeOR(false));
    QCOMPARE(group->formula(), QString());
    QVERIFY(group->getCaractToSave().endsWith(QStringLiteral("\tNULL\tNULL\tNULL\tNULL\n")));
    std::unique_ptr<Calculus> a(BuildCalculus::makeCalculus("CONNECTED", false));
    std::unique_ptr<Calculus> b(BuildCalculus::makeCalculus("MAXDIAMETER", false));
    QVERIFY(joinMember(a.get(), group.get()));
    QCOMPARE(group->formula(), QStringLiteral("[CONNECTED(G)]"));
    QVERIFY(joinMember(b.get(), group.get()));
    // MAXDIAMETER has no bound linked, so its own formula is the missing-argument text, which the
    // group puts in brackets like a valid one.
    QCOMPARE(group->formula(), QStringLiteral("[CONNECTED(G)] OR [MISSING ARGUMENT]"));
    a->setSaveIndex(2);
    b->setSaveIndex(0);
    // Member indexes follow the four fixed slots in joining order, not sorted: a joined first with
    // index 2, b second with index 0, hence 2 then 0.
    const QString record = group->getCaractToSave();
    QVERIFY2(record.startsWith(QStringLiteral("OR\t\t0\t0\t0\t0\t")), qPrintable(record));
    QVERIFY2(record.endsWith(QStringLiteral("\tNULL\tNULL\tNULL\tNULL\t2\t0\n")), qPrintable(record));
}

void TestConstraintGroupOR::profile()
{
    QCOMPARE(BuildCalculus().type("OR"), 6);
    for (bool display : {false, true}) {
        std::unique_ptr<Calculus> group(BuildCalculus::makeCalculus("OR", display));
        QVERIFY(dynamic_cast<constraintgroupOR *>(group.get()));
        QCOMPARE(group->getName(), QStringLiteral("OR"));
        QCOMPARE(group->getType(), QStringLiteral("OR"));
        QCOMPARE(group->getCalcType(), 2);
        QCOMPARE(group->getWidth(), 60);
        QCOMPARE(group->getHeight(), 60);
        QCOMPARE(group->getParam(), -1);
        QCOMPARE(group->textDocumentation(),
                 QStringLiteral("OR : Returns the minimum or partial violations. This value is added with higher "
                                "priority to the objective as a penalty.\n"));
        QCOMPARE(group->latexDocumentation(),
                 QStringLiteral("Returns the minimum or partial violations.\\\\This value is added with higher "
                                "priority to the objective as a penalty."));
        if (CalculusDisplay *d = group->getCalculusDisplay()) {
            QVERIFY(d->isHidden());
            QCOMPARE(d->nameLabelText(), QStringLiteral("OR"));
            QCOMPARE(group->toolTip(), QStringLiteral("OR"));
        }
    }
}

// Linking a member a second time removes its arrow, and the member goes with it.
void TestConstraintGroupOR::memberLeavesWithItsArrow()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("p"), false);
    Calculus *a = addSquared(p, 2);
    Calculus *b = addSquared(p, 3);
    constraintgroupOR *group = BuildCalculus::makeOR(false);
    p.addORItem(group);
    p.link1(a, group);
    p.link1(b, group);
    QCOMPARE(group->getVariadicArgs().size(), 2);
    // The violations are 4 and 9, and the group already shows 4 without a call to eval(): linking
    // through the problem brings the value up to date.
    QCOMPARE(group->getValue(1), 4.0);

    p.link1(a, group);
    QCOMPARE(group->getVariadicArgs(), (QVector<Calculus *>{b}));
    QCOMPARE(group->getVariadicLinks().size(), 1);
    QVERIFY(a->getLinksTo().isEmpty());
    Eval e;
    p.eval(&e);
    // a is free again: it counts in the record by itself.
    QCOMPARE(e.size(), 3);
    // The group now rests on b alone, 3 * 3 = 9, and a follows with 2 * 2 = 4.
    QCOMPARE(e.value(1), 9.0);
    QCOMPARE(e.value(2), 4.0);
    // The index serves as a marker: a record ending in NULL then 7 proves that b is the sole
    // member written.
    for (Calculus *c : group->getVariadicArgs())
        c->setSaveIndex(7);
    QVERIFY(group->getCaractToSave().endsWith(QStringLiteral("NULL\t7\n")));
}

// A deleted member leaves the group, which then computes on the others.
void TestConstraintGroupOR::deletedMemberIsNeverRead()
{
    Graph g(QStringLiteral("g"), false);
    std::unique_ptr<constraintgroupOR> group(BuildCalculus::makeOR(false));
    FixedItem bound(1, 1, {1});
    // A plain pointer, because the test deletes this member itself halfway through, while the
    // group still refers to it.
    Calculus *degree = BuildCalculus::makeCalculus("DEGMAXLEQ", false);
    std::unique_ptr<Calculus> connected(BuildCalculus::makeCalculus("CONNECTED", false));
    QVERIFY(ItemKit::link(&bound, degree, 1));
    QVERIFY(joinMember(degree, group.get()));
    QVERIFY(joinMember(connected.get(), group.get()));
    QVERIFY(GraphFixtures::load(g, QStringLiteral("2K2")));
    computeChain(g, {&bound, degree, connected.get(), group.get()});
    // In 2K2 each vertex has degree 1, within the bound of 1, so the degree constraint gives 0 and
    // wins over the 1 of CONNECTED.
    QCOMPARE(group->getValue(1), 0.0);

    delete degree;
    QCOMPARE(group->getVariadicArgs(), (QVector<Calculus *>{connected.get()}));
    QCOMPARE(group->getVariadicLinks().size(), 1);
    // Deletion has to clean both sides: the group loses the member and its arrow, and bound loses
    // the arrow that fed the deleted constraint.
    QVERIFY(bound.getLinksTo().isEmpty());
    computeChain(g, {&bound, connected.get(), group.get()});
    group->update_crucial();
    group->setUnusedAll();
    QCOMPARE(group->getValue(1), 1.0);
    QCOMPARE(group->formula(), QStringLiteral("[CONNECTED(G)]"));
    connected.reset();
    // With its last member gone the group is back to the empty case, which is an error and not a
    // violation of 0.
    computeChain(g, {group.get()});
    QVERIFY(group->getError());
}

void TestConstraintGroupOR::textRoundTrip()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("p"), false);
    Calculus *k0 = addSquared(p, 1);
    addSquared(p, 2);
    Calculus *k2 = addSquared(p, 3);
    constraintgroupOR *group = BuildCalculus::makeOR(false);
    p.addORItem(group);
    // Joined in the reverse of board order, so that the saved members 2, 0 can be told from a
    // sorted list. The indexes count constraints only; the six constants added along the way do
    // not shift them.
    p.link1(k2, group);
    p.link1(k0, group);
    const QString text = p.saveString();
    QVERIFY2(text.contains(QStringLiteral("\tNULL\tNULL\tNULL\tNULL\t2\t0<NEW>")), qPrintable(text));

    Problem q(&g, QStringLiteral("q"), false);
    QVERIFY(q.openString(text));
    QCOMPARE(q.getORItems().size(), 1);
    const QVector<Calculus *> &read = q.getConstraints();
    QCOMPARE(read.size(), 3);
    QCOMPARE(q.getORItems()[0]->getVariadicArgs(), (QVector<Calculus *>{read[2], read[0]}));
    QCOMPARE(q.getORItems()[0]->getVariadicLinks().size(), 2);
    QCOMPARE(q.saveString(), text);
    Eval e;
    q.eval(&e);
    QCOMPARE(e.size(), 3);
    // The group takes min(9, 1) = 1; the middle constraint, in no group, follows with 4.
    QCOMPARE(e.value(1), 1.0);
    QCOMPARE(e.value(2), 4.0);
}

void TestConstraintGroupOR::badMemberIndex()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("p"), false);
    Calculus *k0 = addSquared(p, 1);
    addSquared(p, 2);
    constraintgroupOR *group = BuildCalculus::makeOR(false);
    p.addORItem(group);
    p.link1(k0, group);
    const QString text = p.saveString();
    // Guards the loop below: if this fragment were absent, replace() would change nothing and the
    // text under test would still be valid.
    QVERIFY(text.contains(QStringLiteral("NULL\t0<NEW>")));
    Problem q(&g, QStringLiteral("q"), false);
    // Two constraints exist, so the valid indexes are 0 and 1. The cases are the first index past
    // the end, a negative one and one that is not a number.
    for (const char *bad : {"NULL\t2<NEW>", "NULL\t-1<NEW>", "NULL\tx<NEW>"}) {
        QString broken = text;
        broken.replace(QStringLiteral("NULL\t0<NEW>"), QString::fromLatin1(bad));
        QVERIFY2(!q.openString(broken), bad);
        QVERIFY(q.getConstraints().isEmpty());
    }
}

void TestConstraintGroupOR::evaluationRecord()
{
    Graph g(QStringLiteral("g"), false);
    QVERIFY(GraphFixtures::load(g, QStringLiteral("P4")));
    Problem p(&g, QStringLiteral("p"), false);
    const double roots[] = {1, 2, 3, 0.5, 5};
    QVector<Calculus *> k;
    for (double x : roots)
        k.append(addSquared(p, x));
    constraintgroupOR *g0 = BuildCalculus::makeOR(false);
    constraintgroupOR *g1 = BuildCalculus::makeOR(false);
    p.addORItem(g0);
    p.addORItem(g1);
    // The violations are the squares 1, 4, 9, 0.25 and 25. g0 gets 4 and 0.25, g1 gets 25 alone,
    // and the constraints worth 1 and 9 stay free.
    p.link1(k[1], g0);
    p.link1(k[3], g0);
    p.link1(k[4], g1);
    // Error flag, the groups last to first, the free constraints last to first.
    Eval e;
    p.eval(&e);
    QCOMPARE(e.size(), 5);
    // Flag 0, g1 = 25, g0 = min(4, 0.25) = 0.25, then the free 9 and 1. Constraints in a group get
    // no entry of their own.
    const QVector<double> expected{0, 25, 0.25, 9, 1};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(e.value(i), expected[i]);
    // True with the error flag at 0: nonzero violations are enough.
    QVERIFY(e.violated());

    // A structural member in error puts its group in error, and the record.
    invConstant *bound = BuildCalculus::makeConstant(false);
    bound->loadData(1, 1, {1});
    p.addOperatorItem(bound);
    Calculus *diameter = BuildCalculus::makeCalculus("MAXDIAMETER", false);
    p.addConstraintItem(diameter);
    p.link1(bound, diameter);
    p.link1(diameter, g1);
    p.eval(&e);
    // P4 against the bound 1: four ordered pairs at distance 2, two at distance 3.
    const QVector<double> withDiameter{0, 12, 0.25, 9, 1};
    QCOMPARE(e.size(), withDiameter.size());
    for (int i = 0; i < withDiameter.size(); ++i)
        QCOMPARE(e.value(i), withDiameter[i]);
    QVERIFY(GraphFixtures::load(g, QStringLiteral("2K2")));
    p.eval(&e);
    // 2K2 is disconnected, so the diameter constraint is in error. g1 does not fall back to its
    // valid 25: it is recorded as 1e12 and the flag becomes 1, while the other entries keep their
    // values.
    const QVector<double> inError{1, 1e12, 0.25, 9, 1};
    for (int i = 0; i < inError.size(); ++i)
        QCOMPARE(e.value(i), inError[i]);
}

void TestConstraintGroupOR::memberOfTwoGroups()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("p"), false);
    Calculus *shared = addSquared(p, 2);
    Calculus *other = addSquared(p, 3);
    constraintgroupOR *g0 = BuildCalculus::makeOR(false);
    constraintgroupOR *g1 = BuildCalculus::makeOR(false);
    p.addORItem(g0);
    p.addORItem(g1);
    p.link1(shared, g0);
    p.link1(shared, g1);
    p.link1(other, g1);
    Eval e;
    p.eval(&e);
    QVERIFY(shared->isUnused());
    QCOMPARE(e.size(), 3);
    // g1 is min(4, 9) = 4 and g0 is 4, so the shared violation counts twice, once through each
    // group.
    QCOMPARE(e.value(1), 4.0);
    QCOMPARE(e.value(2), 4.0);
}

// The violation of "==" is the squared difference, here x * x: 3 gives 9 and 0.5 gives 0.25. All
// three items are handed to p, and the tests do not delete them.
Calculus *TestConstraintGroupOR::addSquared(Problem &p, double x)
{
    invConstant *value = BuildCalculus::makeConstant(false);
    value->loadData(1, 1, {x});
    invConstant *zero = BuildCalculus::makeConstant(false);
    zero->loadData(1, 1, {0});
    p.addOperatorItem(value);
    p.addOperatorItem(zero);
    Calculus *c = BuildCalculus::makeCalculus("==", false);
    p.addConstraintItem(c);
    p.link1(value, c);
    p.link2(zero, c);
    return c;
}

// Provides main() with the application object that items with a display need. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestConstraintGroupOR)
#include "tst_constraintgroupor.moc"
