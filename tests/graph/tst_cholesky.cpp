#include "graph/cholesky.h"
#include "graph/integermatrix.h"
#include "graph/utils.h"

#include "conditioned.h"
#include "quadreference.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {
using Matrix = QVector<QVector<double> >;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

Matrix zeros(int n)
{
    return Matrix(n, QVector<double>(n, 0.0));
}

using Edges = QVector<QPair<int, int> >;

void clique(int from, int to, Edges &e)
{
    for (int i = from; i < to; ++i)
        for (int j = i + 1; j < to; ++j)
            e.append({i, j});
}

// The Laplacian of the graph times scale, plus shift on the diagonal.
Matrix laplacian(int n, const Edges &edges, double scale = 1.0, double shift = 0.0)
{
    Matrix m = zeros(n);
    for (const QPair<int, int> &e : edges) {
        m[e.first][e.second] = m[e.second][e.first] = -scale;
        m[e.first][e.first] += scale;
        m[e.second][e.second] += scale;
    }
    for (int i = 0; i < n; ++i)
        m[i][i] += shift;
    return m;
}

// A clique of `core` vertices with a vertex pendant on vertex 0 (the pendant
// last, as graph6 lists K24 plus a pendant vertex).
Edges cliqueAndPendant(int core)
{
    Edges e;
    clique(0, core, e);
    e.append({0, core});
    return e;
}

// What changes when A is times 2^k: its outcome, or its factor (times
// 2^(k/2), exactly, for an even k); empty when nothing, when the copy leaves
// the range of doubles, or when only the exact path, which takes integers up
// to 2^53 alone (Conditioned::ofIntegers), tells the two apart: the side
// that is not of integers not factored. That last counts as crossed.
QString scaleChanges(const Matrix &m, const Cholesky &c, int k, int &crossed)
{
    const Matrix copy = Conditioned::scaled(m, k);
    if (copy.isEmpty())
        return QString();
    const Cholesky d(copy, m.size());
    if (Conditioned::ofIntegers(m) != Conditioned::ofIntegers(copy) && !(Conditioned::ofIntegers(m) ? d : c).succeeded()) {
        ++crossed;
        return QString();
    }
    if (d.outcome() != c.outcome())
        return QStringLiteral("times 2^%1: outcome %2 for %3").arg(k).arg(d.outcome()).arg(c.outcome());
    for (int i = 0; i < m.size() && k % 2 == 0; ++i)
        for (int j = 0; j < m.size(); ++j)
            if (d.q()[i][j] != std::ldexp(c.q()[i][j], k / 2))
                return QStringLiteral("times 2^%1: factor entry (%2, %3)").arg(k).arg(i).arg(j);
    return QString();
}

Edges lollipop(int core, int tail)
{
    Edges e;
    clique(0, core, e);
    for (int v = core - 1; v < core - 1 + tail; ++v)
        e.append({v, v + 1});
    return e;
}
} // namespace

class TestCholesky : public QObject
{
    Q_OBJECT
private slots:
    void factors_data();
    void factors();
    void failures_data();
    void failures();
    void randomPositiveDefinite();
    void singularLaplacians();
    void illConditioned_data();
    void illConditioned();
    void beyondExactRange();
    void nearThePromise_data();
    void nearThePromise();
    void randomAgainstReference();
    void scaleChangesNoOutcome();
};

void TestCholesky::factors_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<int>("order");
    QTest::addColumn<Matrix>("factor");
    QTest::newRow("order 0") << Matrix() << 0 << Matrix();
    QTest::newRow("1 x 1") << Matrix{{4}} << 1 << Matrix{{2}};
    QTest::newRow("2 x 2") << Matrix{{4, 2}, {2, 5}} << 2 << Matrix{{2, 0}, {1, 2}};
    // Only the lower triangle is read.
    QTest::newRow("upper triangle ignored") << Matrix{{4, -7}, {2, 5}} << 2 << Matrix{{2, 0}, {1, 2}};
    QTest::newRow("NaN above the diagonal") << Matrix{{4, NaN}, {2, 5}} << 2 << Matrix{{2, 0}, {1, 2}};
    QTest::newRow("leading block of a larger matrix") << Matrix{{9, 0, 1}, {3, 5, 1}, {NaN, NaN, -1}} << 2
                                                      << Matrix{{3, 0}, {1, 2}};
    QTest::newRow("3 x 3") << Matrix{{4, 12, -16}, {12, 37, -43}, {-16, -43, 98}} << 3
                           << Matrix{{2, 0, 0}, {6, 1, 0}, {-8, 5, 3}};
    // Small pivots that are no rounding residue of their diagonal entries.
    QTest::newRow("nearly singular") << Matrix{{1, 1}, {1, 1 + 1e-10}} << 2 << Matrix{{1, 0}, {1, 1e-5}};
    QTest::newRow("small scale") << Matrix{{1e-200, 0}, {0, 4e-300}} << 2 << Matrix{{1e-100, 0}, {0, 2e-150}};
}

