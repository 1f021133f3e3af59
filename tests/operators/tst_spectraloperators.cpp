#include "adjacencyrows.h"
#include "bareiss.h"
#include "charpoly.h"
#include "longreference.h"
#include "operatorkit.h"
#include "quadreference.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <functional>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

// EIGENVALUES, EIGENVECTORS, DETERMINANT, INERTIA, CHOLESKY, INVERT of graph
// matrices, and LAPLACIANOF.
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
    void eigenvectorsOfPaths();
    void eigenvectorResiduals_data();
    void eigenvectorResiduals();
    void inertiaOfPowers();
    void scaledBothWays();
    void determinantBeyondExactness_data();
    void determinantBeyondExactness();
    void eigenvaluesBeyondExactness_data();
    void eigenvaluesBeyondExactness();
    void graphFactorsAndInverses_data();
    void graphFactorsAndInverses();
    void graphSpectra_data();
    void graphSpectra();
    void determinantsOfPowers_data();
    void determinantsOfPowers();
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

const QString fibonacci1 = QStringLiteral("165580141,102334155;102334155,63245986");
const QString fibonacci2 = QStringLiteral("1134903170,701408733;701408733,433494437");
const QString fibonacci3 = QStringLiteral("7778742049,4807526976;4807526976,2971215073");

