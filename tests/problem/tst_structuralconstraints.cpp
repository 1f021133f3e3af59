/*
 * Makes constraint items by keyword, links a bound to argument 1 where one is taken, computes them
 * on a small named graph and compares the outcome. The table functions supply the rows; their
 * partners turn a row into a FixedItem, a Calculus and a Graph, run them through computeChain()
 * and read back a violation or an error state. A violation of 0 means that the constraint holds.
 * The last two tests need no graph: they look at formulas, saved records and the argument slots
 * that accept a link.
 */
#include "chainkit.h"
#include "constraintkit.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/link.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// As a bound it must be refused; as an expected value it marks a row that ends in an error. NaN is
// unequal even to itself, so violation() tests for it with std::isnan().
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
} // namespace

// CONNECTED, BICONNECTED, DEGMAXLEQ and MAXDIAMETER on small graphs.
class TestStructuralConstraints : public QObject
{
    Q_OBJECT

private slots:
    void violation_data();
    void violation();
    void badBound_data();
    void badBound();
    void formula();
    void arity();
};

void TestStructuralConstraints::violation_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QVector<double> >("bound"); // first column of argument 1; empty: no argument
    QTest::addColumn<bool>("complement");
    QTest::addColumn<double>("expected");        // NaN: error, value 0 x 0

    const QVector<double> none;
    QTest::newRow("CONNECTED no vertex") << "CONNECTED" << "E0" << none << false << 0.0;
    QTest::newRow("CONNECTED one vertex") << "CONNECTED" << "K1" << none << false << 0.0;
    QTest::newRow("CONNECTED two isolated") << "CONNECTED" << "E2" << none << false << 1.0;
    // The value is the number of components minus one: three isolated vertices give 3 - 1 = 2, and
    // the complement of K4, four isolated vertices, gives 3. The empty graph gives 0, not -1.
    QTest::newRow("CONNECTED three isolated") << "CONNECTED" << "E3" << none << false << 2.0;
    QTest::newRow("CONNECTED P4") << "CONNECTED" << "P4" << none << false << 0.0;
    QTest::newRow("CONNECTED 2K2") << "CONNECTED" << "2K2" << none << false << 1.0;
    QTest::newRow("CONNECTED complement of K4") << "CONNECTED" << "K4" << none << true << 3.0;
    QTest::newRow("CONNECTED complement of P4") << "CONNECTED" << "P4" << none << true << 0.0;
    QTest::newRow("BICONNECTED no vertex") << "BICONNECTED" << "E0" << none << false << 0.0;
    QTest::newRow("BICONNECTED two isolated") << "BICONNECTED" << "E2" << none << false << 0.0;
    // These numbers agree with a sum over the vertices: remove one, count the components left,
    // subtract one. In P4 the two inner vertices leave 2 components each, so 1 + 1 = 2; in star5
    // the centre leaves 5, so 4; in 2K2 each of the 4 vertices leaves 2, so 4.
    QTest::newRow("BICONNECTED three isolated") << "BICONNECTED" << "E3" << none << false << 3.0;
    QTest::newRow("BICONNECTED P4") << "BICONNECTED" << "P4" << none << false << 2.0;
    QTest::newRow("BICONNECTED C5") << "BICONNECTED" << "C5" << none << false << 0.0;
    QTest::newRow("BICONNECTED star5") << "BICONNECTED" << "star5" << none << false << 4.0;
    QTest::newRow("BICONNECTED 2K2") << "BICONNECTED" << "2K2" << none << false << 4.0;
    QTest::newRow("BICONNECTED Petersen") << "BICONNECTED" << "Petersen" << none << false << 0.0;
    QTest::newRow("BICONNECTED complement of 2K2") << "BICONNECTED" << "2K2" << none << true << 0.0;
    QTest::newRow("DEGMAXLEQ no vertex") << "DEGMAXLEQ" << "E0" << QVector<double>{-3} << false << 0.0;
    QTest::newRow("DEGMAXLEQ one vertex") << "DEGMAXLEQ" << "K1" << QVector<double>{0} << false << 0.0;
    // A vertex whose degree exceeds the bound adds the square of the excess. star5 has a centre of
    // degree 5 and five leaves of degree 1: bound 3 gives (5 - 3)^2 = 4, bound -1 gives 6^2 + 5 *
    // 2^2 = 56.
    QTest::newRow("DEGMAXLEQ star5 bound 3") << "DEGMAXLEQ" << "star5" << QVector<double>{3} << false << 4.0;
    QTest::newRow("DEGMAXLEQ star5 bound 3.9 truncated") << "DEGMAXLEQ" << "star5" << QVector<double>{3.9} << false << 4.0;
    QTest::newRow("DEGMAXLEQ star5 bound -1") << "DEGMAXLEQ" << "star5" << QVector<double>{-1} << false << 56.0;
    // Truncation goes towards zero: -0.9 becomes 0 and gives 5^2 + 5 * 1^2 = 30, whereas rounding
    // down to -1 would give 56 as in the row above.
    QTest::newRow("DEGMAXLEQ star5 bound -0.9 truncated to 0") << "DEGMAXLEQ" << "star5" << QVector<double>{-0.9} << false
                                                     << 30.0;
    QTest::newRow("DEGMAXLEQ star5 bound 5") << "DEGMAXLEQ" << "star5" << QVector<double>{5} << false << 0.0;
    QTest::newRow("DEGMAXLEQ column bound, first entry") << "DEGMAXLEQ" << "star5" << QVector<double>{3, 0, 0} << false
                                               << 4.0;
    // Bounds beyond the degrees' range are clamped to +-64, the square taken in 64 bits.
    QTest::newRow("DEGMAXLEQ huge bound") << "DEGMAXLEQ" << "K32" << QVector<double>{1e300} << false << 0.0;
    // With the bound at -64 the centre exceeds it by 5 + 64 = 69 and a leaf by 65; in K32 the 32
    // vertices of degree 31 exceed it by 95.
    QTest::newRow("DEGMAXLEQ huge negative bound") << "DEGMAXLEQ" << "star5" << QVector<double>{-1e300} << false
                                         << (69.0 * 69 + 5 * 65.0 * 65);
    QTest::newRow("DEGMAXLEQ K32 bound -3e9") << "DEGMAXLEQ" << "K32" << QVector<double>{-3e9} << false << 32 * 95.0 * 95;
    QTest::newRow("MAXDIAMETER no vertex") << "MAXDIAMETER" << "E0" << QVector<double>{1} << false << 0.0;
    QTest::newRow("MAXDIAMETER one vertex") << "MAXDIAMETER" << "K1" << QVector<double>{0} << false << 0.0;
    QTest::newRow("MAXDIAMETER one vertex, negative bound") << "MAXDIAMETER" << "K1" << QVector<double>{-1} << false << 1.0;
    QTest::newRow("MAXDIAMETER P4 bound 2") << "MAXDIAMETER" << "P4" << QVector<double>{2} << false << 2.0;
    // Squared excesses are summed over ordered pairs. The ends of P4 are 3 apart and count in both
    // directions: bound 2 gives 2 * 1^2 = 2, bound 2.5 gives 2 * 0.5^2 = 0.5. This bound is not
    // truncated, unlike that of DEGMAXLEQ.
    QTest::newRow("MAXDIAMETER P4 bound 2.5") << "MAXDIAMETER" << "P4" << QVector<double>{2.5} << false << 0.5;
    QTest::newRow("MAXDIAMETER P4 bound 3") << "MAXDIAMETER" << "P4" << QVector<double>{3} << false << 0.0;
    QTest::newRow("MAXDIAMETER P4 bound 3 - 1e-7") << "MAXDIAMETER" << "P4" << QVector<double>{3 - 1e-7} << false << 0.0;
    // Petersen has 45 pairs of vertices, 15 of them adjacent; the other 30 are 2 apart, which
    // makes 60 ordered pairs with an excess of 1.
    QTest::newRow("MAXDIAMETER Petersen bound 1") << "MAXDIAMETER" << "Petersen" << QVector<double>{1} << false << 60.0;
    // No finite distance joins two components, so an error is expected here and not a large
    // violation.
    QTest::newRow("MAXDIAMETER 2K2 disconnected") << "MAXDIAMETER" << "2K2" << QVector<double>{5} << false << NONE;
    QTest::newRow("MAXDIAMETER two isolated") << "MAXDIAMETER" << "E2" << QVector<double>{5} << false << NONE;
}

