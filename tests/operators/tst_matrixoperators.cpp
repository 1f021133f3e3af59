// SORT, TRANSPOSE, SLLAPLACIANOF and INVERT: values, labels, the order of the
// checks and their messages, and random symmetric positive definite inverses.
#include "bareiss.h"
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
// NaN differs from everything, itself included, so a plain == on matrices fails wherever one is
// expected; the tables that use it compare through ItemKit::compare.
const double NaN = std::numeric_limits<double>::quiet_NaN();


Matrix identity(int n)
{
    Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        m[i][i] = 1;
    return m;
}

double binomial(int a, int b)
{
    // The zero outside 0..a lets the sum for Pascal's inverse run over every k: terms with k below
    // i or j drop out by themselves.
    if (b < 0 || b > a)
        return 0.0;
    // After step k, c is C(a - b + k, k), an integer, so each division is exact as long as the
    // product stays below 2^53. C(5, 2) goes 1, 4, 10. The largest one used here, C(48, 24), is
    // about 3.2e13, and its last product about 7.7e14.
    double c = 1.0;
    for (int k = 1; k <= b; ++k)
        c = c * (a - b + k) / k;
    return c;
}

// Pascal's matrix C(i + j, i), of determinant 1, and its integer inverse
// sum over k of (-1)^(i+j) C(k, i) C(k, j).
Matrix pascal(int n, bool inverse)
{
    // For n = 2 the matrix is [[1, 1], [1, 2]] and the inverse [[2, -1], [-1, 1]]: the 2 is
    // C(0,0)^2 + C(1,0)^2. All entries are integers, exact in a double at the orders used, so the
    // expected inverse carries no rounding of its own.
    Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!inverse)
                m[i][j] = binomial(i + j, i);
            for (int k = 0; k < n && inverse; ++k)
                m[i][j] += ((i + j) % 2 ? -1.0 : 1.0) * binomial(k, i) * binomial(k, j);
        }
    return m;
}

// B B^T for a random n x (n - 1) B with entries in [-1000, 1000]: singular,
// and beyond the reach of exact arithmetic at order 24.
Matrix singularGram(int n, unsigned seed)
{
    // The remainder of mt19937 output is the same with every standard library, so a seed names one
    // fixed matrix.
    std::mt19937 rng(seed);
    Matrix b(n, QVector<double>(n - 1)), m(n, QVector<double>(n, 0.0));
    for (auto &line : b)
        for (double &x : line)
            x = int(rng() % 2001) - 1000;
    // The rank is at most n - 1, which makes the product singular. Its entries are sums of at most
    // 31 products of size up to 1e6, so the doubles hold them exactly and rounding cannot make the
    // matrix regular.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n - 1; ++k)
                m[i][j] += b[i][k] * b[j][k];
    return m;
}
} // namespace

// Qt Test runs each private slot once, or once per row when a slot of the same name with _data
// fills a table. The last two slots build their own matrices instead, one checking the product
// with the inverse, the other comparing with exact cofactors.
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
    void randomPositiveDefinite();
    void inverseAgainstCofactors();
};

void TestMatrixOperators::sorted_data()
{
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    QTest::addColumn<QString>("message");
    // The order is decreasing and equal terms are kept, here both fives. The message tells which
    // shape was sorted, and a single number counts as a column.
    QTest::newRow("column") << column({3, 5, 5, 1}) << column({5, 5, 3, 1}) << "Column vector";
    QTest::newRow("row") << row({1, 2}) << row({2, 1}) << "Row vector";
    QTest::newRow("number") << number(4) << number(4) << "Column vector";
    QTest::newRow("decreasing") << column({9, 4, 4, -1}) << column({9, 4, 4, -1}) << "Column vector";
    // The NaN keeps its place and splits the row: 1, 3 before it and 2, 7 after it are each sorted
    // on their own, and no term crosses it.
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
    // A tolerance of 0 asks for the very same terms, since sorting moves values without computing
    // any.
    QCOMPARE(ItemKit::compare(out.value, expected, 0), QString());
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("c"));
    QCOMPARE(out.toolTip, message);
    QCOMPARE(op->formula(), QString("SORT(A(G))"));
}