// Pascal's matrix C(i + j, i) of order 25: positive definite, determinant 1,
// entries up to 3.2e13, beyond the reach of exact arithmetic.
QString pascal25()
{
    return matrixText(25, [](int i, int j) {
        double c = 1.0;
        for (int k = 1; k <= i; ++k)
            c = c * (j + k) / k;
        return c;
    });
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

Adjacency cycle(int n)
{
    return fromEdges(n, [n](int i, int j) { return j - i == 1 || j - i == n - 1; });
}

Adjacency completeBipartite(int a, int b)
{
    return fromEdges(a + b, [a](int i, int j) { return i < a && j >= a; });
}

// Two K15 joined by a path of two vertices: the barbell graph.
Adjacency barbell()
{
    return fromGraph6("_~~~~~~~~~~~~~~~~~w?@??C??G??G??K??F??@w??N_??~??@~??@~_??~w??N~??@~{??F~w??N~w??N~{");
}

int degree(const Adjacency &a, int i)
{
    return std::accumulate(a[i].begin(), a[i].end(), 0);
}

// The matrices as their items build them: Q / 3, (L + I) / 3, NL + c I,
// MODULARITY (A - d d^T / 2m), L + c I.
std::function<double(int, int)> signless(const Adjacency &a, double divisor)
{
    return [a, divisor](int i, int j) { return (i == j ? degree(a, i) : a[i][j]) / divisor; };
}

std::function<double(int, int)> laplacianPlus(const Adjacency &a, double shift, double divisor = 1.0)
{
    return [a, shift, divisor](int i, int j) { return (i == j ? degree(a, i) + shift : -a[i][j]) / divisor; };
}

std::function<double(int, int)> normalizedPlus(const Adjacency &a, double shift)
{
    return [a, shift](int i, int j) {
        return i == j ? 1.0 + shift : a[i][j] ? -1.0 / std::sqrt(double(degree(a, i)) * degree(a, j)) : 0.0;
    };
}

std::function<double(int, int)> modularity(const Adjacency &a)
{
    int twiceSize = 0;
    for (int i = 0; i < int(a.size()); ++i)
        twiceSize += degree(a, i);
    return [a, twiceSize](int i, int j) { return a[i][j] - double(degree(a, i)) * degree(a, j) / twiceSize; };
}

// The k-th power of the n x n matrix of cell, in doubles (exact for the
// integers below).
std::function<double(int, int)> power(const std::function<double(int, int)> &base, int n, int k)
{
    std::vector<std::vector<double> > p(size_t(n), std::vector<double>(size_t(n), 0.0));
    for (int i = 0; i < n; ++i)
        p[size_t(i)][size_t(i)] = 1.0;
    for (int step = 0; step < k; ++step) {
        std::vector<std::vector<double> > next(size_t(n), std::vector<double>(size_t(n), 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int m = 0; m < n; ++m)
                    next[size_t(i)][size_t(j)] += p[size_t(i)][size_t(m)] * base(m, j);
        p = next;
    }
    return [p](int i, int j) { return p[size_t(i)][size_t(j)]; };
}

std::function<double(int, int)> adjacency(const Adjacency &a)
{
    return [a](int i, int j) { return double(a[size_t(i)][size_t(j)]); };
}

using LongMatrix = LongReference::Matrix;

LongMatrix longMatrix(int n, const std::function<double(int, int)> &cell)
{
    LongMatrix m(n, std::vector<long double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = cell(i, j);
    return m;
}

// Empty when every entry of got is within 1e-7 of the largest entry of its
// row or its column of the reference.
QString withinRowsAndColumns(const ItemKit::Matrix &got, const LongMatrix &reference)
{
    const int n = int(reference.size());
    if (got.size() != n)
        return QStringLiteral("%1 rows").arg(got.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            long double scale = 0;
            for (int k = 0; k < n; ++k)
                scale = std::max({scale, std::fabs(reference[i][k]), std::fabs(reference[k][j])});
            if (!(std::fabs(got[i].value(j) - reference[i][j]) <= 1e-7L * scale))
                return QStringLiteral("entry (%1, %2) = %3, reference %4")
                    .arg(i)
                    .arg(j)
                    .arg(got[i].value(j), 0, 'g', 17)
                    .arg(double(reference[i][j]), 0, 'g', 17);
        }
    return QString();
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
    // Eigenvalues beyond the doubles are named so; what the others can
    // prove of such a matrix they show.
    QTest::newRow("EIGENVALUES overflow") << "EIGENVALUES" << "1.7e308,1.7e308,1.7e308;1.7e308,-1.7e308,1.7e308;1.7e308,1.7e308,1.7e308" << "!EIG out of range";
    QTest::newRow("EIGENVALUES of 1e308 twice") << "EIGENVALUES" << "1e308,1e308;1e308,1e308" << "!EIG out of range";
    QTest::newRow("DETERMINANT of 1e308 twice") << "DETERMINANT" << "1e308,1e308;1e308,1e308" << "!DETERMINANT cannot be computed accurately";
    QTest::newRow("INERTIA of 1e308 twice") << "INERTIA" << "1e308,1e308;1e308,1e308" << "!INERTIA undecided: the rounding of the entries may move an eigenvalue across 1e-6";
    QTest::newRow("DETERMINANT of 1e300 crossed") << "DETERMINANT" << "1e300,1e300;1e300,-1e300" << "!DETERMINANT out of range";
    QTest::newRow("INERTIA of 1e308 crossed") << "INERTIA" << "1e308,1e308;1e308,-1e308" << "1,0,1";
    QTest::newRow("EIGENVECTORS of 1e308 twice") << "EIGENVECTORS" << "1e308,1e308;1e308,1e308"
                                                 << "0.7071067811865476,-0.7071067811865476;0.7071067811865476,0.7071067811865476";
    // A row of zeros makes the determinant 0 whatever the eigenvalues the
    // bounds cannot place beside it.
    QTest::newRow("DETERMINANT beside a zero row") << "DETERMINANT" << "300000000000000.9,300000000000000.9,0;300000000000000.9,300000000000001,0;0,0,0" << "0";
    QTest::newRow("DETERMINANT beside a zero column") << "DETERMINANT" << "0,0,0;0,300000000000000.9,300000000000000.9;0,300000000000000.9,300000000000001.1" << "0";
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

    // Determinant 1 and an eigenvalue of 4.4e-9 beside 2.3e8: no sign may be
    // read from the rounding.
    QTest::newRow("INERTIA Fibonacci") << "INERTIA" << fibonacci1 << "0,0,2";
    QTest::newRow("INERTIA Fibonacci, a small eigenvalue that rounds to 0") << "INERTIA" << fibonacci2 << "0,0,2";
    QTest::newRow("DETERMINANT Fibonacci") << "DETERMINANT" << fibonacci2 << "1";
    QTest::newRow("CHOLESKY Fibonacci") << "CHOLESKY" << fibonacci3 << "88197.177103351787,0;54508.8531616654,1.133823136797421e-05";
    // Condition number 1.5e10, but every entry right to 3e-12 of its row and
    // column (mpmath at 50 digits).
    QTest::newRow("CHOLESKY Hilbert 8 halved")
        << "CHOLESKY" << matrixText(8, [](int i, int j) { return 0.5 / (i + j + 1); })
        << "0.70710678118654752,0,0,0,0,0,0,0;0.35355339059327376,0.20412414523193149,0,0,0,0,0,0;0.23570226039551583,0."
           "20412414523193155,0.052704627669472925,0,0,0,0,0;0.17677669529663688,0.1837117307087384,0.079056941504209194,0."
           "01336306209562213,0,0,0,0;0.14142135623730951,0.16329931618554519,0.090350790290525089,0.026726124191242346,0."
           "0033671751485091329,0,0,0;0.11785113019775791,0.14580296087995109,0.094115406552630354,0.0371196169322798,0."
           "0084179378712776042,0.00084603458867963831,0,0;0.10101525445522107,0.13122266479195599,0.094115406552630237,0."
           "044543540318736475,0.013774807425716863,0.0025381037661542689,0.00021224689922108182,0;0.088388347648318441,0."
           "11907241805196004,0.092233098421577823,0.049605306264046234,0.018749043440559969,0.0047833494054908664,0."
           "0007428641476936333,5.3197606744700532e-5";
    // Condition numbers 5.2e14 and 1.3e16.
    QTest::newRow("CHOLESKY Hilbert 11 halved")
        << "CHOLESKY" << matrixText(11, [](int i, int j) { return 0.5 / (i + j + 1); }) << "!CHOLESKY factor cannot be computed accurately";
    QTest::newRow("CHOLESKY Hilbert 12 halved")
        << "CHOLESKY" << matrixText(12, [](int i, int j) { return 0.5 / (i + j + 1); }) << "!CHOLESKY undecided: too near a singular matrix";
    // Singular integers beyond the primes of the minors' signs: the nullity
    // shows them singular.
    const std::function<double(int, int)> l4 = power(laplacianPlus(barbell(), 0.0), 32, 4);
    QTest::newRow("CHOLESKY L^4 of the barbell") << "CHOLESKY" << matrixText(32, l4) << "!CHOLESKY matrix not positive definite";
    QTest::newRow("INVERT L^4 of the barbell") << "INVERT" << matrixText(32, l4) << "!Matrix not positive definite";
    QTest::newRow("DETERMINANT L^4 of the barbell") << "DETERMINANT" << matrixText(32, l4) << "0";
    // Entries up to 3.2e13, still integers: the determinant is exact.
    QTest::newRow("DETERMINANT Pascal 25") << "DETERMINANT" << pascal25() << "1";
    // Beyond the primes too, but every eigenvalue is proved positive.
    QTest::newRow("INERTIA Pascal 25") << "INERTIA" << pascal25() << "0,0,25";
    QTest::newRow("CHOLESKY Pascal 25") << "CHOLESKY" << pascal25() << "!CHOLESKY undecided: too near a singular matrix";
    QTest::newRow("DETERMINANT beyond the doubles") << "DETERMINANT" << "1e200,1;1,1e200" << "!DETERMINANT out of range";
    QTest::newRow("DETERMINANT near the largest double") << "DETERMINANT" << "1e154,0;0,1e154" << "1e308";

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
    QTest::addColumn<QString>("refusal");
    for (const char *k : {"EIGENVECTORS", "DETERMINANT", "INERTIA", "CHOLESKY"})
        QTest::newRow(k) << QString::fromLatin1(k) << QString::fromLatin1(k) + QStringLiteral(" needs finite entries");
    QTest::newRow("EIGENVALUES") << QStringLiteral("EIGENVALUES") << QStringLiteral("EIG needs finite entries");
    QTest::newRow("LAPLACIANOF") << QStringLiteral("LAPLACIANOF") << QString();
}

// A 32 x 32 matrix with a NaN in the middle (row 16, column 0): rotations
// on it never end. Each decomposing item refuses it by its entries, before
// any iterative work; LAPLACIANOF, which iterates nothing, keeps the NaN in
// its row.
void TestSpectralOperators::nonFiniteEndsQuickly()
{
    QFETCH(QString, keyword);
    QFETCH(QString, refusal);
    QString m = cycle32();
    const int at = m.indexOf(';', m.size() / 2) + 1;
    m.replace(at, m.indexOf(',', at) - at, "nan");
    const ItemKit::Outcome out = OperatorKit::runBoth(keyword, {m});
    if (!refusal.isEmpty()) {
        QVERIFY(out.error);
        QCOMPARE(out.toolTip, refusal);
        return;
    }
    QVERIFY(!out.error);
    QCOMPARE(out.value.size(), 32);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            QVERIFY2(std::isnan(out.value[i][j]) == (i == 16 && (j == 0 || j == 16)), qPrintable(QStringLiteral("%1, %2").arg(i).arg(j)));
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

namespace {
// The unit eigenvectors and eigenvalues shown, checked in long double: each
// column a unit vector with a residual |M x - x^T M x x| within n eps ||M||
// (8 n, the solver's widest rounding), and orthogonal to the others within
// 8 n eps. Empty when they are.
QString checkEigenvectors(int n, const std::function<double(int, int)> &cell, const ItemKit::Outcome &out)
{
    if (out.error || out.rows != n || out.cols != n)
        return QStringLiteral("no %1 x %1 value: %2").arg(n).arg(out.toolTip);
    long double norm = 0.0L;
    for (int i = 0; i < n; ++i) {
        long double rowSum = 0.0L;
        for (int j = 0; j < n; ++j)
            rowSum += std::fabs((long double)cell(i, j));
        norm = std::max(norm, rowSum);
    }
    const long double eps = DBL_EPSILON;
    for (int k = 0; k < n; ++k) {
        long double lambda = 0.0L;
        std::vector<long double> mx(static_cast<size_t>(n), 0.0L);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                mx[size_t(i)] += (long double)cell(i, j) * out.value[j][k];
            lambda += out.value[i][k] * mx[size_t(i)];
        }
        long double residual = 0.0L;
        for (int i = 0; i < n; ++i)
            residual += (mx[size_t(i)] - lambda * out.value[i][k]) * (mx[size_t(i)] - lambda * out.value[i][k]);
        if (std::sqrt(residual) > 8 * n * eps * norm)
            return QStringLiteral("column %1: residual %2 eps ||M||").arg(k).arg(double(std::sqrt(residual) / (eps * norm)));
        for (int j = 0; j <= k; ++j) {
            long double dot = 0.0L;
            for (int i = 0; i < n; ++i)
                dot += (long double)out.value[i][j] * out.value[i][k];
            if (std::fabs(dot - (j == k ? 1.0L : 0.0L)) > 8 * n * eps)
                return QStringLiteral("columns %1 and %2: product %3").arg(j).arg(k).arg(double(dot), 0, 'g', 3);
        }
    }
    return QString();
}

using Cell = std::function<double(int, int)>;

// Distances in a tree given by its parents (parent[v] < v).
std::vector<std::vector<int> > treeDistances(const std::vector<int> &parent)
{
    const int n = int(parent.size());
    std::vector<std::vector<int> > d(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
    for (int v = 1; v < n; ++v)
        for (int u = 0; u < v; ++u)
            d[size_t(v)][size_t(u)] = d[size_t(u)][size_t(v)] = d[size_t(parent[size_t(v)])][size_t(u)] + 1;
    return d;
}

// The matrices of a tree: A + DIAG(TRANSMISSION), A + DIAG(ECCENTRICITY),
// L + DIAG(TRANSMISSION) and EXP(DISTANCES).
void addTreeRows(const QString &name, const std::vector<int> &parent)
{
    const std::vector<std::vector<int> > d = treeDistances(parent);
    const int n = int(parent.size());
    std::vector<double> transmission(static_cast<size_t>(n), 0.0), eccentricity(static_cast<size_t>(n), 0.0), degree(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            transmission[size_t(i)] += d[size_t(i)][size_t(j)];
            eccentricity[size_t(i)] = std::max(eccentricity[size_t(i)], double(d[size_t(i)][size_t(j)]));
            degree[size_t(i)] += d[size_t(i)][size_t(j)] == 1;
        }
    const auto a = [d](int i, int j) { return d[size_t(i)][size_t(j)] == 1 ? 1.0 : 0.0; };
    QTest::newRow(qPrintable(name + QStringLiteral(" A + DIAG(TRANSMISSION)")))
        << n << Cell([a, transmission](int i, int j) { return a(i, j) + (i == j ? transmission[size_t(i)] : 0.0); });
    QTest::newRow(qPrintable(name + QStringLiteral(" A + DIAG(ECCENTRICITY)")))
        << n << Cell([a, eccentricity](int i, int j) { return a(i, j) + (i == j ? eccentricity[size_t(i)] : 0.0); });
    QTest::newRow(qPrintable(name + QStringLiteral(" L + DIAG(TRANSMISSION)")))
        << n << Cell([a, transmission, degree](int i, int j) { return i == j ? degree[size_t(i)] + transmission[size_t(i)] : -a(i, j); });
    QTest::newRow(qPrintable(name + QStringLiteral(" EXP(DISTANCES)"))) << n << Cell([d](int i, int j) { return std::exp(double(d[size_t(i)][size_t(j)])); });
}
} // namespace
Q_DECLARE_METATYPE(Cell)
Q_DECLARE_METATYPE(std::vector<long double>)
Q_DECLARE_METATYPE(Adjacency)

// A(P_n) has the eigenvectors sin(pi k (i + 1) / (n + 1)), all eigenvalues
// simple: every column within 1e-12 of them up to sign, and 0 exactly where
// they are 0 (the middle vertex, or more, on the even ones).
void TestSpectralOperators::eigenvectorsOfPaths()
{
    const double pi = 3.14159265358979323846;
    int zeros = 0;
    for (int n = 10; n <= 32; ++n) {
        const Cell path = [](int i, int j) { return std::abs(i - j) == 1 ? 1.0 : 0.0; };
        const ItemKit::Outcome out = OperatorKit::runBoth("EIGENVECTORS", {matrixText(n, path)});
        QCOMPARE(checkEigenvectors(n, path, out), QString());
        for (int k = 1; k <= n; ++k) {
            double sign = 0.0;
            for (int i = 0; i < n; ++i) {
                const double expected = std::sqrt(2.0 / (n + 1)) * std::sin(pi * k * (i + 1) / (n + 1));
                const double got = out.value[i][k - 1];
                if (sign == 0.0 && std::fabs(expected) > 0.1)
                    sign = got * expected > 0 ? 1.0 : -1.0;
                const bool zero = (k * (i + 1)) % (n + 1) == 0;
                const QString at = QStringLiteral("P%1, column %2, vertex %3: %4").arg(n).arg(k - 1).arg(i).arg(got, 0, 'g', 17);
                QVERIFY2(zero ? got == 0.0 && !std::signbit(got) : got != 0.0, qPrintable(at));
                zeros += zero;
            }
            for (int i = 0; i < n; ++i) {
                const double expected = std::sqrt(2.0 / (n + 1)) * std::sin(pi * k * (i + 1) / (n + 1));
                QVERIFY2(std::fabs(out.value[i][k - 1] - sign * expected) < 1e-12,
                         qPrintable(QStringLiteral("P%1, column %2, vertex %3").arg(n).arg(k - 1).arg(i)));
            }
        }
    }
    QVERIFY(zeros > 100);
}

// Paths, trees and spiders with vertex invariants on the diagonal, distance
// exponentials and Wilkinson's matrices: twin eigenvalues 1e-11 apart and
// less, where a component set to 0 spoils the vector (P21 with its
// transmissions, the graph ThCGGC@?G?_@?@??_?G?@??C??G??G??C??@ up to
// labelling: residual 1.4, two nonzero entries left of 21).
void TestSpectralOperators::eigenvectorResiduals_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<Cell>("cell");
    for (int n : {10, 11, 15, 21, 22, 31, 32}) {
        std::vector<int> parent(static_cast<size_t>(n));
        for (int v = 1; v < n; ++v)
            parent[size_t(v)] = v - 1;
        addTreeRows(QStringLiteral("P%1").arg(n), parent);
    }
    std::mt19937 rng(21);
    for (int t = 0; t < 6; ++t) {
        const int n = 12 + int(rng() % 21);
        std::vector<int> parent(static_cast<size_t>(n));
        for (int v = 1; v < n; ++v)
            parent[size_t(v)] = int(rng() % unsigned(v));
        addTreeRows(QStringLiteral("random tree %1 of order %2").arg(t).arg(n), parent);
    }
    for (const std::vector<int> &legs : std::vector<std::vector<int> >{{3, 3, 3}, {5, 5, 5, 5}, {10, 10, 11}, {15, 16}, {7, 8, 9, 6}}) {
        std::vector<int> parent{0};
        QStringList text;
        for (int length : legs) {
            for (int k = 0; k < length; ++k)
                parent.push_back(k == 0 ? 0 : int(parent.size()) - 1);
            text << QString::number(length);
        }
        addTreeRows(QStringLiteral("spider %1").arg(text.join('-')), parent);
    }
    for (int n : {21, 31})
        QTest::addRow("W%d", n) << n << Cell([n](int i, int j) { return i == j ? std::abs(i - (n - 1) / 2) : std::abs(i - j) == 1 ? 1.0 : 0.0; });
}

void TestSpectralOperators::eigenvectorResiduals()
{
    QFETCH(int, order);
    QFETCH(Cell, cell);
    const ItemKit::Outcome out = OperatorKit::runBoth("EIGENVECTORS", {matrixText(order, cell)});
    QCOMPARE(checkEigenvectors(order, cell, out), QString());
}

// A^k of graphs of order 10 with eigenvalues near 0 (A^10 of IeRuSQfD_,
// det A = -1, has the least eigenvalue 1e-9 beside 2e8): the inertia is that
// of A for odd k, and (0, nullity, rest) for even k, A's own from its
// characteristic polynomial.
void TestSpectralOperators::inertiaOfPowers()
{
    std::mt19937 rng(400);
    for (int t = 0; t < 60; ++t) {
        const int n = 10;
        std::vector<std::vector<CharPoly::Int> > a(static_cast<size_t>(n), std::vector<CharPoly::Int>(static_cast<size_t>(n), 0));
        if (t == 0) {
            // IeRuSQfD_
            const QByteArray g6("IeRuSQfD_");
            int bit = 0;
            for (int j = 1; j < n; ++j)
                for (int i = 0; i < j; ++i, ++bit)
                    a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] = ((g6[1 + bit / 6] - 63) >> (5 - bit % 6)) & 1;
        } else {
            for (int j = 1; j < n; ++j)
                for (int i = 0; i < j; ++i)
                    a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] = rng() % 2;
        }
        const CharPoly::Inertia base = CharPoly::inertia(a);
        QVERIFY(!base.overflow);
        const int k = 6 + t % 7;
        std::vector<std::vector<double> > power(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0));
        for (int i = 0; i < n; ++i)
            power[size_t(i)][size_t(i)] = 1.0;
        for (int step = 0; step < k; ++step) {
            std::vector<std::vector<double> > next(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int m = 0; m < n; ++m)
                        next[size_t(i)][size_t(j)] += power[size_t(i)][size_t(m)] * double(a[size_t(m)][size_t(j)]);
            power = next;
        }
        const QString expected = k % 2 ? QStringLiteral("%1,%2,%3").arg(base.negative).arg(base.zero).arg(base.positive)
                                       : QStringLiteral("0,%1,%2").arg(base.zero).arg(n - base.zero);
        const QString text = matrixText(n, [&power](int i, int j) { return power[size_t(i)][size_t(j)]; });
        QVERIFY2(OperatorKit::checkKeyword("INERTIA", text, expected).isEmpty(),
                 qPrintable(QStringLiteral("A^%1 of graph %2: %3").arg(k).arg(t).arg(OperatorKit::checkKeyword("INERTIA", text, expected))));
    }
}

