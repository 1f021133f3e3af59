// SUMGE, SUMPRODUCT, MANHATTANDIST, NBEQ and CENTRALIZATION: optional
// arguments and their defaults, formulas, messages, and a random cross-check.
#include "fixedvalue.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <random>

using ItemKit::Matrix;
using ItemKit::column;
using ItemKit::number;
using ItemKit::row;

namespace {
// An argument slot of a table row: absent, or a value with its labels.
struct Arg {
    bool present = false;
    Matrix m;
    int rows = -1;
    int cols = -1;
};
Arg none()
{
    return Arg();
}
Arg val(const Matrix &m, int rows = -1, int cols = -1)
{
    Arg a;
    a.present = true;
    a.m = m;
    a.rows = rows;
    a.cols = cols;
    return a;
}
} // namespace
Q_DECLARE_METATYPE(Arg)

class TestTwoReductions : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void failures_data();
    void failures();
    void formulas();
    void arity();
    void centralizationKeepsLabelsOnAnEmptyArgument();
    void randomCrossCheck();
};

void TestTwoReductions::values_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Arg>("a1");
    QTest::addColumn<Arg>("a2");
    QTest::addColumn<Arg>("a3");
    QTest::addColumn<Matrix>("expected");
    QTest::addColumn<QString>("rowLabel");
    QTest::addColumn<QString>("colLabel");
    const Arg c123 = val(column({1, 2, 3}));
    QTest::newRow("SUMGE default 0") << "SUMGE" << c123 << none() << none() << number(6) << "1" << "1";
    QTest::newRow("SUMGE 2") << "SUMGE" << c123 << val(number(2)) << none() << number(5) << "1" << "1";
    QTest::newRow("SUMGE within 1e-6") << "SUMGE" << c123 << val(number(2.0000005)) << none() << number(5) << "1" << "1";
    QTest::newRow("SUMGE beyond 1e-6") << "SUMGE" << c123 << val(number(2.000002)) << none() << number(3) << "1" << "1";
    QTest::newRow("SUMGE row threshold") << "SUMGE" << c123 << val(row({2, 9})) << none() << number(5) << "1" << "1";
    QTest::newRow("SUMGE negatives left out") << "SUMGE" << val(column({-1, 0, 2})) << none() << none() << number(2) << "1" << "1";
    QTest::newRow("SUMGE empty threshold") << "SUMGE" << val(column({-1, 0, 2})) << val(number(9), 0, 0) << none()
                                         << number(2) << "1" << "1";
    QTest::newRow("SUMGE no terms") << "SUMGE" << val(number(4), 2, 0) << none() << none() << number(0) << "1" << "1";
    const Arg c456 = val(column({4, 5, 6}));
    QTest::newRow("SUMPRODUCT") << "SUMPRODUCT" << c123 << c456 << none() << number(32) << "1" << "1";
    QTest::newRow("MANHATTANDIST") << "MANHATTANDIST" << c123 << c456 << none() << number(9) << "1" << "1";
    QTest::newRow("MANHATTANDIST matrices") << "MANHATTANDIST" << val(matrixOf(2, 2, {1, -1, 0, 5}))
                                           << val(matrixOf(2, 2, {-1, 1, 0, 2})) << none() << number(7) << "1" << "1";
    const Arg zeros = val(column({0, 1e-7, 1, 1}));
    QTest::newRow("NBEQ zeros") << "NBEQ" << zeros << none() << none() << number(2) << "1" << "1";
    QTest::newRow("NBEQ column") << "NBEQ" << zeros << val(column({1, 2})) << none() << column({2, 0}) << "n" << "1";
    QTest::newRow("NBEQ row") << "NBEQ" << zeros << val(row({1, 2})) << none() << row({2, 0}) << "n" << "1";
    QTest::newRow("NBEQ tolerance 0") << "NBEQ" << zeros << val(column({1, 2})) << val(number(0)) << column({0, 0}) << "n" << "1";
    QTest::newRow("NBEQ tolerance only") << "NBEQ" << val(column({0.4, -0.4, 0.5, 3})) << none() << val(number(0.5))
                                        << number(2) << "1" << "1";
    QTest::newRow("NBEQ empty second") << "NBEQ" << zeros << val(number(1), 0, 0) << none() << number(2) << "1" << "1";
    QTest::newRow("NBEQ no terms") << "NBEQ" << val(number(0), 0, 3) << val(column({0})) << none() << column({0}) << "n" << "1";
    QTest::newRow("CENTRALIZATION column") << "CENTRALIZATION" << val(column({1, 2, 4})) << none() << none()
                                          << column({-4, -1, 5}) << "n" << "1";
    QTest::newRow("CENTRALIZATION number") << "CENTRALIZATION" << val(number(7)) << none() << none() << number(0) << "n" << "1";
    // A row is centred over its own terms, as a column is.
    QTest::newRow("CENTRALIZATION row") << "CENTRALIZATION" << val(row({1, 2, 4})) << none() << none()
                                       << row({-4, -1, 5}) << "n" << "1";
}

