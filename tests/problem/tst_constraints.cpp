/*
 * Checks how the five comparison constraints measure a violation, which shapes they accept, and
 * what they give when an argument is missing, in error or undefined. A test makes the constraint
 * by keyword, links FixedItem arguments into slots 1 and 2, and runs them through computeChain
 * with the constraint last. The expected violation is a sum over the entries of the first
 * argument, each matched with an entry of the second. Other tests cover the formula, saved record,
 * texts, dialog and refused slots, some of them for structural constraints too.
 */
#include "chainkit.h"
#include "constraintkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"
#include "items/link.h"
#include "problem/constraint.h"
#include "problem/constraintgroupor.h"

#include <QCheckBox>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using ItemKit::Matrix;

namespace {
const QString formatError = QStringLiteral("Format error");

// An argument value: rows, columns and the entries row by row.
struct Shape {
    // FixedItem reads entry (i, j) at i * cols + j and puts 0 where the list is too short, so
    // values should hold rows * cols entries.
    int rows;
    int cols;
    QVector<double> values;
};

Shape num(double x)
{
    return {1, 1, {x}};
}

// The 4 x 4 matrix with entries 4i + j.
Shape square4()
{
    QVector<double> v;
    for (int k = 0; k < 16; ++k)
        v.append(k);
    return {4, 4, v};
}
} // namespace

// Lets a data column carry a Shape and QFETCH read it back. It has to follow the full definition
// and stand outside the namespace.
Q_DECLARE_METATYPE(Shape)

// The comparison constraints "==", ">=", ">", "<=" and "<", with the constraint
// base they share.
class TestConstraints : public QObject
{
    Q_OBJECT

private slots:
    void comparison_data();
    void comparison();
    void missingArgument_data();
    void missingArgument();
    void argumentInError();
    void unlinkedArgumentIsNotCached();
    void formula();
    void profile_data();
    void profile();
    void arity();
};

