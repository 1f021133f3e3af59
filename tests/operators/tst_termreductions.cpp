// Whole-value reductions (MAX, MIN, SUM, AVERAGE, VAR, NBVALUES) and the row
// and column reductions: values, labels, the error protocol, and a random
// cross-check against a direct computation.
#include "fixedvalue.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

using ItemKit::Matrix;
using ItemKit::column;
using ItemKit::number;
using ItemKit::row;

namespace {
// Quiet NaN for the rows below. Each comparison with it is false, which decides whether a
// reduction skips it or counts it.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// This list also drives the error protocol and the random cross-check. A keyword added here needs
// its own branch in direct(), otherwise it is checked as a plain sum, and wholeValues_data() would
// expect 5 for the number 5.
const QStringList wholeKeywords = {"MAX", "MIN", "SUM", "AVERAGE", "VAR", "NBVALUES"};
// The cross-check tells the two directions apart by the COL ending; anything else in this list is
// reduced row by row.
const QStringList lineKeywords = {"MAXCOL", "MINCOL", "SUMCOL", "MAXROW", "MINROW", "SUMROW"};


// The reductions computed plainly, in the order the items add.
double direct(const QString &kw, const QVector<double> &t)
{
    // The running maximum starts at -1e12, so the result never falls below that, even when all
    // values do: -2e12 alone gives -1e12. NaN is skipped because x > m is false for it.
    if (kw == "MAX" || kw == "MAXCOL" || kw == "MAXROW") {
        double m = -1e12;
        for (double x : t)
            if (x > m)
                m = x;
        return m;
    }
    // Mirror image of the maximum: the start of 1e12 caps the result, so a list of 5e12 only gives
    // 1e12.
    if (kw == "MIN" || kw == "MINCOL" || kw == "MINROW") {
        double m = 1e12;
        for (double x : t)
            if (x < m)
                m = x;
        return m;
    }
    double s = 0;
    for (double x : t)
        s += x;
    if (kw == "AVERAGE")
        return s / t.size();
    // Population variance: the divisor is the count, not the count less one. For (1, 3) the mean
    // is 0.5 + 1.5 = 2 and the result (1 + 1) / 2 = 1. Each term is divided before it is added,
    // which can round differently from dividing the sum, so keep this order.
    if (kw == "VAR") {
        double mean = 0;
        for (double x : t)
            mean += x / t.size();
        double q = 0;
        for (double x : t)
            q += (x - mean) * (x - mean);
        return q / t.size();
    }
    // Counts values greedily: a value is new when no earlier representative lies strictly within
    // 1e-6. Only representatives are compared, not the values they absorbed, so the count depends
    // on the order. NaN is never within reach of anything, itself included, and always adds one.
    if (kw == "NBVALUES") {
        QVector<double> reps;
        for (double x : t) {
            bool seen = false;
            for (double y : reps)
                seen = seen || std::fabs(y - x) < 1e-6;
            if (!seen)
                reps.append(x);
        }
        return reps.size();
    }
    // SUM, SUMCOL and SUMROW end here; NaN in the list carries through to the result.
    return s;
}
} // namespace

// Qt Test calls each _data() slot before the slot of the same name and runs that slot once per
// row. QFETCH finds columns by name, so the names and types on both sides must agree.
class TestTermReductions : public QObject
{
    Q_OBJECT

private slots:
    void wholeValues_data();
    void wholeValues();
    void lines_data();
    void lines();
    void errorProtocol_data();
    void errorProtocol();
    void nbvaluesSavesItsWordAfterAFailure();
    void randomCrossCheck();
};