namespace {
// Fixed values for the three slots, set from the table's arguments.
struct Slots {
    FixedValue items[3] = {FixedValue("A"), FixedValue("B"), FixedValue("C")};
    Calculus *use[3] = {nullptr, nullptr, nullptr};
    void set(int k, const Arg &a)
    {
        if (!a.present)
            return;
        items[k].set(a.m, "n", "1", a.rows, a.cols);
        use[k] = &items[k];
    }
};
} // namespace

void TestTwoReductions::values()
{
    QFETCH(QString, keyword);
    QFETCH(Arg, a1);
    QFETCH(Arg, a2);
    QFETCH(Arg, a3);
    QFETCH(Matrix, expected);
    QFETCH(QString, rowLabel);
    QFETCH(QString, colLabel);
    Slots s;
    s.set(0, a1);
    s.set(1, a2);
    s.set(2, a3);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    const ItemKit::Outcome out = keyword == "NBEQ" ? evaluate(*op, {s.use[0], s.use[1], s.use[2]})
                                                   : evaluate(*op, {s.use[0], s.use[1]});
    QVERIFY(!out.error);
    QCOMPARE(ItemKit::compare(out.value, expected, 1e-12), QString());
    QCOMPARE(out.sRows, rowLabel);
    QCOMPARE(out.sCols, colLabel);
    QCOMPARE(out.toolTip, keyword);
}

void TestTwoReductions::failures_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Arg>("a1");
    QTest::addColumn<Arg>("a2");
    QTest::addColumn<QString>("message");
    const Arg c3 = val(column({1, 2, 3}));
    for (const char *kw : {"SUMGE", "SUMPRODUCT", "MANHATTANDIST", "NBEQ"})
        QTest::newRow(qPrintable(QString(kw) + " nothing")) << kw << none() << none() << "Missing arguments";
    QTest::newRow("SUMGE second only") << "SUMGE" << none() << c3 << "Missing arguments";
    QTest::newRow("SUMPRODUCT first only") << "SUMPRODUCT" << c3 << none() << "Missing arguments";
    QTest::newRow("MANHATTANDIST first only") << "MANHATTANDIST" << c3 << none() << "Missing arguments";
    QTest::newRow("SUMPRODUCT column and row") << "SUMPRODUCT" << c3 << val(row({1, 2, 3})) << "ARG SIZE DIFFER";
    QTest::newRow("MANHATTANDIST column and row") << "MANHATTANDIST" << c3 << val(row({1, 2, 3})) << "ARG SIZE DIFFER";
    QTest::newRow("SUMPRODUCT empty first") << "SUMPRODUCT" << val(number(1), 2, 0) << c3 << "Argument error";
    QTest::newRow("SUMPRODUCT empty second") << "SUMPRODUCT" << c3 << val(number(1), 0, 0) << "ARG SIZE DIFFER";
    QTest::newRow("CENTRALIZATION nothing") << "CENTRALIZATION" << none() << none() << "Missing argument";
    QTest::newRow("CENTRALIZATION matrix") << "CENTRALIZATION" << val(matrixOf(2, 2, {1, 2, 3, 4})) << none()
                                          << "The argument should be a vector";
}

void TestTwoReductions::failures()
{
    QFETCH(QString, keyword);
    QFETCH(Arg, a1);
    QFETCH(Arg, a2);
    QFETCH(QString, message);
    Slots s;
    s.set(0, a1);
    s.set(1, a2);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    evaluate(*op, keyword == "CENTRALIZATION" ? std::initializer_list<Calculus *>{s.use[0]}
                                              : std::initializer_list<Calculus *>{s.use[0], s.use[1]});
    QCOMPARE(ItemKit::checkErrorState(*op, message), QString());
}

