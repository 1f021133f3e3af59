#include "operatorkit.h"

#include "items/buildcalculus.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// EIGENVALUES, EIGENVECTORS, DETERMINANT, INERTIA, CHOLESKY and LAPLACIANOF.
class TestSpectralOperators : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void argumentChecks_data();
    void argumentChecks();
    void negativeZeroDeterminant();
    void fullOrder();
    void nonFiniteEndsQuickly_data();
    void nonFiniteEndsQuickly();
    void manyRecomputes();
};

namespace {
const QString p3 = QStringLiteral("0,1,0;1,0,1;0,1,0|n|n");

// A 32 x 32 symmetric matrix written as text: the cycle C32 plus 3 on the diagonal.
QString cycle32()
{
    QStringList rows;
    for (int i = 0; i < 32; ++i) {
        QStringList r;
        for (int j = 0; j < 32; ++j)
            r << (i == j ? "3" : (std::abs(i - j) == 1 || std::abs(i - j) == 31) ? "1" : "0");
        rows << r.join(',');
    }
    return rows.join(';');
}

QString matrixText(int n, const std::function<double(int, int)> &cell)
{
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        QStringList r;
        for (int j = 0; j < n; ++j)
            r << QString::number(cell(i, j), 'g', 17);
        rows << r.join(',');
    }
    return rows.join(';');
}

// The Laplacian of K24 with a vertex pendant on vertex 0 (the pendant last).
double pendantLaplacian(int i, int j)
{
    const auto edge = [](int a, int b) { return a != b && ((a < 24 && b < 24) || (std::min(a, b) == 0 && std::max(a, b) == 24)); };
    if (i != j)
        return edge(i, j) ? -1.0 : 0.0;
    int degree = 0;
    for (int k = 0; k < 25; ++k)
        degree += edge(i, k);
    return degree;
}
} // namespace