void TestConstraints::comparison_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Shape>("a");
    QTest::addColumn<Shape>("b");
    QTest::addColumn<double>("expected"); // NaN: "Format error"

    const Shape v123{3, 1, {1, 2, 3}};
    const double format = std::numeric_limits<double>::quiet_NaN();
    // Over 1, 2, 3 against 2, "==" adds 1 + 0 + 1 = 2, and ">=" charges only the entry 1, for a
    // total of 1. A failed strict comparison costs the squared gap plus 1, so ">" gives (1 + 1) +
    // (0 + 1) + 0 = 3.
    const QVector<QPair<QString, double> > against2{{"==", 2}, {">=", 1}, {">", 3}, {"<=", 1}, {"<", 3}};
    for (const auto &row : against2)
        QTest::addRow("(1,2,3) %s 2", qPrintable(row.first)) << row.first << v123 << num(2) << row.second;
    // At equality the gap is 0, so the strict forms cost just the extra 1; without it they would
    // give the same 0 as the non-strict ones.
    const QVector<QPair<QString, double> > equal{{"==", 0}, {">=", 0}, {">", 1}, {"<=", 0}, {"<", 1}};
    for (const auto &row : equal)
        QTest::addRow("5 %s 5", qPrintable(row.first)) << row.first << num(5) << num(5) << row.second;
    // The gap of 5e-7 is forgiven by ">=" and "<=", but "==" has no tolerance and charges its
    // square, about 2.5e-13.
    QTest::newRow("5 >= 5.0000005 inside the tolerance") << ">=" << num(5) << num(5.0000005) << 0.0;
    QTest::newRow("5 == 5.0000005 squared difference") << "==" << num(5) << num(5.0000005)
                                                        << (5.0 - 5.0000005) * (5.0 - 5.0000005);
    QTest::newRow("5 <= 4.9999995 inside the tolerance") << "<=" << num(5) << num(4.9999995) << 0.0;
    // True as plain arithmetic, yet counted as failed: a strict comparison must hold by more than
    // the tolerance. The cost is again the squared gap plus 1.
    QTest::newRow("3 > 2.9999995 fails by less than the tolerance") << ">" << num(3) << num(2.9999995)
                                                                    << (0.0000005 * 0.0000005 + 1);
    QTest::newRow("3 > 2 holds") << ">" << num(3) << num(2) << 0.0;
    QTest::newRow("1 < 2 holds") << "<" << num(1) << num(2) << 0.0;

    // Each row of the matrix against the matching entry of a column.
    QTest::newRow("4x4 <= 4x1 per row") << "<=" << square4() << Shape{4, 1, {0, 4, 8, 12}} << 4 * (1.0 + 4 + 9);
    // Within each row the entries fall short of the bound by 3, 2, 1 and 0, costing 9 + 4 + 1 =
    // 14, so four rows give 56.
    QTest::newRow("4x4 >= 4x1 per row") << ">=" << square4() << Shape{4, 1, {3, 7, 11, 15}} << 4 * (9.0 + 4 + 1);
    // Every row against the row vector.
    QTest::newRow("4x4 == 1x4 per column") << "==" << square4() << Shape{1, 4, {0, 1, 2, 3}}
                                           << 4 * (0.0 + 16 + 64 + 144);
    QTest::newRow("4x4 == 4x4 element-wise") << "==" << square4() << square4() << 0.0;
    // The right-hand side must be a single number, a column with as many rows, a row with as many
    // columns, or the same shape. A number on the left is not spread over a column on the right,
    // so 7 against 7, 7, 7 is refused.
    QTest::newRow("4x4 == 3x3") << "==" << square4() << Shape{3, 3, QVector<double>(9, 0)} << format;
    QTest::newRow("7 == 3x1") << "==" << num(7) << Shape{3, 1, {7, 7, 7}} << format;
    QTest::newRow("4x4 <= 2x1") << "<=" << square4() << Shape{2, 1, {0, 0}} << format;
    QTest::newRow("1x3 == 1x2") << "==" << Shape{1, 3, {1, 2, 3}} << Shape{1, 2, {1, 2}} << format;
    // With no left-hand entry there is nothing to violate: the sum is empty and the result is 0,
    // not an error.
    QTest::newRow("0x1 == 1x1 compares nothing") << "==" << Shape{0, 1, {}} << num(3) << 0.0;
    QTest::newRow("2x0 < 1x1 compares nothing") << "<" << Shape{2, 0, {}} << num(3) << 0.0;
    // An empty right-hand side has no entry for the left-hand entries.
    QTest::newRow("3x1 == 0x1") << "==" << v123 << Shape{0, 1, {}} << format;
    QTest::newRow("1x1 >= 1x0") << ">=" << num(1) << Shape{1, 0, {}} << format;
    QTest::newRow("1x3 < 0x0") << "<" << Shape{1, 3, {1, 2, 3}} << Shape{0, 0, {}} << format;
    QTest::newRow("0x0 == 0x0 compares nothing") << "==" << Shape{0, 0, {}} << Shape{0, 0, {}} << 0.0;
    // Undefined entries never satisfy a comparison.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An undefined pair costs a fixed 1e12 whatever the operator, so it cannot pass for a
    // satisfied comparison or a small violation.
    for (const char *op : {"==", ">=", ">", "<=", "<"})
        QTest::addRow("NaN %s 1", op) << QString(op) << num(nan) << num(1) << 1e12;
    QTest::newRow("1 <= NaN") << "<=" << num(1) << num(nan) << 1e12;
    QTest::newRow("(NaN,2,NaN) >= 2 counts each") << ">=" << Shape{3, 1, {nan, 2, nan}} << num(2) << 2e12;
    // inf - inf is NaN, so even two equal infinities count as an undefined pair.
    QTest::newRow("inf == inf is undefined") << "==" << num(inf) << num(inf) << 1e12;
}