void TestCholesky::factors()
{
    QFETCH(Matrix, matrix);
    QFETCH(int, order);
    QFETCH(Matrix, factor);
    Cholesky c(matrix, order);
    QVERIFY(c.succeeded());
    const Matrix l = c.q();
    QCOMPARE(l.size(), order);
    for (int i = 0; i < order; ++i) {
        QCOMPARE(l[i].size(), order);
        for (int j = 0; j < order; ++j)
            QVERIFY2(std::fabs(l[i][j] - factor[i][j]) < 1e-12, qPrintable(QString("entry %1,%2 is %3").arg(i).arg(j).arg(l[i][j])));
    }
}

void TestCholesky::failures_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<int>("order");
    QTest::newRow("second pivot exactly 0") << Matrix{{1, 1}, {1, 1}} << 2;
    QTest::newRow("negative first entry") << Matrix{{-1, 0}, {0, 4}} << 2;
    QTest::newRow("zero matrix") << zeros(3) << 3;
    QTest::newRow("indefinite") << Matrix{{1, 2}, {2, 1}} << 2;
    QTest::newRow("lower triangle not positive definite") << Matrix{{1, 0}, {3, 4}} << 2;
    QTest::newRow("NaN on the diagonal") << Matrix{{NaN, 0}, {0, 1}} << 2;
    QTest::newRow("NaN below the diagonal") << Matrix{{4, 0, 0}, {NaN, 4, 0}, {0, 0, 4}} << 3;
    QTest::newRow("infinite diagonal") << Matrix{{Inf, 0}, {0, 1}} << 2;
    QTest::newRow("infinity below the diagonal") << Matrix{{1, 0}, {Inf, 1}} << 2;
    QTest::newRow("too few rows") << Matrix{{1, 0}} << 2;
    QTest::newRow("short row") << Matrix{{1, 0}, {0}} << 2;
    // Singular Laplacians whose last pivot comes out as 3.3e-16, a factor
    // entry of 1.8e-8, in place of 0; at any scale.
    const Matrix star{{2, -1, -1}, {-1, 1, 0}, {-1, 0, 1}};
    QTest::newRow("Laplacian of P3, rounding pivot") << star << 3;
    Matrix tiny = star;
    for (QVector<double> &row : tiny)
        for (double &x : row)
            x *= 1e-100;
    QTest::newRow("Laplacian of P3 times 1e-100") << tiny << 3;
    // Elimination of the clique's rows, entries about 24, leaves a residue
    // of 1.3e-13 on the pendant vertex's pivot of 1: the factor showed
    // 3.55e-7 where the determinant is 0. Integers are decided exactly, other
    // entries by the rounding of the largest diagonal entry.
    QTest::newRow("Laplacian of K24 and a pendant") << laplacian(25, cliqueAndPendant(24)) << 25;
    QTest::newRow("Laplacian of K29 and a pendant") << laplacian(30, cliqueAndPendant(29)) << 30;
    QTest::newRow("Laplacian of lollipop(16, 16)") << laplacian(32, lollipop(16, 16)) << 32;
    QTest::newRow("Laplacian of K24 and a pendant times 0.1") << laplacian(25, cliqueAndPendant(24), 0.1) << 25;
    QTest::newRow("Laplacian of lollipop(16, 16) times 0.1") << laplacian(32, lollipop(16, 16), 0.1) << 32;
    QTest::newRow("indefinite integers") << Matrix{{2, 0, 0}, {0, 2, 2}, {0, 2, 1}} << 3;
}

void TestCholesky::failures()
{
    QFETCH(Matrix, matrix);
    QFETCH(int, order);
    Cholesky c(matrix, order);
    QVERIFY(!c.succeeded());
    QCOMPARE(c.q(), zeros(order));
}

