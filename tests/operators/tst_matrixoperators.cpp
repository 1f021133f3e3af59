// SORT, TRANSPOSE, SLLAPLACIANOF and INVERT: values, labels, the order of the
// checks and their messages, and random symmetric positive definite inverses.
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
const double NaN = std::numeric_limits<double>::quiet_NaN();


Matrix identity(int n)
{
    Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        m[i][i] = 1;
    return m;
}
} // namespace

class TestMatrixOperators : public QObject
{
    Q_OBJECT

private slots:
    void sorted_data();
    void sorted();
    void transposed();
    void signlessLaplacian_data();
    void signlessLaplacian();
    void inverse_data();
    void inverse();
    void failures_data();
    void failures();
    void numericalErrorKeepsLabels();
    void randomPositiveDefinite();
};

void TestMatrixOperators::sorted_data()
{
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("column") << column({3, 5, 5, 1}) << column({5, 5, 3, 1}) << "Column vector";
    QTest::newRow("row") << row({1, 2}) << row({2, 1}) << "Row vector";
    QTest::newRow("number") << number(4) << number(4) << "Column vector";
    QTest::newRow("decreasing") << column({9, 4, 4, -1}) << column({9, 4, 4, -1}) << "Column vector";
    QTest::newRow("NaN stays") << row({1, 3, NaN, 2, 7}) << row({3, 1, NaN, 7, 2}) << "Row vector";
    QTest::newRow("32 terms") << row(QVector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32})
                              << row(QVector<double>{32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                                     16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})
                              << "Row vector";
}

void TestMatrixOperators::sorted()
{
    QFETCH(Matrix, argument);
    QFETCH(Matrix, expected);
    QFETCH(QString, message);
    FixedValue a("A");
    a.set(argument, "r", "c");
    std::unique_ptr<Calculus> op = makeItem("SORT");
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QVERIFY(!out.error);
    QCOMPARE(ItemKit::compare(out.value, expected, 0), QString());
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("c"));
    QCOMPARE(out.toolTip, message);
    QCOMPARE(op->formula(), QString("SORT(A(G))"));
}

void TestMatrixOperators::transposed()
{
    FixedValue a("A");
    std::unique_ptr<Calculus> op = makeItem("TRANSPOSE");
    a.set(column({1, 2, 3}), "n", "1");
    ItemKit::Outcome out = evaluate(*op, {&a});
    QCOMPARE(out.value, row({1, 2, 3}));
    QCOMPARE(out.sRows, QString("1"));
    QCOMPARE(out.sCols, QString("n"));
    QCOMPARE(out.toolTip, QString("TRANSPOSE"));
    a.set(number(7), "1", "1");
    QCOMPARE(evaluate(*op, {&a}).value, number(7));
    a.set(matrixOf(2, 3, {1, 2, 3, 4, 5, 6}), "a", "b");
    out = evaluate(*op, {&a});
    QCOMPARE(out.value, matrixOf(3, 2, {1, 4, 2, 5, 3, 6}));
    QCOMPARE(out.value[2][1], 6.0);
    QCOMPARE(out.sRows, QString("b"));
    QCOMPARE(out.sCols, QString("a"));
    QCOMPARE(op->formula(), QString("TRANSPOSE(A(G))"));
}

void TestMatrixOperators::signlessLaplacian_data()
{
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    QTest::newRow("K2") << matrixOf(2, 2, {0, 1, 1, 0}) << matrixOf(2, 2, {1, 1, 1, 1});
    QTest::newRow("diagonal counts twice") << matrixOf(2, 2, {2, 3, 3, 1}) << matrixOf(2, 2, {7, 3, 3, 5});
    QTest::newRow("within 1e-6") << matrixOf(2, 2, {0, 1, 1.0000005, 0}) << matrixOf(2, 2, {1, 1, 1.0000005, 1.0000005});
    QTest::newRow("NaN passes") << matrixOf(2, 2, {0, NaN, 1, 0}) << matrixOf(2, 2, {NaN, NaN, 1, 1});
}

void TestMatrixOperators::signlessLaplacian()
{
    QFETCH(Matrix, argument);
    QFETCH(Matrix, expected);
    FixedValue a("A");
    a.set(argument, "r", "c");
    std::unique_ptr<Calculus> op = makeItem("SLLAPLACIANOF");
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QVERIFY(!out.error);
    QCOMPARE(ItemKit::compare(out.value, expected, 0), QString());
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("r"));
    QCOMPARE(out.toolTip, QString("SlLaplacianOf"));
}

void TestMatrixOperators::inverse_data()
{
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    QTest::newRow("2 x 2") << matrixOf(2, 2, {2, 1, 1, 2}) << matrixOf(2, 2, {2.0 / 3, -1.0 / 3, -1.0 / 3, 2.0 / 3});
    QTest::newRow("identity") << identity(5) << identity(5);
    QTest::newRow("within 1e-6") << matrixOf(2, 2, {2, 0, 1e-6, 2}) << matrixOf(2, 2, {0.5, -2.5e-7, -2.5e-7, 0.5});
}

void TestMatrixOperators::inverse()
{
    QFETCH(Matrix, argument);
    QFETCH(Matrix, expected);
    FixedValue a("A");
    a.set(argument, "r", "c");
    std::unique_ptr<Calculus> op = makeItem("INVERT");
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QVERIFY(!out.error);
    QCOMPARE(ItemKit::compare(out.value, expected, 1e-12), QString());
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("c"));
    QCOMPARE(out.toolTip, QString("Invert"));
    QCOMPARE(op->formula(), QString("INVERT(A(G))"));
}

