/*
 * Checks how conjectures compare and copy. Two tables of rows drive the comparisons: each row
 * gives a touching count and a summed error for two conjectures, with coefficients too for
 * equality, and a helper builds both objects from it. Equality and ranking are each tested in both
 * directions, so a lopsided comparison fails. The copy test stands alone and reads back every
 * value it passed in.
 */
#include "analysis/conjecture.h"

#include <QtTest>

class TestConjecture : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot named with the suffix _data first, then runs the slot of the same name
    // once per row it added.
    void equality_data();
    void equality();
    void ranking_data();
    void ranking();
    void copyKeepsEverything();
};

namespace {
// The support is graph 1 repeated `touching` times, so its length agrees with the touching count.
Conjecture make(int touching, double err, QVector<double> coefs, QString formula = "f", double offset = 0.0)
{
    return Conjecture(formula, coefs, offset, touching, err, QVector<int>(touching, 1));
}
} // namespace

void TestConjecture::equality_data()
{
    // The values streamed into each row must follow the order and types of these columns;
    // equality() fetches them by name.
    QTest::addColumn<int>("ta");
    QTest::addColumn<double>("ea");
    QTest::addColumn<QVector<double> >("ca");
    QTest::addColumn<int>("tb");
    QTest::addColumn<double>("eb");
    QTest::addColumn<QVector<double> >("cb");
    QTest::addColumn<bool>("equal");
    const QVector<double> c {0.5, -0.25, 1.0};
    QTest::newRow("errors 0.3 and 0.3000009") << 3 << 0.3 << c << 3 << 0.3000009 << c << true;
    QTest::newRow("errors just over 1e-6 apart") << 3 << 0.3 << c << 3 << 0.3000011 << c << false;
    QTest::newRow("touching 4 and 5") << 4 << 0.3 << c << 5 << 0.3 << c << false;
    QTest::newRow("coefficients within 1e-6") << 2 << 1.0 << c << 2 << 1.0 << QVector<double> {0.5000009, -0.2500009, 1.0} << true;
    QTest::newRow("coefficient 2e-6 apart") << 2 << 1.0 << c << 2 << 1.0 << QVector<double> {0.5, -0.25, 1.000002} << false;
    // A trailing zero coefficient still makes a different relation: the lengths must match.
    QTest::newRow("lengths 3 and 4") << 2 << 1.0 << c << 2 << 1.0 << QVector<double> {0.5, -0.25, 1.0, 0.0} << false;
    QTest::newRow("both empty") << 2 << 1.0 << QVector<double>() << 2 << 1.0 << QVector<double>() << true;
    // Past 1 the errors' tolerance is 1e-6 of the larger: two jobs that sum
    // the same squared gaps in their own orders find the same relation.
    QTest::newRow("errors 1600.67 and 1600.6701") << 499 << 1600.67 << c << 499 << 1600.6701 << c << true;
    // Gap 0.004, tolerance 4455.004 * 1e-6 = 0.00446: equal. In the next row the gap 0.002 exceeds
    // 0.0016.
    QTest::newRow("errors 4455 and 4455.004") << 373 << 4455.0 << c << 373 << 4455.004 << c << true;
    QTest::newRow("errors 1600 and 1600.002") << 499 << 1600.0 << c << 499 << 1600.002 << c << false;
    QTest::newRow("errors 2 and 2.0000019") << 3 << 2.0 << c << 3 << 2.0000019 << c << true;
    QTest::newRow("errors 2 and 2.0000021") << 3 << 2.0 << c << 3 << 2.0000021 << c << false;
    // The larger error sets the tolerance: 1.0000005e-6 just covers the gap of 1e-6.
    QTest::newRow("errors 0.9999995 and 1.0000005") << 3 << 0.9999995 << c << 3 << 1.0000005 << c << true;
    QTest::newRow("errors 0.999999 and 1.0000011") << 3 << 0.999999 << c << 3 << 1.0000011 << c << false;
    QTest::newRow("errors 1e300 and 1e300 + 1e293") << 3 << 1e300 << c << 3 << 1e300 + 1e293 << c << true;
    // A tolerance scaled from infinity is itself infinite and would cover any gap, so infinity
    // needs its own handling. In the next row the gap is inf - inf, a NaN, which passes no
    // comparison.
    QTest::newRow("infinite and huge errors") << 3 << qInf() << c << 3 << 1e300 << c << false;
    QTest::newRow("infinite errors") << 3 << qInf() << c << 3 << qInf() << c << true;
    // Only the errors' tolerance grows with their size; coefficients keep 1e-6.
    QTest::newRow("large errors, coefficient 2e-6 apart")
        << 2 << 1600.67 << c << 2 << 1600.67 << QVector<double> {0.5, -0.25, 1.000002} << false;
}