void TestStructuralConstraints::violation()
{
    QFETCH(QString, keyword);
    QFETCH(QString, graph);
    QFETCH(QVector<double>, bound);
    QFETCH(bool, complement);
    QFETCH(double, expected);
    std::unique_ptr<Graph> g = ConstraintKit::makeGraph(graph);
    QVERIFY(g);
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(keyword, false));
    FixedItem b(bound.size(), 1, bound);
    if (!bound.isEmpty())
        QVERIFY(ItemKit::link(&b, c.get(), 1));
    // The complement is a setting of the item: computing on it must leave the graph itself
    // unchanged, so the edge count is compared afterwards.
    const quint32 before = g->getNbEdges();
    c->setInvertGraph(complement);
    computeChain(*g, {&b, c.get()});
    QCOMPARE(quint32(g->getNbEdges()), before);
    // After an error no value may stay behind: the matrix is 0 x 0 and the tool tip is the bare
    // keyword.
    if (std::isnan(expected)) {
        QVERIFY(c->getError());
        QCOMPARE(c->getNbRows(), 0);
        QCOMPARE(c->getNbCols(), 0);
        QCOMPARE(c->getToolTipText(), keyword);
        return;
    }
    QVERIFY(!c->getError());
    QCOMPARE(ItemKit::compare(c->getValueMatrix(), ItemKit::number(expected)), QString());
}