// Eigenvalues of a matrix scaled by 2^-660 (entries near 1e-200, whose
// squares vanish) and 2^660 are those of the matrix, scaled: the solver sees
// the same matrix.
void TestSpectralOperators::scaledBothWays()
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<std::vector<double> > m(8, std::vector<double>(8));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j <= i; ++j)
            m[size_t(i)][size_t(j)] = m[size_t(j)][size_t(i)] = u(rng);
    m[0][0] = 0.75;
    const ItemKit::Outcome plain = OperatorKit::runBoth("EIGENVALUES", {matrixText(8, [&m](int i, int j) { return m[size_t(i)][size_t(j)]; })});
    QVERIFY(!plain.error);
    for (int e : {-660, 660}) {
        const ItemKit::Outcome scaled = OperatorKit::runBoth(
            "EIGENVALUES", {matrixText(8, [&m, e](int i, int j) { return std::ldexp(m[size_t(i)][size_t(j)], e); })});
        QVERIFY(!scaled.error);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(scaled.value[i][0], std::ldexp(plain.value[i][0], e));
    }
}

// a I + b J (J all ones) of order n has the determinant a^(n-1) (a + n b)
// and the eigenvalues a and a + n b: with b large, integers beyond the
// primes' range (Hadamard's bound of 640 bits and more) or quarters and
// halves, whose product of eigenvalues drifts by far more than the digits
// shown. The determinant is right to 1e-7 of itself or refused.
void TestSpectralOperators::determinantBeyondExactness_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("shown");
    QTest::newRow("integers of order 20, b = 2^40") << 20 << 1000.0 << std::ldexp(1.0, 40) << false;
    QTest::newRow("integers of order 32, b = 2^45") << 32 << 1000.0 << std::ldexp(1.0, 45) << false;
    QTest::newRow("integers of order 20, b = 3e12") << 20 << 12345.0 << 3e12 << false;
    QTest::newRow("quarters of order 24, b = 3e12") << 24 << 1000.25 << 3e12 << false;
    QTest::newRow("halves of order 32, b = 2^45") << 32 << 77.5 << std::ldexp(1.0, 45) << false;
    // Well apart: the product holds its digits and is shown.
    QTest::newRow("integers of order 20, b = 1e9") << 20 << 12345.0 << 1e9 << true;
    QTest::newRow("quarters of order 24, b = 1e6") << 24 << 100000.25 << 1e6 << true;
}