void TestMatrixOperators::transposed()
{
    // One item serves three arguments of different shapes in turn, so dimensions or labels left
    // over from an earlier evaluation would show up in a later one.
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
    // matrixOf takes its terms row by row: the rows 1 2 3 and 4 5 6 become 1 4, 2 5 and 3 6, and
    // the labels swap along with the dimensions.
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
    // Off the diagonal the entries are unchanged; each diagonal entry becomes its row's sum plus
    // itself once more. Row 0 gives 2 + 3 + 2 = 7 and row 1 gives 3 + 1 + 1 = 5.
    QTest::newRow("diagonal counts twice") << matrixOf(2, 2, {2, 3, 3, 1}) << matrixOf(2, 2, {7, 3, 3, 5});
    // The small asymmetry is accepted but not evened out: each row is summed with its own entries,
    // so the second diagonal entry is 1.0000005 and the first is 1.
    QTest::newRow("within 1e-6") << matrixOf(2, 2, {0, 1, 1.0000005, 0}) << matrixOf(2, 2, {1, 1, 1.0000005, 1.0000005});
    // Only row 0 holds the NaN, so only its diagonal sum turns into NaN; row 1 still sums to 1.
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
    // Both labels come from the rows of the argument: the column label "c" must not appear in the
    // result.
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("r"));
    QCOMPARE(out.toolTip, QString("SlLaplacianOf"));
}

void TestMatrixOperators::inverse_data()
{
    QTest::addColumn<Matrix>("argument");
    QTest::addColumn<Matrix>("expected");
    // The determinant is 3, so the inverse is the matrix with its off-diagonal signs changed,
    // divided by 3.
    QTest::newRow("2 x 2") << matrixOf(2, 2, {2, 1, 1, 2}) << matrixOf(2, 2, {2.0 / 3, -1.0 / 3, -1.0 / 3, 2.0 / 3});
    QTest::newRow("identity") << identity(5) << identity(5);
    // The lower triangle speaks for both halves: the 1e-6 below the diagonal gives -1e-6 / 4 =
    // -2.5e-7 on both sides, although the entry above it is 0.
    QTest::newRow("within 1e-6") << matrixOf(2, 2, {2, 0, 1e-6, 2}) << matrixOf(2, 2, {0.5, -2.5e-7, -2.5e-7, 0.5});
    // Determinant 1 and condition 1e17: the Cholesky route gave
    // [[1.70889e7, -2.76504e7], [-2.76504e7, 4.47392e7]] as good.
    QTest::newRow("Fibonacci") << matrixOf(2, 2, {165580141, 102334155, 102334155, 63245986})
                               << matrixOf(2, 2, {63245986, -102334155, -102334155, 165580141});
    // With determinant 1 the inverse just swaps the diagonal and negates the rest. The two
    // products in the determinant are near 2.3e19, where neighbouring doubles are 4096 apart, so
    // their difference of 1 is lost in plain double arithmetic.
    QTest::newRow("Fibonacci, larger") << matrixOf(2, 2, {7778742049, 4807526976, 4807526976, 2971215073})
                                       << matrixOf(2, 2, {2971215073, -4807526976, -4807526976, 7778742049});
    QTest::newRow("Pascal 12") << pascal(12, false) << pascal(12, true);
    QTest::newRow("Pascal 20") << pascal(20, false) << pascal(20, true);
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
    // Unlike TRANSPOSE, INVERT hands on the labels in their original order.
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("c"));
    QCOMPARE(out.toolTip, QString("Invert"));
    QCOMPARE(op->formula(), QString("INVERT(A(G))"));
}