void TestConjecture::equality()
{
    QFETCH(int, ta);
    QFETCH(double, ea);
    QFETCH(QVector<double>, ca);
    QFETCH(int, tb);
    QFETCH(double, eb);
    QFETCH(QVector<double>, cb);
    QFETCH(bool, equal);
    // Formula and offset take no part.
    const Conjecture a = make(ta, ea, ca, "a", 1.0);
    const Conjecture b = make(tb, eb, cb, "b", 7.0);
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
}

void TestConjecture::ranking_data()
{
    QTest::addColumn<int>("ta");
    QTest::addColumn<double>("ea");
    QTest::addColumn<int>("tb");
    QTest::addColumn<double>("eb");
    QTest::addColumn<bool>("aBelowB");
    QTest::addColumn<bool>("bBelowA");
    // The touching count decides first, even against a perfect error of 0. On equal counts the
    // larger error ranks below.
    QTest::newRow("fewer touching, smaller error") << 4 << 0.0 << 5 << 9.0 << true << false;
    // In a tie neither is below the other, so both flags are false.
    QTest::newRow("errors 2.0 and 2.0000005 tie") << 5 << 2.0 << 5 << 2.0000005 << false << false;
    QTest::newRow("errors 2.5 and 2.0") << 5 << 2.5 << 5 << 2.0 << true << false;
    QTest::newRow("errors exactly 1e-6 apart") << 5 << 0.5 + 1e-6 << 5 << 0.5 << true << false;
    // Same gap as the row above, but the tolerance is now 1.000001e-6, just wide enough for a tie.
    QTest::newRow("errors 1.000001 and 1 tie") << 5 << 1.0 + 1e-6 << 5 << 1.0 << false << false;
    QTest::newRow("errors 1600.6701 and 1600.67 tie") << 5 << 1600.6701 << 5 << 1600.67 << false << false;
    QTest::newRow("errors 1600.002 and 1600") << 5 << 1600.002 << 5 << 1600.0 << true << false;
    QTest::newRow("errors 3e10 tie") << 5 << 3e10 << 5 << 3e10 << false << false;
    QTest::newRow("infinite error below a huge one") << 5 << qInf() << 5 << 1e300 << true << false;
}

void TestConjecture::ranking()
{
    QFETCH(int, ta);
    QFETCH(double, ea);
    QFETCH(int, tb);
    QFETCH(double, eb);
    QFETCH(bool, aBelowB);
    QFETCH(bool, bBelowA);
    const QVector<double> c {1.0, 2.0};
    const Conjecture a = make(ta, ea, c);
    const Conjecture b = make(tb, eb, c);
    QCOMPARE(a < b, aBelowB);
    QCOMPARE(b < a, bBelowA);
}

void TestConjecture::copyKeepsEverything()
{
    // The support is deliberately unsorted, so a copy that reordered it would fail.
    const Conjecture source("2 p <= 1 q+3", {0.5, -0.25}, 0.75, 2, 0.125, {12, 3});
    const Conjecture copy(&source);
    // Equality ignores formula and offset, so the getters below have to check them.
    QVERIFY(copy == source);
    QCOMPARE(copy.getFormula(), QString("2 p <= 1 q+3"));
    QCOMPARE(copy.getOffset(), 0.75);
    QCOMPARE(copy.getSupport(), (QVector<int> {12, 3}));
    QCOMPARE(copy.getCoefs(), (QVector<double> {0.5, -0.25}));
    QCOMPARE(copy.getTouching(), 2);
    QCOMPARE(copy.getSumErr(), 0.125);
}

QTEST_GUILESS_MAIN(TestConjecture)
#include "tst_conjecture.moc"