void TestCholesky::randomPositiveDefinite()
{
    // A = B B^T + n I is positive definite; L L^T must give it back.
    qvn_srand(1111);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 1 + trial % 32;
        Matrix b = zeros(n), a = zeros(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                b[i][j] = 2 * qvn_rand() - 1;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k)
                    a[i][j] += b[i][k] * b[j][k];
                if (i == j)
                    a[i][j] += n;
            }
        Cholesky c(a, n);
        QVERIFY(c.succeeded());
        const Matrix l = c.q();
        for (int i = 0; i < n; ++i) {
            QVERIFY(l[i][i] > 0);
            for (int j = 0; j < n; ++j) {
                if (j > i)
                    QCOMPARE(l[i][j], 0.0);
                double s = 0;
                for (int k = 0; k < n; ++k)
                    s += l[i][k] * l[j][k];
                QVERIFY2(std::fabs(s - a[i][j]) < 1e-9 * n, qPrintable(QString("trial %1 entry %2,%3").arg(trial).arg(i).arg(j)));
            }
        }
    }
}

// Dense cores with pendant vertices: their Laplacians are singular, in
// integers or not, and the same plus the identity positive definite.
void TestCholesky::singularLaplacians()
{
    std::mt19937 rng(107);
    for (int t = 0; t < 2000; ++t) {
        const int core = 10 + int(rng() % 20);
        const int n = core + 1 + int(rng() % unsigned(32 - core));
        Edges e;
        for (int i = 0; i < core; ++i)
            for (int j = i + 1; j < core; ++j)
                if (rng() % 10 < 9)
                    e.append({i, j});
        for (int v = core; v < n; ++v)
            e.append({int(rng() % unsigned(v)), v});
        const QString at = QStringLiteral("graph %1 of order %2").arg(t).arg(n);
        QVERIFY2(!Cholesky(laplacian(n, e), n).succeeded(), qPrintable(at));
        QVERIFY2(!Cholesky(laplacian(n, e, 0.1), n).succeeded(), qPrintable(at));
        QVERIFY2(Cholesky(laplacian(n, e, 1.0, 1.0), n).succeeded(), qPrintable(at));
        QVERIFY2(Cholesky(laplacian(n, e, 0.1, 0.1), n).succeeded(), qPrintable(at));
    }
}

namespace {
double binomial(int a, int b)
{
    double c = 1.0;
    for (int k = 1; k <= b; ++k)
        c = c * (a - b + k) / k;
    return c;
}

Matrix pascal(int n, double scale = 1.0)
{
    Matrix m = zeros(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = scale * binomial(i + j, i);
    return m;
}

// lcm(1..2n-1) / (i + j + 1): Hilbert's matrix in integers.
Matrix hilbert(int n)
{
    double l = 1.0;
    for (int k = 2; k < 2 * n; ++k) {
        double a = l, b = k;
        while (b != 0.0) {
            const double r = std::fmod(a, b);
            a = b;
            b = r;
        }
        l = l / a * k;
    }
    Matrix m = zeros(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = l / (i + j + 1);
    return m;
}

// B B^T (plus shift on the diagonal) for a random n x columns B with entries
// in [-range, range].
Matrix gram(std::mt19937 &rng, int n, int columns, int range, double shift = 0.0)
{
    Matrix b = zeros(std::max(n, columns)), m = zeros(n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < columns; ++k)
            b[i][k] = int(rng() % unsigned(2 * range + 1)) - range;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < columns; ++k)
                m[i][j] += b[i][k] * b[j][k];
            if (i == j)
                m[i][j] += shift;
        }
    return m;
}
} // namespace

// Integer matrices of several kinds, conditioned up to 1e31: a factor is
// given exactly when the exact test finds the matrix positive definite, and
// then every entry is within 1e-7 of the exact factor (from exact minors,
// itself checked against closed forms); otherwise the outcome is the exact
// one. The same matrices times 1/2 are no integers: any factor given must be
// right too, and nothing false is said.
void TestCholesky::illConditioned_data()
{
    QTest::addColumn<Matrix>("matrix");
    std::vector<double> f{0, 1};
    while (f.size() < 80)
        f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    for (int k : {10, 20, 30, 38})
        QTest::addRow("Fibonacci Q^%d", 2 * k) << Matrix{{f[2 * k + 1], f[2 * k]}, {f[2 * k], f[2 * k - 1]}};
    for (int n : {5, 10, 15, 20})
        QTest::addRow("Pascal %d", n) << pascal(n);
    for (int n : {4, 6, 8, 10, 12})
        QTest::addRow("Hilbert %d in integers", n) << hilbert(n);
    std::mt19937 rng(3105);
    for (int n : {6, 12, 20})
        QTest::addRow("B B^T of order %d, rank %d", n, n - 1) << gram(rng, n, n - 1, 9);
    for (int n : {6, 12, 20})
        QTest::addRow("B B^T + I of order %d", n) << gram(rng, n, n - 1, 9, 1.0);
    Matrix w = zeros(21);
    for (int i = 0; i < 21; ++i) {
        w[i][i] = std::abs(i - 10);
        if (i + 1 < 21)
            w[i][i + 1] = w[i + 1][i] = 1;
    }
    QTest::newRow("Wilkinson W21") << w;
    for (int i = 0; i < 21; ++i)
        w[i][i] += 1.0;
    QTest::newRow("Wilkinson W21 + I") << w;
}

