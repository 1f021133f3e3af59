// INVERT against inverses in quadruple precision or exactly: at any scale,
// on integer matrices whose inverse only exact arithmetic finds, and on
// random positive definite matrices of conditions up to 1e9 at scales from
// 2^-1000 to 2^1000, where every shown entry meets the promise and no matrix
// of condition below 1e6 is refused.
#include "conditioned.h"
#include "fixedvalue.h"
#include "quadreference.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

using ItemKit::Matrix;
using QuadReference::Quad;

namespace {

Matrix zeros(int n)
{
    return Matrix(n, QVector<double>(n, 0.0));
}

Matrix times(Matrix m, double factor)
{
    for (QVector<double> &row : m)
        for (double &x : row)
            x *= factor;
    return m;
}

Matrix diagonal(std::initializer_list<double> d)
{
    Matrix m = zeros(int(d.size()));
    int i = 0;
    for (double x : d) {
        m[i][i] = x;
        ++i;
    }
    return m;
}

// The Laplacian of the path on n vertices plus the identity.
Matrix pathLaplacianPlusIdentity(int n)
{
    Matrix m = zeros(n);
    for (int i = 0; i + 1 < n; ++i) {
        m[i][i + 1] = m[i + 1][i] = -1;
        m[i][i] += 1;
        m[i + 1][i + 1] += 1;
    }
    for (int i = 0; i < n; ++i)
        m[i][i] += 1;
    return m;
}

// The adjacency matrix of a graph6 string of a graph of order below 63.
std::vector<std::vector<qint64> > adjacency(const QByteArray &g6)
{
    const int n = g6[0] - 63;
    std::vector<std::vector<qint64> > a(size_t(n), std::vector<qint64>(size_t(n), 0));
    int bit = 0;
    for (int j = 1; j < n; ++j)
        for (int i = 0; i < j; ++i, ++bit)
            if (((g6[1 + bit / 6] - 63) >> (5 - bit % 6)) & 1)
                a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] = 1;
    return a;
}

std::vector<std::vector<qint64> > product(const std::vector<std::vector<qint64> > &a, const std::vector<std::vector<qint64> > &b)
{
    const size_t n = a.size();
    std::vector<std::vector<qint64> > c(n, std::vector<qint64>(n, 0));
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < n; ++k)
            for (size_t j = 0; j < n; ++j)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

ItemKit::Outcome invert(const Matrix &m)
{
    FixedValue a("A");
    a.set(m, "r", "c");
    std::unique_ptr<Calculus> op = makeItem("INVERT");
    return evaluate(*op, {&a});
}

} // namespace

class TestInvert : public QObject
{
    Q_OBJECT
private slots:
    void anyScale_data();
    void anyScale();
    void exactIntegerInverse_data();
    void exactIntegerInverse();
    void scaleChangesNoVerdict();
    void roundedEntriesNotExact_data();
    void roundedEntriesNotExact();
    void exactOnlyForIntegers_data();
    void exactOnlyForIntegers();
    void randomAgainstReference();
    void nearThePromise_data();
    void nearThePromise();
};

// Positive definite matrices far from 1 in scale; the pivots of their
// factors fell below 1e-6 and stopped the inverse at "Numerical error".
void TestInvert::anyScale_data()
{
    QTest::addColumn<Matrix>("matrix");
    Matrix identity = zeros(5);
    for (int i = 0; i < 5; ++i)
        identity[i][i] = 1.0;
    QTest::newRow("IDENTITY / 1e13") << times(identity, 1.0 / 1e13);
    QTest::newRow("(L + I) / 1e13 of P5") << times(pathLaplacianPlusIdentity(5), 1.0 / 1e13);
    QTest::newRow("diag(1e-14, 1)") << diagonal({1e-14, 1});
    QTest::newRow("diag(1, 1e-13)") << diagonal({1, 1e-13});
    QTest::newRow("diag(1e-13, 2, 3)") << diagonal({1e-13, 2, 3});
    QTest::newRow("diag(1e-300, 1e300)") << diagonal({1e-300, 1e300});
    std::mt19937_64 rng(99);
    for (double scale : {1e-100, 1e-200, 1e-300, 1e-305, 1e100, 1e300, 1e305})
        for (int n : {3, 12, 32})
            QTest::addRow("condition 1e3, order %d, times %g", n, scale) << times(Conditioned::matrix(rng, n, 1e3), scale);
}