void TestSpectralOperators::determinantBeyondExactness()
{
    QFETCH(int, order);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, shown);
    const ItemKit::Outcome out = OperatorKit::runBoth("DETERMINANT", {matrixText(order, [a, b](int i, int j) { return i == j ? a + b : b; })});
    if (out.error) {
        QVERIFY2(!shown, qPrintable(out.toolTip));
        QCOMPARE(OperatorKit::check(out, "!DETERMINANT cannot be computed accurately"), QString());
        return;
    }
    const long double expected = std::pow(static_cast<long double>(a), order - 1) * (static_cast<long double>(a) + order * static_cast<long double>(b));
    const long double relative = std::fabs((static_cast<long double>(out.value[0][0]) - expected) / expected);
    QVERIFY2(relative <= 1e-7L, qPrintable(QStringLiteral("%1 off by %2 of it").arg(out.value[0][0], 0, 'g', 17).arg(double(relative))));
}

void TestSpectralOperators::eigenvaluesBeyondExactness_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("shown");
    // The eigenvalue a, n - 1 times, far below a + n b: its rounding reaches
    // its digits (77.5 came out as up to 78.8).
    QTest::newRow("halves of order 32, b = 2^45") << 32 << 77.5 << std::ldexp(1.0, 45) << false;
    QTest::newRow("integers of order 32, b = 2^45") << 32 << 1000.0 << std::ldexp(1.0, 45) << false;
    QTest::newRow("quarters of order 24, b = 1e6") << 24 << 100000.25 << 1e6 << true;
    QTest::newRow("halves of order 8, b = 3") << 8 << 2.5 << 3.0 << true;
}