void TestConstraints::comparison()
{
    QFETCH(QString, keyword);
    QFETCH(Shape, a);
    QFETCH(Shape, b);
    QFETCH(double, expected);
    for (bool display : {false, true}) {
        std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(keyword, display));
        QVERIFY(c);
        FixedItem left(a.rows, a.cols, a.values), right(b.rows, b.cols, b.values);
        Graph g(QStringLiteral("g"), false);
        computeChain(g, {&left, &right});
        QVERIFY(ItemKit::link(&left, c.get(), 1));
        QVERIFY(ItemKit::link(&right, c.get(), 2));
        computeChain(g, {&left, &right, c.get()});
        // NaN in the expected column stands for the error message; no value is left to compare
        // then, so the remaining checks are skipped.
        if (std::isnan(expected)) {
            QCOMPARE(ItemKit::checkErrorState(*c, formatError), QString());
            continue;
        }
        QVERIFY(!c->getError());
        QCOMPARE(c->getNbRows(), 1);
        QCOMPARE(c->getNbCols(), 1);
        // The tight bound matters for the near-equal rows: an expectation of about 2.5e-13 must
        // not be met by a result of 0.
        QCOMPARE(ItemKit::compare(c->getValueMatrix(), ItemKit::number(expected), 1e-18), QString());
        QCOMPARE(c->getToolTipText(), keyword);
    }
}

void TestConstraints::missingArgument_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("linked"); // 0 none, 1 or 2 the only argument
    for (const char *k : {"==", ">=", ">", "<=", "<"})
        for (int linked : {0, 1, 2})
            QTest::addRow("%s with argument %d", k, linked) << QString(k) << linked;
}

void TestConstraints::missingArgument()
{
    QFETCH(QString, keyword);
    QFETCH(int, linked);
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(keyword, false));
    FixedItem x(1, 1, {4});
    // With linked at 0 the item stays in the chain but feeds nothing.
    if (linked)
        QVERIFY(ItemKit::link(&x, c.get(), linked));
    Graph g(QStringLiteral("g"), false);
    computeChain(g, {&x, c.get()});
    QCOMPARE(ItemKit::checkErrorState(*c, QStringLiteral("Missing arguments")), QString());
    // The formula gives up as a whole: an argument that is present is not shown either.
    QCOMPARE(c->formula(), QStringLiteral("MISSING ARGUMENT"));
}

// An argument in error puts the constraint in error without a computation of its own.
void TestConstraints::argumentInError()
{
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus("<=", false));
    FixedItem left(1, 1, {4}, true), right(1, 1, {5});
    QVERIFY(ItemKit::link(&left, c.get(), 1));
    QVERIFY(ItemKit::link(&right, c.get(), 2));
    Graph g(QStringLiteral("g"), false);
    computeChain(g, {&left, &right, c.get()});
    QVERIFY(c->getError());
    QCOMPARE(c->getNbRows(), 0);
    // The error must not stick: once left computes again, 4 <= 5 holds and the violation is 0.
    left.fail = false;
    computeChain(g, {&left, &right, c.get()});
    QVERIFY(!c->getError());
    QCOMPARE(c->getValue(1), 0.0);
}

// Unlinking leaves the graph's counter alone; the constraint still recomputes.
void TestConstraints::unlinkedArgumentIsNotCached()
{
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus("==", false));
    FixedItem left(1, 1, {4}), right(1, 1, {1});
    QVERIFY(ItemKit::link(&left, c.get(), 1));
    QVERIFY(ItemKit::link(&right, c.get(), 2));
    Graph g(QStringLiteral("g"), false);
    computeChain(g, {&left, &right, c.get()});
    QCOMPARE(c->getValue(1), 9.0);
    QVERIFY(!ItemKit::link(&right, c.get(), 2));
    QVERIFY(!c->getArg(2));
    // True means that work was done, although the graph has not changed since the 9 was computed;
    // a cache tied to the graph alone would keep that 9. The second call finds the result up to
    // date and returns false.
    QVERIFY(c->compute(true));
    QCOMPARE(ItemKit::checkErrorState(*c, QStringLiteral("Missing arguments")), QString());
    QVERIFY(!c->compute(true));
}