void TestInvert::anyScale()
{
    QFETCH(Matrix, matrix);
    const ItemKit::Outcome out = invert(matrix);
    QVERIFY2(!out.error, qPrintable(out.toolTip));
    QCOMPARE(out.sRows, QString("r"));
    QCOMPARE(out.sCols, QString("c"));
    const QuadReference::Matrix reference = QuadReference::inverse(QuadReference::fromDoubles(matrix, matrix.size()));
    QCOMPARE(QuadReference::beyondPromise(out.value, reference), QString());
}

// A^8 of graphs of order 9 whose inverse has entries up to 1.87e12 (and
// condition numbers near 1e20): beyond floating point, and found exactly.
void TestInvert::exactIntegerInverse_data()
{
    QTest::addColumn<QByteArray>("graph6");
    QTest::addColumn<int>("power");
    QTest::newRow("A^8 of HCXmtjU") << QByteArray("HCXmtjU") << 8;
    QTest::newRow("A^8 of HCXmtzV") << QByteArray("HCXmtzV") << 8;
    QTest::newRow("A^4 of HCXmtjU") << QByteArray("HCXmtjU") << 4;
    QTest::newRow("A^2 of HCXmtzV") << QByteArray("HCXmtzV") << 2;
}

void TestInvert::exactIntegerInverse()
{
    QFETCH(QByteArray, graph6);
    QFETCH(int, power);
    const std::vector<std::vector<qint64> > a = adjacency(graph6);
    std::vector<std::vector<qint64> > m = a;
    for (int p = 1; p < power; ++p)
        m = product(m, a);
    const int n = int(m.size());
    // The determinant of A is -2: the inverse of A^p is of integers over
    // 2^p, rounded from quadruple precision and checked exactly, A X = I.
    QuadReference::Matrix q(m.size(), std::vector<Quad>(m.size()));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            q[size_t(i)][size_t(j)] = m[size_t(i)][size_t(j)];
    q = QuadReference::inverse(q);
    Matrix exact = zeros(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            exact[i][j] = std::round(std::ldexp(double(q[size_t(i)][size_t(j)]), power));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            __int128 s = 0;
            for (int k = 0; k < n; ++k)
                s += __int128(m[size_t(i)][size_t(k)]) * __int128(exact[k][j]);
            QVERIFY2(s == (i == j ? __int128(1) << power : 0), qPrintable(QStringLiteral("(A X)(%1, %2)").arg(i).arg(j)));
        }
    exact = times(exact, std::ldexp(1.0, -power));
    // A power of two times the matrix, still of integers, gets the same
    // inverse, divided.
    for (int shift : {0, 2}) {
        Matrix argument = zeros(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                argument[i][j] = std::ldexp(double(m[size_t(i)][size_t(j)]), shift);
        const ItemKit::Outcome out = invert(argument);
        const QString at = QStringLiteral("times 2^%1").arg(shift);
        QVERIFY2(!out.error, qPrintable(at + QStringLiteral(": ") + out.toolTip));
        QCOMPARE(QuadReference::beyondPromise(out.value, QuadReference::fromDoubles(times(exact, std::ldexp(1.0, -shift)), n)), QString());
    }
}

// Entries that may be rounded values are never taken as exact: NLAPLACIAN of
// the star K1,3 is singular, though its rounded entries (1 and 1/sqrt(3), on
// one grid of powers of two) make a matrix with an inverse; 1e17 + 1 typed is
// 1e17, so the matrix read is singular where the one typed is not.
void TestInvert::roundedEntriesNotExact_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<QString>("error");
    const double c = 1.0 / std::sqrt(3.0);
    Matrix star = zeros(4);
    for (int i = 0; i < 4; ++i)
        star[i][i] = 1.0;
    for (int i = 1; i < 4; ++i)
        star[0][i] = star[i][0] = -c;
    QTest::newRow("NLAPLACIAN of K1,3") << star << QStringLiteral("Matrix too ill-conditioned");
    Matrix typed = zeros(2);
    typed[0][0] = typed[0][1] = typed[1][0] = 1e17;
    typed[1][1] = 1e17 + 1;
    QTest::newRow("1e17 + 1 typed") << typed << QStringLiteral("Matrix too ill-conditioned");
}