// Every eigenvalue shown is right to 1e-7 of itself, against the closed form
// of a I + b J (a, n - 1 times, and a + n b); else the item says it cannot.
void TestSpectralOperators::eigenvaluesBeyondExactness()
{
    QFETCH(int, order);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, shown);
    const ItemKit::Outcome out = OperatorKit::runBoth("EIGENVALUES", {matrixText(order, [a, b](int i, int j) { return i == j ? a + b : b; })});
    if (out.error) {
        QVERIFY2(!shown, qPrintable(out.toolTip));
        QCOMPARE(OperatorKit::check(out, "!EIG cannot be computed accurately"), QString());
        return;
    }
    QVERIFY(!out.value.isEmpty());
    const long double large = static_cast<long double>(a) + order * static_cast<long double>(b);
    int nearLarge = 0;
    for (const QVector<double> &row : out.value) {
        const long double v = row.value(0);
        const bool isLarge = std::fabs(v - large) < std::fabs(v - a);
        nearLarge += isLarge;
        const long double expected = isLarge ? large : static_cast<long double>(a);
        QVERIFY2(std::fabs((v - expected) / expected) <= 1e-7L, qPrintable(QString::number(double(v), 'g', 17)));
    }
    QCOMPARE(nearLarge, 1);
}

// Well-conditioned graph matrices (condition number 3 to 60) whose factor or
// inverse holds entries that are 0 in truth (twin vertices) or that decay
// along a cycle: each is shown, right to 1e-7 of the largest entry of its
// row or column.
void TestSpectralOperators::graphFactorsAndInverses_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<std::function<double(int, int)> >("cell");
    const Adjacency twins = fromGraph6("EQ~w");
    const Adjacency split = fromEdges(7, [](int i, int) { return i < 3; });
    QTest::newRow("Q / 3 of EQ~w") << 6 << signless(twins, 3.0);
    QTest::newRow("Q / 3 of the complete split graph K3 + 4 K1") << 7 << signless(split, 3.0);
    QTest::newRow("Q / 3 of K1,1,5") << 7 << signless(fromEdges(7, [](int i, int j) { return i == 0 || (i == 1 && j > 1); }), 3.0);
    QTest::newRow("(L + I) / 3 of K2,5") << 7 << laplacianPlus(completeBipartite(2, 5), 1.0, 3.0);
    QTest::newRow("(L + I) / 3 of K1,31") << 32 << laplacianPlus(completeBipartite(1, 31), 1.0, 3.0);
    QTest::newRow("(L + 0.1 I) / 3 of K5,5") << 10 << laplacianPlus(completeBipartite(5, 5), 0.1, 3.0);
    for (int n : {20, 31, 32})
        QTest::newRow(qPrintable(QStringLiteral("NL + I of C%1").arg(n))) << n << normalizedPlus(cycle(n), 1.0);
    QTest::newRow("NL + 2 I of C32") << 32 << normalizedPlus(cycle(32), 2.0);
    QTest::newRow("NL + 0.5 I of C25") << 25 << normalizedPlus(cycle(25), 0.5);
}

