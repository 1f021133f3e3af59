/*
 * Tests the random helpers, is_odd and solve() from graph/utils.h. Qt Test runs each private slot,
 * feeding randBounds and isOdd the rows built by their _data partners. The random tests share the
 * calling thread's generator, so those that depend on a sequence seed it first. Error paths are
 * checked through the exact text captured from standard error.
 */
#include "graph/utils.h"
#include "stderrcapture.h"

#include <QtTest>

#include <cstdio>
#include <unistd.h>

class TestUtils : public QObject
{
    Q_OBJECT
private slots:
    void randBounds_data();
    void randBounds();
    void randMaximumDrawIsReported();
    void seedingIsPerThreadAndRepeatable();
    void isOdd_data();
    void isOdd();
    void solveIdentity();
    void solveExactAffineSystem();
    void solveDimensionError();
};

void TestUtils::randBounds_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("one") << 1;
    QTest::newRow("seven") << 7;
    QTest::newRow("large") << 1000000;
}

void TestUtils::randBounds()
{
    QFETCH(int, n);
    qvn_srand(42);
    for (int k = 0; k < 20000; ++k) {
        const int r = qvn_rand(n);
        if (n < 1)
            QCOMPARE(r, 0);
        else
            QVERIFY(r >= 0 && r < n);
        // The upper bound is inclusive; a draw of exactly 1.0 is the case
        // randMaximumDrawIsReported feeds to qvn_rand_scale.
        const double u = qvn_rand();
        QVERIFY(u >= 0.0 && u <= 1.0);
    }
    if (n < 1) {
        // Nothing is drawn for n < 1: the sequence continues where it was.
        qvn_srand(7);
        const int a = qvn_qrand();
        qvn_srand(7);
        qvn_rand(n);
        QCOMPARE(qvn_qrand(), a);
    }
}

void TestUtils::randMaximumDrawIsReported()
{
    int r = -1;
    // Scaling 1.0 by 1 would give 1, outside 0..0, so the result is brought back to 0 and
    // reported.
    const QByteArray err = captureStderr([&] { r = qvn_rand_scale(1.0, 1); });
    QCOMPARE(r, 0);
    QCOMPARE(err, QByteArray("ERROR IN QVN_RAND(int)\n"));
    // 0.999 * 10 = 9.99 truncates to 9, the largest valid result, with no message.
    const QByteArray quiet = captureStderr([&] { r = qvn_rand_scale(0.999, 10); });
    QCOMPARE(r, 9);
    QVERIFY(quiet.isEmpty());
}

void TestUtils::seedingIsPerThreadAndRepeatable()
{
    qvn_srand(123);
    QVector<int> first;
    for (int i = 0; i < 10; ++i)
        first.append(qvn_qrand());
    qvn_srand(123);

    // Draws in another thread do not advance this thread's generator.
    QThread *t = QThread::create([] {
        for (int i = 0; i < 1000; ++i)
            qvn_qrand();
    });
    t->start();
    // The wait makes sure all 1000 draws are done before the comparison, and a QThread must have
    // finished before it is deleted.
    t->wait();
    delete t;

    for (int i = 0; i < 10; ++i)
        QCOMPARE(qvn_qrand(), first[i]);

    // Two fresh threads start from different seeds.
    int a = 0, b = 0;
    QThread *ta = QThread::create([&a] { a = qvn_qrand(); });
    QThread *tb = QThread::create([&b] { b = qvn_qrand(); });
    ta->start();
    tb->start();
    ta->wait();
    tb->wait();
    delete ta;
    delete tb;
    QVERIFY(a != b);
}

void TestUtils::isOdd_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("expected");
    // In C++ -3 % 2 is -1, so this row demands a result normalised to 1.
    QTest::newRow("-3") << -3 << 1;
    QTest::newRow("-2") << -2 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("7") << 7 << 1;
}

void TestUtils::isOdd()
{
    QFETCH(int, a);
    QFETCH(int, expected);
    QCOMPARE(is_odd(a), expected);
}

void TestUtils::solveIdentity()
{
    // The last entry is the constant term: -2 * 1 + 3 = 1 and 0 * 1 + 3 = 3. Two equations leave
    // one of three unknowns free, here x[1] = 0.
    const QVector<double> x = solve({{1, 0}, {0, 1}}, {1, 3});
    QCOMPARE(x.size(), 3);
    QCOMPARE(x[0], -2.0);
    QCOMPARE(x[1], 0.0);
    QCOMPARE(x[2], 3.0);
}

void TestUtils::solveExactAffineSystem()
{
    // Rows satisfy b = 2 a0 - a1 + 0.5 a2 + 4: with rank n-1 after centring,
    // the returned x and c0 reproduce every row.
    const QVector<QVector<double> > A = {{1, 2, 0, 1}, {3, 1, 4, 0}, {0, 5, 2, 2}, {2, 2, 2, 3}};
    QVector<double> b;
    for (const auto &row : A)
        b.append(2 * row[0] - row[1] + 0.5 * row[2] + 0.0 * row[3] + 4);
    const QVector<double> x = solve(A, b);
    QCOMPARE(x.size(), 5);
    // Four rows cannot fix five unknowns, so the test checks residuals, not the coefficients 2,
    // -1, 0.5, 0 and 4.
    for (int r = 0; r < 4; ++r) {
        double v = x[4];
        for (int k = 0; k < 4; ++k)
            v += A[r][k] * x[k];
        QVERIFY2(qAbs(v - b[r]) < 1e-9, qPrintable(QString::number(v - b[r])));
    }
}

void TestUtils::solveDimensionError()
{
    bool thrown = false;
    int code = 0;
    const QByteArray err = captureStderr([&] {
        try {
            // Two rows match the two entries of the vector; the third column makes the shape
            // invalid.
            solve({{1, 2, 3}, {4, 5, 6}}, {1, 2});
        } catch (int c) {
            // Catching inside the lambda lets captureStderr return normally with the text.
            thrown = true;
            code = c;
        }
    });
    QVERIFY(thrown);
    QCOMPARE(code, 1);
    QCOMPARE(err, QByteArray("DIMENSION ERROR IN solve()\nVEC :2\nMAT :2 x 3\n"));
}

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