void TestTermReductions::wholeValues_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<double>("expected");
    const Matrix five = number(5);
    // One value is its own maximum, minimum, sum and average; its variance is 0 and it counts as
    // one value.
    for (const QString &kw : wholeKeywords)
        QTest::newRow(qPrintable(kw + " of a number")) << kw << five
                                                      << (kw == "VAR" ? 0.0 : kw == "NBVALUES" ? 1.0 : 5.0);
    QTest::newRow("MAX below the start") << "MAX" << number(-2e12) << -1e12;
    QTest::newRow("MIN above the start") << "MIN" << number(2e12) << 1e12;
    QTest::newRow("MAX all -2e12") << "MAX" << column({-2e12, -2e12, -3e12}) << -1e12;
    QTest::newRow("MIN all 5e12") << "MIN" << column({5e12, 5e12}) << 1e12;
    QTest::newRow("MAX skips NaN") << "MAX" << column({1, NaN, 3}) << 3.0;
    QTest::newRow("MIN skips NaN") << "MIN" << column({NaN, 2, 1}) << 1.0;
    // The sum, average and variance rows expect NaN itself, so the comparison in wholeValues() has
    // to match NaN with NaN.
    QTest::newRow("SUM with NaN") << "SUM" << column({1, NaN}) << NaN;
    QTest::newRow("AVERAGE with NaN") << "AVERAGE" << column({1, NaN}) << NaN;
    QTest::newRow("VAR with NaN") << "VAR" << column({NaN, 1}) << NaN;
    QTest::newRow("SUM of a matrix") << "SUM" << matrixOf(2, 3, {1, 2, 3, 4, 5, 6}) << 21.0;
    QTest::newRow("AVERAGE of a 2 x 2 matrix") << "AVERAGE" << matrixOf(2, 2, {1, 2, 3, 6}) << 3.0;
    QTest::newRow("VAR of (1, 3)") << "VAR" << column({1, 3}) << 1.0;
    // The mean is 5 and the squared deviations add up to 32, over 8 values.
    QTest::newRow("VAR of a row") << "VAR" << row({2, 4, 4, 4, 5, 5, 7, 9}) << 4.0;
    // 0 becomes the representative and absorbs 0.6e-6, but 1.2e-6 is too far from 0 and counts
    // again, although it is close to 0.6e-6. With 0.6e-6 first, as in the next row, both others
    // are within reach and the count is 1.
    QTest::newRow("NBVALUES chained cluster") << "NBVALUES" << column({0, 0.6e-6, 1.2e-6}) << 2.0;
    QTest::newRow("NBVALUES centre first") << "NBVALUES" << column({0.6e-6, 0, 1.2e-6}) << 1.0;
    QTest::newRow("NBVALUES exactly 1e-6 apart") << "NBVALUES" << column({0, 1e-6}) << 2.0;
    QTest::newRow("NBVALUES NaN always new") << "NBVALUES" << column({NaN, NaN, 5}) << 3.0;
    QTest::newRow("NBVALUES of a matrix") << "NBVALUES" << matrixOf(2, 2, {1, 1, 2, 1}) << 2.0;
}

void TestTermReductions::wholeValues()
{
    QFETCH(QString, keyword);
    QFETCH(Matrix, argument);
    QFETCH(double, expected);
    FixedValue arg;
    arg.set(argument, "n", "n");
    std::unique_ptr<Calculus> op = makeItem(keyword);
    const ItemKit::Outcome out = evaluate(*op, {&arg});
    QVERIFY(!out.error);
    QCOMPARE(ItemKit::compare(out.value, number(expected)), QString());
    // The argument is labelled n by n whatever its shape; a whole-value result must still be
    // labelled 1 by 1.
    QCOMPARE(out.sRows, QString("1"));
    QCOMPARE(out.sCols, QString("1"));
    QCOMPARE(out.toolTip, keyword);
    QCOMPARE(op->formula(), keyword + "(F(G))");
}