void TestSpectralOperators::values_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");
    const QString s = QStringLiteral("0.7071067811865476");

    QTest::newRow("EIGENVALUES 2x2") << "EIGENVALUES" << "2,1;1,2|n|m" << "3;1|n|1";
    QTest::newRow("EIGENVECTORS 2x2") << "EIGENVECTORS" << "2,1;1,2|n|m" << s + ",-" + s + ";" + s + "," + s + "|n|m";
    QTest::newRow("DETERMINANT 2x2") << "DETERMINANT" << "2,1;1,2|n|n" << "3|1|1";
    QTest::newRow("INERTIA 2x2") << "INERTIA" << "2,1;1,2|n|n" << "0,0,2|1|3";
    QTest::newRow("INERTIA P3") << "INERTIA" << p3 << "1,1,1|1|3";
    QTest::newRow("EIGENVALUES P3") << "EIGENVALUES" << p3 << "1.4142135623730951;0;-1.4142135623730951|n|1";
    // The middle vertex is 0 on the eigenvalue 0, not what the rotations leave.
    QTest::newRow("EIGENVECTORS P3") << "EIGENVECTORS" << p3
                                     << "0.5,-0.7071067811865476,0.5;0.7071067811865476,0,-0.7071067811865476;"
                                        "0.5,0.7071067811865476,0.5|n|n";
    QTest::newRow("INERTIA C4") << "INERTIA" << "0,1,0,1;1,0,1,0;0,1,0,1;1,0,1,0" << "1,2,1";
    QTest::newRow("DETERMINANT C4") << "DETERMINANT" << "0,1,0,1;1,0,1,0;0,1,0,1;1,0,1,0" << "0";
    QTest::newRow("DETERMINANT K3") << "DETERMINANT" << "0,1,1;1,0,1;1,1,0" << "2";
    QTest::newRow("INERTIA K3") << "INERTIA" << "0,1,1;1,0,1;1,1,0" << "2,0,1";
    QTest::newRow("symmetric within 1e-6") << "INERTIA" << "1,0.000001;0,1" << "0,0,2";
    QTest::newRow("DETERMINANT small product") << "DETERMINANT" << "0.001,0,0;0,0.0009,0;0,0,0.0008" << "0";
    QTest::newRow("DETERMINANT small then large") << "DETERMINANT" << "0.001,0,0;0,0.0005,0;0,0,-20000000" << "-10";
    QTest::newRow("DETERMINANT eigenvalue 1e-6") << "DETERMINANT" << "1000000,0;0,0.000001" << "1";
    QTest::newRow("EIGENVALUES overflow") << "EIGENVALUES" << "1.7e308,1.7e308,1.7e308;1.7e308,-1.7e308,1.7e308;1.7e308,1.7e308,1.7e308" << "!EIG eigen-decomposition failed";
    QTest::newRow("EIGENVALUES huge entries") << "EIGENVALUES" << "1e200,0;0,-3" << "1e200;-3";
    QTest::newRow("INERTIA huge entries") << "INERTIA" << "1e200,1e199;1e199,-1e160" << "1,0,1";
    QTest::newRow("DETERMINANT huge entries") << "DETERMINANT" << "1e200,0;0,-0.5" << "-5e199";
    QTest::newRow("INERTIA band edges") << "INERTIA" << "0.000001,0,0;0,-0.000001,0;0,0,2" << "0,2,1";
    // A matrix of integers is decided exactly: this one has determinant -1
    // and the eigenvalue -5e-7, which is no zero.
    QTest::newRow("DETERMINANT integers, small eigenvalue") << "DETERMINANT" << "1000001,1000000;1000000,999999" << "-1";
    QTest::newRow("INERTIA integers, small eigenvalue") << "INERTIA" << "1000001,1000000;1000000,999999" << "1,0,1";
    // Graham and Pollak: the distances of a tree of order n have determinant
    // (-1)^(n-1) (n-1) 2^(n-2), here -31 2^30 to the last digit.
    QTest::newRow("DETERMINANT distances of P32") << "DETERMINANT" << matrixText(32, [](int i, int j) { return std::abs(i - j); })
                                                << "-33285996544";
    QTest::newRow("INERTIA distances of P32") << "INERTIA" << matrixText(32, [](int i, int j) { return std::abs(i - j); }) << "31,0,1";
    QTest::newRow("INERTIA Laplacian of K24 and a pendant") << "INERTIA" << matrixText(25, pendantLaplacian) << "0,1,24";
    QTest::newRow("DETERMINANT Laplacian of K24 and a pendant") << "DETERMINANT" << matrixText(25, pendantLaplacian) << "0";

    QTest::newRow("CHOLESKY 2x2") << "CHOLESKY" << "4,2;2,3|n|m" << "2,0;1,1.4142135623730951|n|m";
    QTest::newRow("CHOLESKY upper ignored") << "CHOLESKY" << "4,2.0000005;2,3" << "2,0;1,1.4142135623730951";
    QTest::newRow("CHOLESKY indefinite") << "CHOLESKY" << "1,2;2,1" << "!CHOLESKY matrix not positive definite";
    QTest::newRow("CHOLESKY singular") << "CHOLESKY" << "1,1;1,1" << "!CHOLESKY matrix not positive definite";
    QTest::newRow("CHOLESKY zero") << "CHOLESKY" << "0,0;0,0" << "!CHOLESKY matrix not positive definite";
    // A Laplacian is singular: its last pivot is a rounding residue, never a factor entry.
    QTest::newRow("CHOLESKY Laplacian") << "CHOLESKY" << "2,-1,-1;-1,1,0;-1,0,1" << "!CHOLESKY matrix not positive definite";
    // Eliminating the clique's rows left 1.3e-13 on the last pivot, a factor
    // entry of 3.55e-7.
    QTest::newRow("CHOLESKY Laplacian of K24 and a pendant") << "CHOLESKY" << matrixText(25, pendantLaplacian)
                                                           << "!CHOLESKY matrix not positive definite";

    QTest::newRow("LAPLACIANOF P3") << "LAPLACIANOF" << "0,1,0;1,0,1;0,1,0|n|m" << "1,-1,0;-1,2,-1;0,-1,1|n|n";
    QTest::newRow("LAPLACIANOF diagonal ignored") << "LAPLACIANOF" << "5,1;1,0" << "1,-1;-1,1";
    QTest::newRow("LAPLACIANOF weights") << "LAPLACIANOF" << "0,2,0.5;2,0,0;0.5,0,7" << "2.5,-2,-0.5;-2,2,-0;-0.5,-0,0.5";
}

void TestSpectralOperators::values()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    QCOMPARE(OperatorKit::checkKeyword(keyword, args, expected, 1e-9), QString());
}

// Argument and item prefix ("EIG" for EIGENVALUES) give the message.
void TestSpectralOperators::argumentChecks_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");
    const QList<QPair<QString, QString> > items = {
        {"EIGENVALUES", "EIG"},   {"EIGENVECTORS", "EIGENVECTORS"}, {"DETERMINANT", "DETERMINANT"},
        {"INERTIA", "INERTIA"},   {"CHOLESKY", "CHOLESKY"},         {"LAPLACIANOF", "LAPLACIANOF"},
    };
    for (const auto &item : items) {
        const QString k = item.first, p = item.second;
        const QString symmetric = k == "CHOLESKY" ? "simmetric" : "symetric";
        QTest::newRow(qPrintable(k + " number")) << k << "1" << "!" + p + " needs a matrix as argument";
        QTest::newRow(qPrintable(k + " 2x3")) << k << "1,2,3;4,5,6" << "!" + p + " needs a square matrix";
        QTest::newRow(qPrintable(k + " 3x2")) << k << "1,2;3,4;5,6" << "!" + p + " needs a square matrix";
        QTest::newRow(qPrintable(k + " empty")) << k << "" << "!Argument error";
        QTest::newRow(qPrintable(k + " missing")) << k << "-" << "!Missing arguments";
        QTest::newRow(qPrintable(k + " asymmetric")) << k << "1,0.000002;0,1" << "!" + p + " needs a " + symmetric + " matrix";
        if (k != "LAPLACIANOF") {
            QTest::newRow(qPrintable(k + " NaN")) << k << "nan,1;1,2" << "!" + p + " needs finite entries";
            QTest::newRow(qPrintable(k + " infinity")) << k << "1,inf;inf,2" << "!" + p + " needs finite entries";
        }
    }
}