void TestMatrixOperators::failures_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    const Matrix m22 = matrixOf(2, 2, {1, 2, 3, 4});
    for (const char *kw : {"SORT", "TRANSPOSE", "SLLAPLACIANOF", "INVERT"})
        QTest::newRow(qPrintable(QString(kw) + " empty")) << kw << m22 << 0 << "Argument error";
    QTest::newRow("SORT matrix") << "SORT" << matrixOf(3, 2, {}) << -1 << "Argument error";
    QTest::newRow("SLLAPLACIANOF 2 x 3") << "SLLAPLACIANOF" << matrixOf(2, 3, {}) << -1 << "SLLAPLACIANOF needs a square matrix";
    QTest::newRow("SLLAPLACIANOF number") << "SLLAPLACIANOF" << number(1) << -1 << "SLLAPLACIANOF needs a matrix as argument";
    QTest::newRow("SLLAPLACIANOF asymmetric") << "SLLAPLACIANOF" << matrixOf(2, 2, {0, 1, 1.00001, 0}) << -1
                                             << "SLLAPLACIANOF needs a symetric matrix";
    QTest::newRow("INVERT number") << "INVERT" << number(2) << -1 << "INVERT needs a matrix as argument";
    QTest::newRow("INVERT 2 x 3") << "INVERT" << matrixOf(2, 3, {}) << -1 << "INVERT needs a square matrix";
    QTest::newRow("INVERT column") << "INVERT" << column({1, 2}) << -1 << "INVERT needs a square matrix";
    QTest::newRow("INVERT asymmetric") << "INVERT" << matrixOf(2, 2, {2, 0, 2e-6, 2}) << -1 << "INVERT needs a symmetric matrix";
    QTest::newRow("INVERT indefinite") << "INVERT" << matrixOf(2, 2, {1, 2, 2, 1}) << -1 << "Matrix not positive definite";
    QTest::newRow("INVERT zero diagonal") << "INVERT" << matrixOf(2, 2, {0, 0, 0, 1}) << -1 << "Matrix not positive definite";
    QTest::newRow("INVERT negative diagonal") << "INVERT" << matrixOf(2, 2, {3, 0, 0, -1}) << -1 << "Matrix not positive definite";
    QTest::newRow("INVERT Laplacian") << "INVERT" << matrixOf(3, 3, {2, -1, -1, -1, 1, 0, -1, 0, 1}) << -1
                                      << "Matrix not positive definite";
    // K24 with a vertex pendant on vertex 0: the factorization took the
    // residue of eliminating the clique for a pivot, and the inverse stopped
    // at "Numerical error".
    Matrix pendant(25, QVector<double>(25, 0.0));
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 25; ++j)
            if (i != j && ((i < 24 && j < 24) || (std::min(i, j) == 0 && std::max(i, j) == 24))) {
                pendant[i][j] = -1;
                pendant[i][i] += 1;
            }
    QTest::newRow("INVERT Laplacian of K24 and a pendant") << "INVERT" << pendant << -1 << "Matrix not positive definite";
}

void TestMatrixOperators::failures()
{
    QFETCH(QString, keyword);
    QFETCH(Matrix, argument);
    QFETCH(int, rows);
    QFETCH(QString, message);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    QVERIFY(!op->setArg2(op.get()));
    QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
    evaluate(*op, {});
    QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());
    FixedValue a("A");
    a.set(argument, "n", "n", rows);
    evaluate(*op, {&a});
    QCOMPARE(ItemKit::checkErrorState(*op, message), QString());
}

void TestMatrixOperators::numericalErrorKeepsLabels()
{
    FixedValue a("A");
    a.set(matrixOf(2, 2, {1, 0, 0, 1e-13}), "r", "c");
    std::unique_ptr<Calculus> op = makeItem("INVERT");
    const ItemKit::Outcome out = evaluate(*op, {&a});
    QCOMPARE(checkFailureKeepingLabels(out, "r", "c", "Numerical error"), QString());
}

void TestMatrixOperators::randomPositiveDefinite()
{
    std::mt19937 rng(2110);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::unique_ptr<Calculus> op = makeItem("INVERT");
    FixedValue a("A");
    for (int n : {2, 3, 7, 16, 32})
        for (int round = 0; round < 3; ++round) {
            // B B^T + n I is symmetric positive definite.
            Matrix b(n, QVector<double>(n)), m(n, QVector<double>(n, 0.0));
            for (auto &line : b)
                for (double &x : line)
                    x = u(rng);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    for (int k = 0; k < n; ++k)
                        m[i][j] += b[i][k] * b[j][k];
                    if (i == j)
                        m[i][j] += n;
                }
            a.set(m, "n", "n");
            const ItemKit::Outcome out = evaluate(*op, {&a});
            QVERIFY(!out.error);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double p = 0;
                    for (int k = 0; k < n; ++k)
                        p += out.value[i][k] * m[k][j];
                    QVERIFY2(std::fabs(p - (i == j ? 1 : 0)) < 1e-9, qPrintable(QString("n %1 (%2, %3)").arg(n).arg(i).arg(j)));
                }
        }
}

QTEST_GUILESS_MAIN(TestMatrixOperators)
#include "tst_matrixoperators.moc"