void TestTermReductions::lines_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<QString>("rowLabel");
    QTest::addColumn<QString>("colLabel");
    QTest::addColumn<Matrix>("expected");
    QTest::addColumn<QString>("expectedRowLabel");
    QTest::addColumn<QString>("expectedColLabel");
    const Matrix m23 = matrixOf(2, 3, {1, 2, 3, 4, 5, 6});
    // The labels a and b differ to show which one survives: reducing columns gives a row that
    // keeps the column label, reducing rows gives a column that keeps the row label.
    QTest::newRow("SUMCOL 2 x 3") << "SUMCOL" << m23 << "a" << "b" << row({5, 7, 9}) << "1" << "b";
    QTest::newRow("SUMROW 2 x 3") << "SUMROW" << m23 << "a" << "b" << column({6, 15}) << "a" << "1";
    QTest::newRow("MAXCOL 2 x 3") << "MAXCOL" << m23 << "n" << "n" << row({4, 5, 6}) << "1" << "n";
    QTest::newRow("MINROW 2 x 3") << "MINROW" << m23 << "n" << "n" << column({1, 4}) << "n" << "1";
    // The -2e12 entry separates the directions. MAXCOL passes over it for 7, while MAXROW sees it
    // alone in its row and yields the start value -1e12.
    const Matrix col = column({3, -2e12, 7});
    QTest::newRow("MAXCOL of a column") << "MAXCOL" << col << "n" << "1" << number(7) << "1" << "1";
    QTest::newRow("MINCOL of a column") << "MINCOL" << col << "n" << "1" << number(-2e12) << "1" << "1";
    QTest::newRow("SUMCOL of a column") << "SUMCOL" << col << "n" << "1" << number(-2e12 + 10) << "1" << "1";
    QTest::newRow("MAXROW of a column") << "MAXROW" << col << "n" << "1" << column({3, -1e12, 7}) << "n" << "1";
    QTest::newRow("MINROW of a column") << "MINROW" << column({3, 5e12}) << "n" << "1" << column({3, 1e12}) << "n" << "1";
    QTest::newRow("SUMROW of a column") << "SUMROW" << col << "n" << "1" << col << "n" << "1";
    const Matrix r = row({4, 1, 9});
    QTest::newRow("MAXROW of a row") << "MAXROW" << r << "1" << "n" << number(9) << "1" << "1";
    QTest::newRow("MINROW of a row") << "MINROW" << r << "1" << "n" << number(1) << "1" << "1";
    QTest::newRow("SUMROW of a row") << "SUMROW" << r << "1" << "n" << number(14) << "1" << "1";
    QTest::newRow("MAXCOL of a row") << "MAXCOL" << r << "1" << "n" << r << "1" << "n";
    QTest::newRow("SUMCOL of a number") << "SUMCOL" << number(2.5) << "1" << "1" << number(2.5) << "1" << "1";
    QTest::newRow("MAXROW of a number below the start") << "MAXROW" << number(-3e12) << "1" << "1" << number(-1e12) << "1" << "1";
    // The entries are listed row by row, so column 0 holds -5e12 twice and gives the start value,
    // while column 1 gives 2.
    QTest::newRow("MAXCOL column of -5e12") << "MAXCOL" << matrixOf(2, 2, {-5e12, 1, -5e12, 2}) << "n" << "n"
                                           << row({-1e12, 2}) << "1" << "n";
    QTest::newRow("MINCOL column of 5e12") << "MINCOL" << matrixOf(2, 2, {5e12, 1, 5e12, 2}) << "n" << "n"
                                          << row({1e12, 1}) << "1" << "n";
    QTest::newRow("MAXCOL skips NaN") << "MAXCOL" << matrixOf(2, 1, {NaN, 2}) << "n" << "1" << number(2) << "1" << "1";
}

void TestTermReductions::lines()
{
    QFETCH(QString, keyword);
    QFETCH(Matrix, argument);
    QFETCH(QString, rowLabel);
    QFETCH(QString, colLabel);
    QFETCH(Matrix, expected);
    QFETCH(QString, expectedRowLabel);
    QFETCH(QString, expectedColLabel);
    FixedValue arg;
    arg.set(argument, rowLabel, colLabel);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    const ItemKit::Outcome out = evaluate(*op, {&arg});
    QVERIFY(!out.error);
    QCOMPARE(ItemKit::compare(out.value, expected, 0), QString());
    QCOMPARE(out.sRows, expectedRowLabel);
    QCOMPARE(out.sCols, expectedColLabel);
    QCOMPARE(out.toolTip, keyword);
}

void TestTermReductions::errorProtocol_data()
{
    QTest::addColumn<QString>("keyword");
    for (const QString &kw : wholeKeywords + lineKeywords)
        QTest::newRow(qPrintable(kw)) << kw;
}