void TestStructuralConstraints::badBound_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<double>("first");
    QTest::addColumn<QString>("message");
    for (const char *k : {"DEGMAXLEQ", "MAXDIAMETER"}) {
        const QString kw(k);
        QTest::addRow("%s row vector", k) << kw << 1 << 2 << 3.0 << "Format error";
        QTest::addRow("%s matrix", k) << kw << 2 << 2 << 3.0 << "Format error";
        QTest::addRow("%s empty column", k) << kw << 0 << 1 << 3.0 << "Format error";
        QTest::addRow("%s no column", k) << kw << 1 << 0 << 3.0 << "Format error";
        QTest::addRow("%s NaN", k) << kw << 1 << 1 << NONE << "Format error";
        QTest::addRow("%s infinity", k) << kw << 1 << 1 << INF << "Format error";
        QTest::addRow("%s minus infinity", k) << kw << 1 << 1 << -INF << "Format error";
        QTest::addRow("%s no argument", k) << kw << -1 << 0 << 0.0 << "Missing arguments";
    }
}

void TestStructuralConstraints::badBound()
{
    QFETCH(QString, keyword);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(double, first);
    QFETCH(QString, message);
    std::unique_ptr<Graph> g = ConstraintKit::makeGraph(QStringLiteral("P4"));
    std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(keyword, false));
    // Four entries fill the largest shape, 2 x 2. qMax() keeps the dimension valid for the row
    // with -1, where the item is built but not linked.
    FixedItem b(qMax(rows, 0), cols, QVector<double>(4, first));
    if (rows >= 0)
        QVERIFY(ItemKit::link(&b, c.get(), 1));
    computeChain(*g, {&b, c.get()});
    QCOMPARE(ItemKit::checkErrorState(*c, message), QString());
}

void TestStructuralConstraints::formula()
{
    std::unique_ptr<Calculus> connected(BuildCalculus::makeCalculus("CONNECTED", false));
    std::unique_ptr<Calculus> biconnected(BuildCalculus::makeCalculus("BICONNECTED", false));
    QCOMPARE(connected->formula(), QStringLiteral("CONNECTED(G)"));
    biconnected->setInvertGraph(true);
    QCOMPARE(biconnected->formula(), QStringLiteral("BICONNECTED(GBAR)"));

    std::unique_ptr<Calculus> degree(BuildCalculus::makeCalculus("DEGMAXLEQ", false));
    std::unique_ptr<Calculus> diameter(BuildCalculus::makeCalculus("MAXDIAMETER", false));
    QCOMPARE(degree->formula(), QStringLiteral("MISSING ARGUMENT"));
    QCOMPARE(diameter->formula(), QStringLiteral("MISSING ARGUMENT"));
    FixedItem b;
    QVERIFY(ItemKit::link(&b, degree.get(), 1));
    QVERIFY(ItemKit::link(&b, diameter.get(), 1));
    QCOMPARE(degree->formula(), QStringLiteral("DEGMAX <= FIXED(G)"));
    QCOMPARE(diameter->formula(), QStringLiteral("DIAMETER <= FIXED(G)"));
    // The record carries argument 1 only and no tail of its own.
    b.setSaveIndex(2);
    // Four argument fields close the record: the save index of b, then NULL for the three slots
    // without a link. CONNECTED has NULL in all four.
    QVERIFY(degree->getCaractToSave().endsWith(QStringLiteral("\t2\tNULL\tNULL\tNULL\n")));
    QVERIFY(connected->getCaractToSave().endsWith(QStringLiteral("\tNULL\tNULL\tNULL\tNULL\n")));
}

void TestStructuralConstraints::arity()
{
    FixedItem b;
    for (const char *k : {"CONNECTED", "BICONNECTED"}) {
        std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(k, false));
        for (int slot = 1; slot <= 4; ++slot)
            QVERIFY(!ItemKit::link(&b, c.get(), slot));
        // A refused link must not leave a half-made entry on the side of b.
        QVERIFY(b.getLinksTo().isEmpty());
    }
    for (const char *k : {"DEGMAXLEQ", "MAXDIAMETER"}) {
        std::unique_ptr<Calculus> c(BuildCalculus::makeCalculus(k, false));
        // Slots 2 to 4 are tried while slot 1 is still free, so a refusal comes from the slot
        // number and not from a link already present.
        for (int slot = 2; slot <= 4; ++slot)
            QVERIFY(!ItemKit::link(&b, c.get(), slot));
        QVERIFY(ItemKit::link(&b, c.get(), 1));
        QCOMPARE(c->getArg(1), &b);
        QCOMPARE(c->getLink(1)->getArgNo(), 1);
    }
}

QTEST_MAIN(TestStructuralConstraints)
#include "tst_structuralconstraints.moc"