void TestMatrixOperators::failures_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Matrix>("argument");
    // The value goes to FixedValue::set. With 0 the argument counts as empty although m22 has
    // entries; the other cases pass -1 and are refused for their shape or content.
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
    // A 1 x 1 argument is refused as not being a matrix, a column as not being square, so the two
    // shape checks have distinct messages.
    QTest::newRow("INVERT number") << "INVERT" << number(2) << -1 << "INVERT needs a matrix as argument";
    QTest::newRow("INVERT 2 x 3") << "INVERT" << matrixOf(2, 3, {}) << -1 << "INVERT needs a square matrix";
    QTest::newRow("INVERT column") << "INVERT" << column({1, 2}) << -1 << "INVERT needs a square matrix";
    // Symmetric to 1e-6 of the largest entry, 2 here.
    QTest::newRow("INVERT asymmetric") << "INVERT" << matrixOf(2, 2, {2, 0, 4.5e-6, 2}) << -1 << "INVERT needs a symmetric matrix";
    // A positive diagonal is not enough: the determinant here is 1 - 4 = -3.
    QTest::newRow("INVERT indefinite") << "INVERT" << matrixOf(2, 2, {1, 2, 2, 1}) << -1 << "Matrix not positive definite";
    QTest::newRow("INVERT zero diagonal") << "INVERT" << matrixOf(2, 2, {0, 0, 0, 1}) << -1 << "Matrix not positive definite";
    QTest::newRow("INVERT negative diagonal") << "INVERT" << matrixOf(2, 2, {3, 0, 0, -1}) << -1 << "Matrix not positive definite";
    // Each row sums to 0, so the vector of ones is sent to 0 and the matrix is singular, though it
    // has no negative eigenvalue.
    QTest::newRow("INVERT Laplacian") << "INVERT" << matrixOf(3, 3, {2, -1, -1, -1, 1, 0, -1, 0, 1}) << -1
                                      << "Matrix not positive definite";
    // K24 with a vertex pendant on vertex 0: the factorization took the
    // residue of eliminating the clique for a pivot, and the inverse stopped
    // at "Numerical error".
    Matrix pendant(25, QVector<double>(25, 0.0));
    // The loops meet each edge in both directions, and each visit adds 1 to the diagonal of row i
    // only. Vertex 0 ends with degree 24, the other clique vertices with 23 and the pendant with
    // 1, so all rows sum to 0.
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 25; ++j)
            if (i != j && ((i < 24 && j < 24) || (std::min(i, j) == 0 && std::max(i, j) == 24))) {
                pendant[i][j] = -1;
                pendant[i][i] += 1;
            }
    QTest::newRow("INVERT Laplacian of K24 and a pendant") << "INVERT" << pendant << -1 << "Matrix not positive definite";
    // The finiteness check has to come before the test for positive definiteness: the -infinity on
    // the diagonal in the next case would otherwise be reported as a matrix that is not positive
    // definite.
    QTest::newRow("INVERT NaN") << "INVERT" << matrixOf(2, 2, {NaN, 1, 1, 2}) << -1 << "INVERT needs finite entries";
    QTest::newRow("INVERT infinity") << "INVERT" << matrixOf(2, 2, {1, 0, 0, -std::numeric_limits<double>::infinity()}) << -1
                                     << "INVERT needs finite entries";
    // Beyond exact arithmetic a singular matrix was factored and inverted;
    // its exact nullity now shows it singular.
    for (unsigned seed : {1u, 2u, 3u})
        QTest::newRow(qPrintable(QStringLiteral("INVERT singular Gram matrix of order 24, %1").arg(seed)))
            << "INVERT" << singularGram(24, seed) << -1 << "Matrix not positive definite";
    QTest::newRow("INVERT singular Gram matrix of order 32") << "INVERT" << singularGram(32, 4) << -1 << "Matrix not positive definite";
    // The determinant is still 1, so this matrix is positive definite, and the refusal must name
    // the conditioning instead. Order 20 is inverted in the table above.
    QTest::newRow("INVERT Pascal 25") << "INVERT" << pascal(25, false) << -1 << "Matrix too ill-conditioned";
    // Beyond the doubles: 1e310. Pascal's matrix times 2^-1070 is too
    // ill-conditioned for the bound, and its fractions are not taken as
    // exact, though the matrix is integers times a power of two.
    QTest::newRow("INVERT diag(1e-310, 1)") << "INVERT" << matrixOf(2, 2, {1e-310, 0, 0, 1}) << -1 << "Inverse out of range";
    QTest::newRow("INVERT 2^-1070 times Pascal 20") << "INVERT" << [] {
        Matrix m = pascal(20, false);
        // The scaling loses nothing: entries of order 20 are integers up to C(38, 19), about
        // 3.5e10, and 2^-1070 is a multiple of the smallest double, 2^-1074.
        for (QVector<double> &row : m)
            for (double &x : row)
                x = std::ldexp(x, -1070);
        return m;
    }() << -1 << "Matrix too ill-conditioned";
    // Entries such as 0.5 / 3 are rounded when stored, unlike Pascal's integers. The condition
    // number of the Hilbert matrix of order 8 is about 1.5e10, and halving does not change it.
    Matrix hilbert(8, QVector<double>(8));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            hilbert[i][j] = 0.5 / (i + j + 1);
    QTest::newRow("INVERT Hilbert 8 halved") << "INVERT" << hilbert << -1 << "Matrix too ill-conditioned";
}