void TestSpectralOperators::argumentChecks()
{
    QFETCH(QString, keyword);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    QCOMPARE(OperatorKit::checkKeyword(keyword, args, expected), QString());
}

// P3's determinant is a negative zero: zeroed, then times -sqrt(2).
void TestSpectralOperators::negativeZeroDeterminant()
{
    const ItemKit::Outcome out = OperatorKit::runBoth("DETERMINANT", {p3});
    QVERIFY(!out.error);
    QCOMPARE(out.value[0][0], 0.0);
    QVERIFY(std::signbit(out.value[0][0]));
}

void TestSpectralOperators::fullOrder()
{
    const ItemKit::Outcome values = OperatorKit::runBoth("EIGENVALUES", {cycle32()});
    QCOMPARE(values.rows, 32);
    QCOMPARE(values.cols, 1);
    // C32's eigenvalues are 2 cos(2 pi k / 32), shifted by 3.
    QVERIFY(std::fabs(values.value[0][0] - 5.0) < 1e-9);
    QVERIFY(std::fabs(values.value[31][0] - 1.0) < 1e-9);
    const ItemKit::Outcome vectors = OperatorKit::runBoth("EIGENVECTORS", {cycle32()});
    QCOMPARE(vectors.rows, 32);
    QCOMPARE(vectors.cols, 32);
    double norm = 0.0;
    for (int i = 0; i < 32; ++i)
        norm += vectors.value[i][5] * vectors.value[i][5];
    QVERIFY(std::fabs(norm - 1.0) < 1e-9);
    const ItemKit::Outcome factor = OperatorKit::runBoth("CHOLESKY", {cycle32()});
    QCOMPARE(factor.rows, 32);
    QVERIFY(!factor.error);
}

void TestSpectralOperators::nonFiniteEndsQuickly_data()
{
    QTest::addColumn<QString>("keyword");
    for (const char *k : {"EIGENVALUES", "EIGENVECTORS", "DETERMINANT", "INERTIA", "CHOLESKY", "LAPLACIANOF"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

// A 32 x 32 matrix with a NaN in the middle of its diagonal.
void TestSpectralOperators::nonFiniteEndsQuickly()
{
    QFETCH(QString, keyword);
    QString m = cycle32();
    const int at = m.indexOf(';', m.size() / 2) + 1;
    m.replace(at, m.indexOf(',', at) - at, "nan");
    QElapsedTimer timer;
    timer.start();
    const ItemKit::Outcome out = OperatorKit::runBoth(keyword, {m});
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(out.error, keyword != "LAPLACIANOF");
}

// Every recompute, successful or failed, builds and drops its own
// decomposition; the sanitizer build reports any leak.
void TestSpectralOperators::manyRecomputes()
{
    std::unique_ptr<Graph> g = ItemKit::makeGraph("P4");
    OperatorKit::FixedValue good(OperatorKit::parse("4,1,0;1,3,1;0,1,2"));
    OperatorKit::FixedValue bad(OperatorKit::parse("1,2;2,1"));
    std::vector<std::unique_ptr<Calculus> > items;
    for (const char *k : {"EIGENVALUES", "EIGENVECTORS", "DETERMINANT", "INERTIA", "CHOLESKY", "LAPLACIANOF"})
        for (OperatorKit::FixedValue *arg : {&good, &bad}) {
            items.emplace_back(BuildCalculus::makeCalculus(QString::fromLatin1(k), false));
            items.back()->setArgSlot(1, arg);
        }
    for (Calculus *c : {static_cast<Calculus *>(&good), static_cast<Calculus *>(&bad)}) {
        c->setGraph(g.get());
        c->compute(true);
    }
    for (auto &item : items)
        item->setGraph(g.get());
    for (int r = 0; r < 10000; ++r) {
        g->toggleEdge(0, 1);
        g->changeBest();
        for (auto &item : items)
            QVERIFY(item->compute(true));
    }
    QVERIFY(!items[0]->getError());
    QVERIFY(items[9]->getError());
    for (auto &item : items)
        item->setGraph(nullptr);
}

QTEST_MAIN(TestSpectralOperators)
#include "tst_spectraloperators.moc"