void TestInvert::roundedEntriesNotExact()
{
    QFETCH(Matrix, matrix);
    QFETCH(QString, error);
    const ItemKit::Outcome out = invert(matrix);
    QVERIFY2(out.error, qPrintable(out.toolTip));
    QVERIFY2(out.toolTip.contains(error), qPrintable(out.toolTip));
}

// A matrix of condition 7.8e15, beyond the bound, met by the generator below
// (with another seed) at 2^0 and 2^1: its entries near 2^51 are
// half-integers, integers up to 2^53 only once doubled, and it is inverted
// exactly only then.
void TestInvert::exactOnlyForIntegers_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<bool>("shown");
    const double a = -0x1.3a120f6d436b5p+51;
    const Matrix m{{0x1.9ded471c84128p+51, a}, {a, 0x1.dc9b803d0b66cp+50}};
    for (int k : {-1, 0, 1, 2, 3})
        QTest::addRow("times 2^%d", k) << Conditioned::scaled(m, k) << (k == 1);
}

void TestInvert::exactOnlyForIntegers()
{
    QFETCH(Matrix, matrix);
    QFETCH(bool, shown);
    const ItemKit::Outcome out = invert(matrix);
    if (!shown) {
        QVERIFY(out.error);
        QCOMPARE(out.toolTip, QString("Matrix too ill-conditioned"));
        return;
    }
    QVERIFY2(!out.error, qPrintable(out.toolTip));
    QCOMPARE(QuadReference::beyondPromise(out.value, QuadReference::inverse(QuadReference::fromDoubles(matrix, 2))), QString());
}

// A matrix times 2^k: the same verdict and the inverse times 2^-k, exactly,
// wherever the inverse stays within the range of doubles; but for the exact
// path, which takes only integers up to 2^53 (Conditioned::ofIntegers).
void TestInvert::scaleChangesNoVerdict()
{
    std::mt19937_64 rng(4099);
    int shown = 0, refused = 0, acrossTheLine = 0;
    for (int t = 0; t < 300; ++t) {
        const Matrix m = Conditioned::wideCondition(rng, t);
        const int n = m.size();
        const ItemKit::Outcome base = invert(m);
        base.error ? ++refused : ++shown;
        for (int k : {1, -1, 7, -30, 301, -301}) {
            const Matrix copy = Conditioned::scaled(m, k);
            const ItemKit::Outcome scaled = invert(copy);
            const QString at = QStringLiteral("matrix %1 of order %2 times 2^%3").arg(t).arg(n).arg(k);
            // Of integers on one side only: the fraction (or the integer
            // beyond 2^53) may be refused where the integers are shown.
            if (Conditioned::ofIntegers(m) != Conditioned::ofIntegers(copy) && (Conditioned::ofIntegers(m) ? scaled : base).error) {
                ++acrossTheLine;
                continue;
            }
            QVERIFY2(scaled.error == base.error, qPrintable(at + QStringLiteral(": ") + scaled.toolTip + QStringLiteral(" / ") + base.toolTip));
            QVERIFY2(scaled.toolTip == base.toolTip, qPrintable(at));
            if (base.error)
                continue;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    QVERIFY2(scaled.value[i][j] == std::ldexp(base.value[i][j], -k), qPrintable(at));
        }
    }
    // Both verdicts were met, and the line of the exact path crossed.
    QVERIFY(shown > 60 && refused > 20 && acrossTheLine > 0);
}