void TestMatrixOperators::failures()
{
    QFETCH(QString, keyword);
    QFETCH(Matrix, argument);
    QFETCH(int, rows);
    QFETCH(QString, message);
    std::unique_ptr<Calculus> op = makeItem(keyword);
    // All four keywords take a single argument, so a second one is refused whatever it is, and the
    // item still has no argument for the checks that follow.
    QVERIFY(!op->setArg2(op.get()));
    QCOMPARE(op->formula(), QString("MISSING ARGUMENT"));
    evaluate(*op, {});
    QCOMPARE(ItemKit::checkErrorState(*op, "Missing arguments"), QString());
    FixedValue a("A");
    a.set(argument, "n", "n", rows);
    // The same item has just failed for want of an argument, so this also checks that the new
    // message replaces "Missing arguments".
    evaluate(*op, {&a});
    QCOMPARE(ItemKit::checkErrorState(*op, message), QString());
}

void TestMatrixOperators::randomPositiveDefinite()
{
    // The seed fixes the generator's output, but the standard leaves the algorithm of
    // uniform_real_distribution open, so the matrices may differ between libraries. The check
    // below holds for whichever matrix comes out.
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
                    // Adding n lifts every eigenvalue to at least n, while those of B B^T are at
                    // most n^2 for entries within [-1, 1]. The condition number thus stays below
                    // about n + 1, or 33 at order 32, which leaves ample room for the 1e-9 below.
                    if (i == j)
                        m[i][j] += n;
                }
            a.set(m, "n", "n");
            const ItemKit::Outcome out = evaluate(*op, {&a});
            QVERIFY(!out.error);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    // Entry (i, j) of inverse times matrix, which should be 1 on the diagonal and
                    // 0 elsewhere.
                    double p = 0;
                    for (int k = 0; k < n; ++k)
                        p += out.value[i][k] * m[k][j];
                    QVERIFY2(std::fabs(p - (i == j ? 1 : 0)) < 1e-9, qPrintable(QString("n %1 (%2, %3)").arg(n).arg(i).arg(j)));
                }
        }
}