void TestSpectralOperators::graphFactorsAndInverses()
{
    QFETCH(int, order);
    QFETCH(std::function<double(int, int)>, cell);
    const LongMatrix m = longMatrix(order, cell);
    const ItemKit::Outcome factor = OperatorKit::runBoth("CHOLESKY", {matrixText(order, cell)});
    QVERIFY2(!factor.error, qPrintable(factor.toolTip));
    QCOMPARE(withinRowsAndColumns(factor.value, LongReference::cholesky(m)), QString());
    const ItemKit::Outcome inverse = OperatorKit::runBoth("INVERT", {matrixText(order, cell)});
    QVERIFY2(!inverse.error, qPrintable(inverse.toolTip));
    QCOMPARE(withinRowsAndColumns(inverse.value, LongReference::inverse(m)), QString());
}

// Graph matrices whose true zeros come out just beyond the zero band, sums
// of graph matrices and powers of them: every eigenvalue is shown right to
// 1e-7 of itself, or as 0 when within 1e-7 of it, against closed forms where
// there are any and else the eigenvalues in extended precision. Powers whose
// small eigenvalues lie below the solver's reach beside the largest (3.7e-7
// beside 256 on L^4 of P20) were refused; their proved enclosures show them,
// against closed forms or quadruple precision.
void TestSpectralOperators::graphSpectra_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<std::function<double(int, int)> >("cell");
    QTest::addColumn<std::vector<long double> >("expected");
    QTest::addColumn<bool>("shown");
    const auto closed = [](int n, long double large, int times, long double other) {
        std::vector<long double> v(n, other);
        std::fill(v.begin(), v.begin() + times, large);
        std::sort(v.rbegin(), v.rend());
        return v;
    };
    // MODULARITY of Ka,b: -(a + b) / 2 once, and n - 1 zeros.
    for (int n = 2; n <= 32; ++n)
        for (int a = 1; a <= n / 2; ++a)
            QTest::newRow(qPrintable(QStringLiteral("MODULARITY of K%1,%2").arg(a).arg(n - a)))
                << n << modularity(completeBipartite(a, n - a)) << closed(n, -n / 2.0L, 1, 0) << true;
    // MODULARITY + NLAPLACIAN of Kn: 0 once, 1 / (n - 1) n - 1 times.
    for (int n = 3; n <= 32; ++n) {
        const Adjacency k = fromEdges(n, [](int, int) { return true; });
        const std::function<double(int, int)> m = modularity(k), nl = normalizedPlus(k, 0.0);
        QTest::newRow(qPrintable(QStringLiteral("MODULARITY + NLAPLACIAN of K%1").arg(n)))
            << n << std::function<double(int, int)>([m, nl](int i, int j) { return m(i, j) + nl(i, j); })
            << closed(n, 1.0L / (n - 1), n - 1, 0) << true;
    }
    // L(Kn) + eps I: eps once, n + eps n - 1 times.
    for (int n : {8, 32})
        for (double eps : {1e-14, 1e-13, 1e-12, 1e-11})
            QTest::newRow(qPrintable(QStringLiteral("L(K%1) + %2 I").arg(n).arg(eps)))
                << n << laplacianPlus(fromEdges(n, [](int, int) { return true; }), eps) << closed(n, n + eps, n - 1, eps) << true;
    // NL + c I of cycles: 1 + c - cos(2 pi k / n).
    for (int n : {5, 20, 31, 32})
        for (double c : {0.0, 1.0, 3.0}) {
            std::vector<long double> v(n);
            for (int k = 0; k < n; ++k)
                v[k] = 1 + c - std::cos(2 * 3.14159265358979323846264338327950288L * k / n);
            std::sort(v.rbegin(), v.rend());
            QTest::newRow(qPrintable(QStringLiteral("NL + %1 I of C%2").arg(c).arg(n))) << n << normalizedPlus(cycle(n), c) << v << true;
        }
    // Powers: D^2, A^4, L^4 (their small eigenvalues lie far below the
    // largest), against extended precision.
    const auto spectrum = [](int n, const std::function<double(int, int)> &cell) { return LongReference::eigenvalues(longMatrix(n, cell)); };
    const auto add = [&](const QString &name, int n, const std::function<double(int, int)> &cell, bool shown = true) {
        QTest::newRow(qPrintable(name)) << n << cell << spectrum(n, cell) << shown;
    };
    for (int n : {20, 32}) {
        const auto path = [](int i, int j) { return double(std::abs(i - j)); };
        add(QStringLiteral("D^2 of P%1").arg(n), n, power(path, n, 2));
        const auto cycleDistance = [n](int i, int j) { return double(std::min(std::abs(i - j), n - std::abs(i - j))); };
        add(QStringLiteral("D^2 of C%1").arg(n), n, power(cycleDistance, n, 2));
        const Adjacency star = completeBipartite(1, n - 1);
        add(QStringLiteral("A^4 of K1,%1").arg(n - 1), n, power(adjacency(star), n, 4));
        // L of Pn: 2 - 2 cos(pi k / n), k < n.
        std::vector<long double> l4;
        for (int k = 0; k < n; ++k)
            l4.push_back(std::pow(2 - 2 * std::cos(3.14159265358979323846264338327950288L * k / n), 4));
        std::sort(l4.rbegin(), l4.rend());
        QTest::newRow(qPrintable(QStringLiteral("L^4 of P%1").arg(n)))
            << n << power(laplacianPlus(fromEdges(n, [](int i, int j) { return j == i + 1; }), 0.0), n, 4) << l4 << true;
    }
    const auto quad = [](int n, const std::function<double(int, int)> &cell) {
        QVector<QVector<double> > m(n, QVector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                m[i][j] = cell(i, j);
        return QuadReference::eigenvalues(QuadReference::fromDoubles(m, n));
    };
    const Adjacency bar = barbell();
    QTest::newRow("A^4 of the barbell") << 32 << power(adjacency(bar), 32, 4) << quad(32, power(adjacency(bar), 32, 4)) << true;
    QTest::newRow("L^4 of the barbell") << 32 << power(laplacianPlus(bar, 0.0), 32, 4) << quad(32, power(laplacianPlus(bar, 0.0), 32, 4))
                                        << true;
    // Determinant 1 and an eigenvalue of 4.4e-9 beside 2.3e8: t and 1 / t.
    const long double trace = 165580141.0L + 63245986.0L, big = (trace + std::sqrt(trace * trace - 4)) / 2;
    QTest::newRow("Fibonacci") << 2 << std::function<double(int, int)>([](int i, int j) {
        return i != j ? 102334155.0 : i == 0 ? 165580141.0 : 63245986.0;
    }) << std::vector<long double>{big, 1 / big} << true;
    // The symmetric Pascal matrix is similar to its inverse: its eigenvalues
    // come in pairs t and 1 / t, the small ones from the large.
    const std::function<double(int, int)> pascal = [](int i, int j) {
        double c = 1.0;
        for (int k = 1; k <= i; ++k)
            c = c * (j + k) / k;
        return c;
    };
    std::vector<long double> p = quad(25, pascal);
    for (int i = 0; i < 12; ++i)
        p[size_t(24 - i)] = 1 / p[size_t(i)];
    QTest::newRow("Pascal 25") << 25 << pascal << p << true;
    add(QStringLiteral("Q / 3 of EQ~w"), 6, signless(fromGraph6("EQ~w"), 3.0));
}