void TestTwoReductions::formulas()
{
    FixedValue a("A"), b("B"), c("C");
    std::unique_ptr<Calculus> sumge = makeItem("SUMGE");
    sumge->setArg1(&a);
    // The optional threshold left out prints nothing for it.
    QCOMPARE(sumge->formula(), QString("SUMGE(A(G))"));
    sumge->setArg2(&b);
    QCOMPARE(sumge->formula(), QString("SUMGE(A(G),B(G))"));

    std::unique_ptr<Calculus> nbeq = makeItem("NBEQ");
    QCOMPARE(nbeq->formula(), QString("MISSING ARGUMENT"));
    nbeq->setArg3(&c);
    QCOMPARE(nbeq->formula(), QString("MISSING ARGUMENT"));
    nbeq->setArg1(&a);
    QCOMPARE(nbeq->formula(), QString("NBEQ(A(G),C(G))"));
    nbeq->setArg2(&b);
    QCOMPARE(nbeq->formula(), QString("NBEQ(A(G),B(G),C(G))"));

    for (const char *kw : {"SUMPRODUCT", "MANHATTANDIST"}) {
        std::unique_ptr<Calculus> op = makeItem(kw);
        op->setArg1(&a);
        QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
        op->setArg2(&b);
        QCOMPARE(op->formula(), QString(kw) + "(A(G),B(G))");
    }
    std::unique_ptr<Calculus> centre = makeItem("CENTRALIZATION");
    QCOMPARE(centre->formula(), QString("MISSING ARGUMENT"));
    centre->setArg1(&a);
    QCOMPARE(centre->formula(), QString("CENTRALIZATION(A(G))"));
}

void TestTwoReductions::arity()
{
    FixedValue a;
    const QList<QPair<QString, int> > arities = {
        {"SUMGE", 2}, {"SUMPRODUCT", 2}, {"MANHATTANDIST", 2}, {"NBEQ", 3}, {"CENTRALIZATION", 1}};
    for (const auto &p : arities) {
        std::unique_ptr<Calculus> op = makeItem(p.first);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(op->setArgSlot(k, &a), k <= p.second);
        QCOMPARE(ItemKit::link(&a, op.get(), p.second + 1) != nullptr, p.second + 1 > 4);
    }
}

void TestTwoReductions::centralizationKeepsLabelsOnAnEmptyArgument()
{
    std::unique_ptr<Calculus> op = makeItem("CENTRALIZATION");
    FixedValue a;
    a.set(column({1, 2}), "n", "1");
    QVERIFY(!evaluate(*op, {&a}).error);
    a.set(column({1, 2}), "n", "1", 0, 1);
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QCOMPARE(checkFailureKeepingLabels(out, "n", "1", "Argument error"), QString());
}

void TestTwoReductions::randomCrossCheck()
{
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> size(1, 32);
    std::uniform_int_distribution<int> digit(-4, 4);
    std::unique_ptr<Calculus> sumge = makeItem("SUMGE"), product = makeItem("SUMPRODUCT"),
                              manhattan = makeItem("MANHATTANDIST"), nbeq = makeItem("NBEQ"),
                              centre = makeItem("CENTRALIZATION");
    FixedValue a("A"), b("B"), t("T");
    for (int round = 0; round < 40; ++round) {
        const int r = size(rng), c = size(rng);
        Matrix x(r, QVector<double>(c)), y(r, QVector<double>(c));
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) {
                x[i][j] = digit(rng) * 0.5;
                y[i][j] = digit(rng) * 0.25;
            }
        const double threshold = digit(rng) * 0.5;
        a.set(x, "n", "n");
        b.set(y, "n", "n");
        t.set(number(threshold), "1", "1");
        double ge = 0, dot = 0, dist = 0;
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) {
                if (x[i][j] >= threshold - 1e-6)
                    ge += x[i][j];
                dot += x[i][j] * y[i][j];
                dist += std::fabs(x[i][j] - y[i][j]);
            }
        QCOMPARE(evaluate(*sumge, {&a, &t}).value, number(ge));
        QCOMPARE(evaluate(*product, {&a, &b}).value, number(dot));
        QCOMPARE(evaluate(*manhattan, {&a, &b}).value, number(dist));
        Matrix counts(r, QVector<double>(c, 0));
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                for (const auto &line : x)
                    for (double v : line)
                        counts[i][j] += std::fabs(v - y[i][j]) < 1e-6 ? 1 : 0;
        QCOMPARE(evaluate(*nbeq, {&a, &b}).value, counts);
        // The first column as a vector: entries r v_i - sum v_j.
        Matrix v(r, QVector<double>(1));
        double total = 0;
        for (int i = 0; i < r; ++i)
            total += (v[i][0] = x[i][0]);
        a.set(v, "n", "1");
        const ItemKit::Outcome out = evaluate(*centre, {&a});
        for (int i = 0; i < r; ++i)
            QVERIFY(std::fabs(out.value[i][0] - (r * v[i][0] - total)) < 1e-9);
    }
}

QTEST_GUILESS_MAIN(TestTwoReductions)
#include "tst_tworeductions.moc"