void TestCholesky::illConditioned()
{
    QFETCH(Matrix, matrix);
    const int n = matrix.size();
    std::unique_ptr<IntegerMatrix> exact(new IntegerMatrix);
    QVERIFY(exact->load(n, [&matrix](int i, int j) { return matrix[i][j]; }));
    const IntegerMatrix::Definiteness truth = exact->definiteness();
    QVERIFY(truth != IntegerMatrix::Undecided);
    Matrix reference = zeros(n);
    if (truth == IntegerMatrix::PositiveDefinite) {
        QVector<double *> rows(n);
        for (int i = 0; i < n; ++i)
            rows[i] = reference[i].data();
        QVERIFY(exact->choleskyFactor(rows.data()));
    }
    for (double scale : {1.0, 0.5}) {
        Matrix m = matrix;
        for (QVector<double> &row : m)
            for (double &x : row)
                x *= scale;
        const Cholesky c(m, n);
        const QString at = QStringLiteral("times %1").arg(scale);
        if (truth == IntegerMatrix::NotPositiveDefinite) {
            QVERIFY2(!c.succeeded(), qPrintable(at));
            QVERIFY2(c.outcome() != Cholesky::Inaccurate, qPrintable(at));
            if (scale == 1.0)
                QCOMPARE(c.outcome(), Cholesky::NotPositiveDefinite);
            continue;
        }
        QVERIFY2(c.outcome() != Cholesky::NotPositiveDefinite, qPrintable(at));
        if (scale == 1.0)
            QCOMPARE(c.outcome(), Cholesky::Factored);
        if (!c.succeeded())
            continue;
        // Every entry right to 1e-7 of the largest of its row and column.
        const Matrix l = c.q();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double expected = reference[i][j] * std::sqrt(scale);
                double size = 0.0;
                for (int k = 0; k < n; ++k)
                    size = std::max({size, std::fabs(reference[i][k]), std::fabs(reference[k][j])});
                QVERIFY2(std::fabs(l[i][j] - expected) <= 1e-7 * size * std::sqrt(scale),
                         qPrintable(at + QStringLiteral(": entry (%1, %2) = %3, not %4").arg(i).arg(j).arg(l[i][j], 0, 'g', 17).arg(expected, 0, 'g', 17)));
            }
    }
}

// Beyond the range of the minors' signs (Pascal's matrix of order 25, Gram
// matrices of entries up to 1000 at orders 24 and 32) only the nullity is
// exact: a singular matrix is never factored, a positive definite one is
// factored only as far as floating point proves it, and no outcome says
// what is false.
void TestCholesky::beyondExactRange()
{
    std::unique_ptr<IntegerMatrix> exact(new IntegerMatrix);
    const Matrix p = pascal(25);
    QVERIFY(exact->load(25, [&p](int i, int j) { return p[i][j]; }));
    QCOMPARE(exact->definiteness(), IntegerMatrix::Undecided);
    const Cholesky c(p, 25);
    QCOMPARE(c.outcome(), Cholesky::Undecided);
    // Singular Gram matrices beyond the primes of the minors' signs: their
    // nullity, exact with more primes, shows them singular.
    std::mt19937 rng(2423);
    for (int t = 0; t < 30; ++t) {
        const int n = t % 2 ? 32 : 24;
        const Matrix singular = gram(rng, n, n - 1, 1000);
        QVERIFY(exact->load(n, [&singular](int i, int j) { return singular[i][j]; }));
        QCOMPARE(exact->definiteness(), IntegerMatrix::Undecided);
        const Cholesky s(singular, n);
        QVERIFY2(s.outcome() == Cholesky::NotPositiveDefinite, qPrintable(QStringLiteral("Gram matrix %1").arg(t)));
        // Its least eigenvalue raised to n: proved positive definite.
        Matrix shifted = singular;
        for (int i = 0; i < n; ++i)
            shifted[i][i] += n;
        const Cholesky r(shifted, n);
        QVERIFY2(r.outcome() == Cholesky::Factored || r.outcome() == Cholesky::Inaccurate, qPrintable(QStringLiteral("shifted Gram matrix %1").arg(t)));
        if (!r.succeeded())
            continue;
        const Matrix l = r.q();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                double s2 = 0.0;
                for (int k = 0; k <= j; ++k)
                    s2 += l[i][k] * l[j][k];
                QVERIFY(std::fabs(s2 - shifted[i][j]) <= 1e-12 * std::sqrt(shifted[i][i] * shifted[j][j]));
            }
    }
}