void TestTermReductions::errorProtocol()
{
    QFETCH(QString, keyword);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    FixedValue other;
    // These reductions take one argument, so the other slots must refuse, both directly and
    // through link().
    QVERIFY(!op->setArg2(&other));
    QVERIFY(!op->setArg3(&other));
    QVERIFY(!op->setArg4(&other));
    QVERIFY(!ItemKit::link(&other, op.get(), 2));
    QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));

    evaluate(*op, {});
    QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());

    FixedValue arg;
    // The same matrix without the last two arguments succeeds further down; with 2 and 0 the item
    // must report an argument error.
    arg.set(matrixOf(2, 2, {1, 2, 3, 4}), "n", "n", 2, 0);
    evaluate(*op, {&arg});
    QCOMPARE(ItemKit::checkErrorState(*op, "Argument error"), QString());

    // An argument in error: 0 x 0, labels and tool tip as the last success left them.
    arg.set(matrixOf(2, 2, {1, 2, 3, 4}), "n", "n");
    ItemKit::Outcome out = evaluate(*op, {&arg});
    QVERIFY(!out.error);
    // Labels are read after a success, since the failing run that follows must leave them
    // unchanged.
    const QString rowLabel = out.sRows, colLabel = out.sCols;
    arg.failing = true;
    out = evaluate(*op, {&arg});
    QCOMPARE(checkFailureKeepingLabels(out, rowLabel, colLabel, keyword), QString());
}

void TestTermReductions::nbvaluesSavesItsWordAfterAFailure()
{
    // The same item fails first and then succeeds, so the error text has to be replaced by the
    // keyword.
    std::unique_ptr<Calculus> op = makeItem("NBVALUES");
    evaluate(*op, {});
    QCOMPARE(op->getToolTipText(), QString("Missing arguments"));
    FixedValue arg;
    arg.set(column({1, 2}));
    const ItemKit::Outcome out = evaluate(*op, {&arg});
    QCOMPARE(out.toolTip, QString("NBVALUES"));
}

void TestTermReductions::randomCrossCheck()
{
    // A fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(20);
    std::uniform_int_distribution<int> size(1, 32);
    std::uniform_int_distribution<int> small(-3, 3);
    std::normal_distribution<double> wide(0.0, 1e3);
    FixedValue arg;
    std::map<QString, std::unique_ptr<Calculus> > ops;
    // Each item lives through all rounds, so anything left over from a matrix of another shape
    // would show up as a mismatch.
    for (const QString &kw : wholeKeywords + lineKeywords)
        ops[kw] = makeItem(kw);
    for (int round = 0; round < 60; ++round) {
        const int r = size(rng), c = size(rng);
        // Few distinct values in every other round, so NBVALUES meets repeats.
        Matrix m(r, QVector<double>(c));
        // Odd rounds use an integer from -3 to 3 plus an offset of at most 3e-7. Values on the
        // same integer differ by at most 6e-7, below the 1e-6 limit, so NBVALUES finds no more
        // than 7.
        for (auto &line : m)
            for (double &x : line)
                x = round % 2 ? small(rng) + small(rng) * 1e-7 : wide(rng);
        arg.set(m, "n", "n");
        for (auto &entry : ops) {
            const QString &kw = entry.first;
            const ItemKit::Outcome out = evaluate(*entry.second, {&arg});
            QVERIFY(!out.error);
            Matrix expected;
            if (wholeKeywords.contains(kw)) {
                // Flattened row by row, because rounding in the sums depends on the order of the
                // terms.
                QVector<double> all;
                for (const auto &line : m)
                    all += line;
                expected = number(direct(kw, all));
            } else if (kw.endsWith("COL")) {
                QVector<double> res;
                for (int j = 0; j < c; ++j) {
                    QVector<double> t;
                    for (int i = 0; i < r; ++i)
                        t.append(m[i][j]);
                    res.append(direct(kw, t));
                }
                expected = row(res);
            } else {
                QVector<double> res;
                for (int i = 0; i < r; ++i)
                    res.append(direct(kw, m[i]));
                expected = column(res);
            }
            // The 0 replaces the default third argument used in wholeValues(), so direct() has to
            // follow the items' order of operations.
            QVERIFY2(ItemKit::compare(out.value, expected, 0).isEmpty(),
                     qPrintable(kw + ": " + ItemKit::compare(out.value, expected, 0)));
        }
    }
}

// Runs the slots without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestTermReductions)
#include "tst_termreductions.moc"