// Integer matrices, many of them ill-conditioned (B B^T + D with B of low
// rank and D small): every entry of the inverse within 1e-7 of the exact one,
// cofactor over determinant by Bareiss's elimination in 128-bit integers;
// the matrices that are not positive definite are refused as such.
void TestMatrixOperators::inverseAgainstCofactors()
{
    std::mt19937 rng(1010);
    std::unique_ptr<Calculus> op = makeItem("INVERT");
    FixedValue a("A");
    int inverted = 0;
    for (int t = 0; t < 400; ++t) {
        // Orders run from 2 to 6 and ranks from 1 to n, so both singular and full-rank products
        // occur.
        const int n = 2 + int(rng() % 5);
        const int rank = 1 + int(rng() % unsigned(n));
        // Bareiss's products of two minors stay within 128 bits.
        const int range = t % 2 ? 20 : 8;
        std::vector<std::vector<Bareiss::Int> > m(static_cast<size_t>(n), std::vector<Bareiss::Int>(static_cast<size_t>(n), 0));
        std::vector<std::vector<int> > b(static_cast<size_t>(rank), std::vector<int>(static_cast<size_t>(n)));
        for (auto &line : b)
            for (int &x : line)
                x = int(rng() % unsigned(2 * range + 1)) - range;
        for (int i = 0; i < n; ++i) {
            // b holds one vector of length n per row, so the sum over k gives a symmetric matrix
            // of rank at most "rank".
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < rank; ++k)
                    m[size_t(i)][size_t(j)] += Bareiss::Int(b[size_t(k)][size_t(i)]) * b[size_t(k)][size_t(j)];
            // The diagonal gets 0, 1 or 2, but -1, 0 or 1 in every fifth matrix, which lets
            // indefinite ones occur besides the singular and the definite.
            m[size_t(i)][size_t(i)] += int(rng() % 3) - (t % 5 == 0 ? 1 : 0);
        }
        // Entries are at most 6 * 400 + 2 = 2402 in size, so the doubles given to INVERT equal the
        // integers used for the reference.
        Matrix value(n, QVector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = double(m[size_t(i)][size_t(j)]);
        // Sylvester's criterion: a symmetric matrix is positive definite exactly when all its
        // leading minors are positive. The loop stops at the first that is not, so a zero minor
        // counts as a refusal too.
        bool positive = true;
        for (int k = 1; k <= n && positive; ++k) {
            std::vector<std::vector<Bareiss::Int> > lead(static_cast<size_t>(k), std::vector<Bareiss::Int>(static_cast<size_t>(k)));
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j)
                    lead[size_t(i)][size_t(j)] = m[size_t(i)][size_t(j)];
            const Bareiss::Result minor = Bareiss::eliminate(lead);
            // An overflowed determinant would make the reference itself worthless, so it fails the
            // test instead of being compared.
            QVERIFY(!minor.overflow);
            positive = minor.determinant > 0;
        }
        a.set(value, "n", "n");
        const ItemKit::Outcome out = evaluate(*op, {&a});
        const QString at = QStringLiteral("matrix %1 of order %2").arg(t).arg(n);
        if (!positive) {
            QVERIFY2(out.error && out.toolTip == QStringLiteral("Matrix not positive definite"), qPrintable(at + QStringLiteral(": ") + out.toolTip));
            continue;
        }
        // Floating point or, beyond it, exact arithmetic inverts every one.
        QVERIFY2(!out.error, qPrintable(at + QStringLiteral(": ") + out.toolTip));
        ++inverted;
        const Bareiss::Result whole = Bareiss::eliminate(m);
        QVERIFY(!whole.overflow);
        // The braces pick the constructor with a count and a value, since a size_t does not
        // convert implicitly to a vector.
        std::vector<std::vector<long double> > inverse{size_t(n), std::vector<long double>(static_cast<size_t>(n))};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                std::vector<std::vector<Bareiss::Int> > minor;
                // Entry (i, j) of the inverse takes the minor without row j and column i, the
                // transposed position. For n = 2 and entry (0, 1) that leaves m[0][1] alone,
                // giving -m[0][1] / determinant.
                for (int r = 0; r < n; ++r) {
                    if (r == j)
                        continue;
                    minor.emplace_back();
                    for (int c = 0; c < n; ++c)
                        if (c != i)
                            minor.back().push_back(m[size_t(r)][size_t(c)]);
                }
                const Bareiss::Result cofactor = Bareiss::eliminate(minor);
                QVERIFY(!cofactor.overflow);
                inverse[size_t(i)][size_t(j)] = ((i + j) % 2 ? -1.0L : 1.0L) * (long double)cofactor.determinant / (long double)whole.determinant;
            }
        // Every entry right to 1e-7 of the largest of its row and column.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                long double size = 0;
                // The error is measured against the largest entry in row i and column j, so an
                // entry that is exactly 0 or tiny beside its neighbours is not held to a relative
                // 1e-7 of itself.
                for (int k = 0; k < n; ++k)
                    size = std::max({size, std::fabs(inverse[size_t(i)][size_t(k)]), std::fabs(inverse[size_t(k)][size_t(j)])});
                const long double expected = inverse[size_t(i)][size_t(j)];
                const double got = out.value[i][j];
                QVERIFY2(std::fabs((long double)got - expected) <= 1e-7L * size,
                         qPrintable(at + QStringLiteral(": entry (%1, %2) = %3, not %4").arg(i).arg(j).arg(got, 0, 'g', 17).arg(double(expected), 0, 'g', 17)));
            }
    }
    // Without this floor the test could pass with hardly any inverse compared, if nearly all
    // matrices fell into the refused branch.
    QVERIFY(inverted > 100);
}

// The guiless main creates a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestMatrixOperators)
#include "tst_matrixoperators.moc"