void TestConstraints::formula()
{
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(">=", false));
    FixedItem left, right;
    QVERIFY(ItemKit::link(&left, c.get(), 1));
    QVERIFY(ItemKit::link(&right, c.get(), 2));
    QCOMPARE(c->formula(), QStringLiteral("FIXED(G) >= FIXED(G)"));
    // The record names the two arguments and nothing more.
    left.setSaveIndex(3);
    right.setSaveIndex(0);
    // Argument indexes fill slots 1 and 2, and the unused slots 3 and 4 are NULL. An OR group
    // instead leaves all four NULL and appends its members.
    QVERIFY(c->getCaractToSave().endsWith(QStringLiteral("\t3\t0\tNULL\tNULL\n")));
}

void TestConstraints::profile_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("complement");
    QTest::newRow("==") << "==" << "The first and second arguments should be equal." << false;
    QTest::newRow(">=") << ">=" << "The first  argument should be greater than or equal to the second." << false;
    QTest::newRow(">") << ">" << "The first  argument should be greater than the second." << false;
    QTest::newRow("<=") << "<=" << "The first  argument should be less than or equal to the second." << false;
    QTest::newRow("<") << "<" << "The first  argument should be less than the second." << false;
    // Of the rows here, complement is true just for the two constraints that work without a linked
    // argument.
    QTest::newRow("CONNECTED") << "CONNECTED" << "The graph should be connected." << true;
    QTest::newRow("BICONNECTED") << "BICONNECTED" << "The graph should be bi-connected." << true;
    QTest::newRow("DEGMAXLEQ") << "DEGMAXLEQ" << "The maximum degree should not exceed the argument." << false;
    QTest::newRow("MAXDIAMETER") << "MAXDIAMETER" << "The diameter should not exceed the argument." << false;
}

// What every constraint kind shares: name, kind, size, texts, dialog.
void TestConstraints::profile()
{
    QFETCH(QString, keyword);
    QFETCH(QString, description);
    QFETCH(bool, complement);
    BuildCalculus registry;
    // The registry gives constraints the number 4 and an OR group 6, though both report 2 from
    // getCalcType().
    QCOMPARE(registry.type(keyword), 4);
    for (bool display : {false, true}) {
        std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(keyword, display));
        QVERIFY(dynamic_cast<Constraint *>(c.get()));
        QCOMPARE(c->getName(), keyword);
        QCOMPARE(c->getType(), QStringLiteral("Constraint"));
        QCOMPARE(c->getCalcType(), 2);
        QCOMPARE(c->getWidth(), 120);
        QCOMPARE(c->getHeight(), 60);
        QCOMPARE(c->textDocumentation(), keyword + " : " + description + "\n");
        QCOMPARE(c->latexDocumentation(), description);
        QCOMPARE(c->getSRows(), QStringLiteral("NA"));
        QCOMPARE(c->getParam(), -1);
        CalculusDisplay *d = c->getCalculusDisplay();
        // A display exists exactly when it was asked for, so the dialog checks below run on the
        // second pass only.
        QCOMPARE(d != nullptr, display);
        if (d) {
            QVERIFY(d->isHidden());
            QCOMPARE(c->toolTip(), keyword);
            QCOMPARE(d->invertBox()->isEnabled(), complement);
            QCOMPARE(d->nameLabelText(), keyword);
        }
    }
}

void TestConstraints::arity()
{
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus("<", false));
    FixedItem x;
    // Both the arrow and the argument are refused, so c keeps no pointer to l when it goes out of
    // scope.
    for (int k : {3, 4}) {
        Link l(&x, c.get(), false);
        QVERIFY(!c->setLinkSlot(k, &l));
        QVERIFY(!c->setArgSlot(k, &x));
        QVERIFY(!c->getArg(k));
    }
    // A constraint may feed another item: the board offers only OR groups.
    std::unique_ptr<Calculus> group(BuildCalculus::makeOR(false));
    // Slot 1 of the group is the entry for all its members, and the arrow is numbered 0 instead of
    // the 1 passed in.
    Link *l = ItemKit::link(c.get(), group.get(), 1);
    QVERIFY(l);
    QCOMPARE(l->getArgNo(), 0);
    QVERIFY(c->getLinksTo().contains(l));
    QCOMPARE(group->getVariadicArgs(), QVector<Calculus *>{c.get()});
}

QTEST_MAIN(TestConstraints)
#include "tst_constraints.moc"