// Conditions near 1e12 (found among 400,000 random ones), where the rounding
// of the factor reaches the promise: refused, or shown right to it. With
// the bound loosened tenfold, each was shown wrong by 1.0e-7 to 1.8e-7 of
// its row and column.
void TestCholesky::nearThePromise_data()
{
    QTest::addColumn<Matrix>("matrix");
    const auto three = [](double a, double b, double c, double d, double e, double f) {
        return Matrix{{a, b, c}, {b, d, e}, {c, e, f}};
    };
    QTest::newRow("1.02e-7") << three(110531977847.17609, -90144964115.338287, -306354401.35111564, 73518223100.929642,
                                      249845252.33635762, 879454.44559118466);
    QTest::newRow("1.79e-7") << three(123524444264.85777, 131062921724.95465, 1720511092.9706767, 139061459125.45621,
                                      1825515065.9200478, 24335936.362793472);
    QTest::newRow("1.69e-7") << three(320932976766.99249, 1730399442349.5322, -126648077304.88072, 9329930106580.332,
                                      -682863292836.6095, 50629891247.847046);
    QTest::newRow("1.05e-7") << three(167427465189.1647, 175604597445.61127, -37840290678.68174, 184181099619.2179,
                                      -39688406946.578072, 8553203877.9230585);
}

void TestCholesky::nearThePromise()
{
    QFETCH(Matrix, matrix);
    const Cholesky c(matrix, matrix.size());
    if (!c.succeeded()) {
        QCOMPARE(c.outcome(), Cholesky::Inaccurate);
        return;
    }
    const QuadReference::Matrix reference = QuadReference::cholesky(QuadReference::fromDoubles(matrix, matrix.size()));
    QCOMPARE(QuadReference::beyondPromise(c.q(), reference), QString());
}

// Random positive definite matrices (Conditioned::samples): every factor
// shown meets the promise against the factor in quadruple precision, none of
// condition below 1e6 is refused, and the matrix times 2^k (k = +-1, +-2)
// gets the same outcome, its factor times 2^(k/2), where the copy stays
// within the range of doubles.
void TestCholesky::randomAgainstReference()
{
    int shown = 0, checked = 0;
    for (const auto &sample : Conditioned::samples(1999, 400)) {
        const Matrix &m = sample.first.matrix;
        const int n = sample.first.order;
        const QString &at = sample.second;
        const Cholesky c(m, n);
        int crossed = 0;
        for (int k : {1, -1, 2, -2}) {
            const QString change = scaleChanges(m, c, k, crossed);
            QVERIFY2(change.isEmpty(), qPrintable(at + QStringLiteral(", ") + change));
        }
        const QuadReference::Matrix exact = QuadReference::fromDoubles(m, n);
        const QuadReference::Matrix inverse = QuadReference::inverse(exact);
        if (!c.succeeded()) {
            QVERIFY2(!(QuadReference::condition(exact, inverse) < 1e6), qPrintable(at + QStringLiteral(" refused")));
            continue;
        }
        ++shown;
        checked += QuadReference::condition(exact, inverse) > 1e6;
        QCOMPARE(QuadReference::beyondPromise(c.q(), QuadReference::cholesky(exact)), QString());
    }
    QVERIFY(shown > 300 && checked > 50);
}

// Conditions up to 1e16, beyond the factor's bound and near singular
// matrices: a matrix times 2^k gets the same outcome, but for the exact path.
void TestCholesky::scaleChangesNoOutcome()
{
    std::mt19937_64 rng(4099);
    int outcomes[4] = {}, crossed = 0;
    for (int t = 0; t < 300; ++t) {
        const Matrix m = Conditioned::wideCondition(rng, t);
        const Cholesky c(m, m.size());
        ++outcomes[c.outcome()];
        for (int k : {1, -1, 2, 7, -30, 300, -301}) {
            const QString change = scaleChanges(m, c, k, crossed);
            QVERIFY2(change.isEmpty(), qPrintable(QStringLiteral("matrix %1 of order %2 %3").arg(t).arg(m.size()).arg(change)));
        }
    }
    // Factored, undecided and inaccurate were met, and the line of the exact
    // path crossed.
    QVERIFY(outcomes[Cholesky::Factored] > 100 && outcomes[Cholesky::Undecided] > 5 && outcomes[Cholesky::Inaccurate] > 5 && crossed > 0);
}

QTEST_GUILESS_MAIN(TestCholesky)
#include "tst_cholesky.moc"