void TestSpectralOperators::graphSpectra()
{
    QFETCH(int, order);
    QFETCH(std::function<double(int, int)>, cell);
    QFETCH(std::vector<long double>, expected);
    QFETCH(bool, shown);
    const ItemKit::Outcome out = OperatorKit::runBoth("EIGENVALUES", {matrixText(order, cell)});
    if (!shown) {
        QCOMPARE(OperatorKit::check(out, "!EIG cannot be computed accurately"), QString());
        return;
    }
    QVERIFY2(!out.error, qPrintable(out.toolTip));
    QCOMPARE(out.value.size(), order);
    for (int i = 0; i < order; ++i) {
        const long double v = out.value[i].value(0);
        QVERIFY2(v == 0 ? std::fabs(expected[i]) <= 1e-7L : std::fabs(v - expected[i]) <= 1e-7L * std::fabs(expected[i]),
                 qPrintable(QStringLiteral("eigenvalue %1 = %2, expected %3").arg(i).arg(double(v), 0, 'g', 17).arg(double(expected[i]), 0, 'g', 17)));
    }
}

// Integer matrices beyond the reach of eight primes: their determinant is
// a nonzero integer, det(A)^k, never 0 while no eigenvalue is.
void TestSpectralOperators::determinantsOfPowers_data()
{
    QTest::addColumn<Adjacency>("graph");
    QTest::addColumn<int>("exponent");
    // Circulant of order 32 on the jumps 1, 2 and 16: 5-regular.
    const Adjacency regular = fromEdges(32, [](int i, int j) { return j - i == 1 || j - i == 31 || j - i == 2 || j - i == 30 || j - i == 16; });
    const Adjacency bar = barbell();
    for (int k : {3, 5, 7})
        QTest::newRow(qPrintable(QStringLiteral("A^%1 of the barbell").arg(k))) << bar << k;
    for (int k : {4, 8})
        QTest::newRow(qPrintable(QStringLiteral("A^%1 of a 5-regular circulant of order 32").arg(k))) << regular << k;
    QTest::newRow("A^6 of C31") << cycle(31) << 6;
    const Adjacency petersen = fromEdges(10, [](int i, int j) {
        return (j < 5 && (j - i == 1 || j - i == 4)) || (i < 5 && j == i + 5) || (i >= 5 && (j - i == 2 || j - i == 3));
    });
    QTest::newRow("A^9 of the Petersen graph") << petersen << 9;
}

void TestSpectralOperators::determinantsOfPowers()
{
    QFETCH(Adjacency, graph);
    QFETCH(int, exponent);
    const int n = int(graph.size());
    std::vector<std::vector<Bareiss::Int> > exact(n, std::vector<Bareiss::Int>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            exact[i][j] = graph[i][j];
    const Bareiss::Result base = Bareiss::eliminate(exact);
    QVERIFY(!base.overflow);
    QVERIFY(base.determinant != 0);
    const long double expected = std::pow(static_cast<long double>(base.determinant), exponent);
    const ItemKit::Outcome out = OperatorKit::runBoth("DETERMINANT", {matrixText(n, power(adjacency(graph), n, exponent))});
    QVERIFY2(!out.error, qPrintable(out.toolTip));
    const long double got = out.value[0][0];
    QVERIFY2(std::fabs(got - expected) <= 1e-15L * std::fabs(expected),
             qPrintable(QStringLiteral("%1, expected %2").arg(double(got), 0, 'g', 17).arg(double(expected), 0, 'g', 17)));
}

QTEST_MAIN(TestSpectralOperators)
#include "tst_spectraloperators.moc"