// Random positive definite matrices of conditions 1 to 1e9 at random scales
// 2^-1000 to 2^1000, of three kinds: as computed, rounded to integers (whose
// inverse is found exactly when floating point cannot prove one), and the
// integers divided by 3. Every shown entry meets the promise; no matrix of
// condition below 1e6 is refused, unless its inverse leaves the range of
// doubles.
void TestInvert::randomAgainstReference()
{
    int shown = 0, checked = 0;
    for (const auto &sample : Conditioned::samples(2026, 400)) {
        const Matrix &m = sample.first.matrix;
        const int n = sample.first.order;
        const QString &at = sample.second;
        const QuadReference::Matrix exact = QuadReference::fromDoubles(m, n);
        const QuadReference::Matrix reference = QuadReference::inverse(exact);
        QVERIFY(!reference.empty());
        const ItemKit::Outcome out = invert(m);
        const Quad measured = QuadReference::condition(exact, reference);
        const Quad top = QuadReference::largest(reference);
        // In range: the largest entry below the largest double, and each row's
        // largest well above the subnormals.
        bool inRange = top < Quad(1e307);
        for (const std::vector<Quad> &row : reference) {
            Quad rowTop = 0;
            for (Quad x : row)
                rowTop = std::max(rowTop, QuadReference::magnitude(x));
            inRange = inRange && rowTop > Quad(1e-290);
        }
        if (out.error) {
            QVERIFY2(out.toolTip == QStringLiteral("Matrix too ill-conditioned") || out.toolTip == QStringLiteral("Inverse out of range"),
                     qPrintable(at + QStringLiteral(": ") + out.toolTip));
            QVERIFY2(!(measured < Quad(1e6)) || !inRange, qPrintable(at + QStringLiteral(" refused: ") + out.toolTip));
            continue;
        }
        ++shown;
        checked += measured > Quad(1e6);
        QCOMPARE(QuadReference::beyondPromise(out.value, reference), QString());
    }
    QVERIFY(shown > 300 && checked > 50);
}

// Conditions of 1e7 to 1e11, where the rounding of the inverse reaches the
// promise: whatever is shown meets it (with the bound loosened tenfold, some
// entries shown are wrong beyond it).
// Conditions near 1e9 (found among 130,000 random ones), where the rounding
// of the inverse reaches the promise: refused, or shown right to it. With
// the bound loosened tenfold, each was shown wrong by 1.2e-7 to 1.5e-7 of
// its row and column.
void TestInvert::nearThePromise_data()
{
    QTest::addColumn<Matrix>("matrix");
    const auto two = [](double a, double b, double c) { return Matrix{{a, b}, {b, c}}; };
    QTest::newRow("1.22e-7") << two(154054609.48156255, 292780460.78980815, 556428650.49993372);
    QTest::newRow("1.49e-7") << two(882320681.51105845, 366620481.12962806, 152337557.47220504);
    QTest::newRow("1.34e-7") << two(335819018.49690092, 242381591.4278186, 174941956.22478664);
    QTest::newRow("1.51e-7") << two(148192154.88953578, 301279797.62261879, 612512293.76315498);
}

void TestInvert::nearThePromise()
{
    QFETCH(Matrix, matrix);
    const ItemKit::Outcome out = invert(matrix);
    if (out.error) {
        QCOMPARE(out.toolTip, QString("Matrix too ill-conditioned"));
        return;
    }
    const QuadReference::Matrix reference = QuadReference::inverse(QuadReference::fromDoubles(matrix, matrix.size()));
    QCOMPARE(QuadReference::beyondPromise(out.value, reference), QString());
}

QTEST_GUILESS_MAIN(TestInvert)
#include "tst_invert.moc"
