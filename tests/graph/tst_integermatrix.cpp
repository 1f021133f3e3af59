#include "bareiss.h"
#include "charpoly.h"

#include "graph/integermatrix.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

// Exact nullity, determinant and definiteness of integer matrices, against
// closed forms of graph matrices and Bareiss's elimination in 128-bit
// integers.
class TestIntegerMatrix : public QObject
{
    Q_OBJECT
private slots:
    void closedForms_data();
    void closedForms();
    void definiteness_data();
    void definiteness();
    void randomAgainstBareiss();
    void undecided();
    void inertiaAgainstCharPoly();
    void illConditioned_data();
    void illConditioned();
    void determinantRoundedOnce();
};

using Cell = std::function<double(int, int)>;
Q_DECLARE_METATYPE(Cell)

namespace {

// The graph matrices of an edge predicate.
Cell adjacency(std::function<bool(int, int)> edge)
{
    return [edge](int i, int j) { return i != j && edge(i, j) ? 1.0 : 0.0; };
}

Cell laplacian(int n, std::function<bool(int, int)> edge, int sign = -1)
{
    return [n, edge, sign](int i, int j) {
        if (i != j)
            return edge(i, j) ? double(sign) : 0.0;
        int degree = 0;
        for (int k = 0; k < n; ++k)
            degree += k != i && edge(i, k);
        return double(degree);
    };
}

// Distances in a tree given by its parent array (parent[v] < v).
Cell treeDistance(std::vector<int> parent)
{
    return [parent](int i, int j) {
        const auto depth = [&parent](int v) {
            int d = 0;
            for (; v > 0; v = parent[size_t(v)])
                ++d;
            return d;
        };
        int a = i, b = j, d = 0;
        while (a != b) {
            if (depth(a) >= depth(b))
                a = parent[size_t(a)];
            else
                b = parent[size_t(b)];
            ++d;
        }
        return double(d);
    };
}

// Adds B^T D B to a, B of random rank r and entries in [-2, 2], D of signs
// -1 on every period-th row of B and 1 on the others.
template <typename Entry>
void addLowRank(std::mt19937 &rng, int period, std::vector<std::vector<Entry> > &a)
{
    const int n = int(a.size());
    const int r = 1 + int(rng() % unsigned(n));
    std::vector<std::vector<int> > b(static_cast<size_t>(r), std::vector<int>(static_cast<size_t>(n), 0));
    for (auto &row : b)
        for (int &x : row)
            x = int(rng() % 5) - 2;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < r; ++k)
                a[size_t(i)][size_t(j)] += (k % period ? 1 : -1) * b[size_t(k)][size_t(i)] * b[size_t(k)][size_t(j)];
}

std::unique_ptr<IntegerMatrix> loaded(int n, const Cell &cell)
{
    std::unique_ptr<IntegerMatrix> m(new IntegerMatrix);
    if (!m->load(n, cell))
        return nullptr;
    return m;
}
} // namespace

void TestIntegerMatrix::closedForms_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<int>("nullity");
    QTest::addColumn<double>("determinant");

    const auto all = [](int, int) { return true; };
    for (int n : {2, 5, 32})
        QTest::addRow("K%d", n) << n << adjacency(all) << 0 << (n % 2 ? 1.0 : -1.0) * (n - 1);
    for (int a : {1, 5, 15}) {
        const int b = 31 - a + (a == 15);
        const auto sides = [a](int i, int j) { return (i < a) != (j < a); };
        QTest::addRow("K%d,%d", a, b) << a + b << adjacency(sides) << a + b - 2 << 0.0;
        QTest::addRow("Laplacian K%d,%d", a, b) << a + b << laplacian(a + b, sides) << 1 << 0.0;
    }
    // Two twin classes of 16 (true twins inside one, false twins in the other).
    const auto twins = [](int i, int j) { return (i < 16 && j < 16) || ((i < 16) != (j < 16)); };
    QTest::newRow("twin classes") << 32 << adjacency(twins) << 15 << 0.0;
    const auto path = [](int i, int j) { return std::abs(i - j) == 1; };
    QTest::newRow("P31") << 31 << adjacency(path) << 1 << 0.0;
    QTest::newRow("P32") << 32 << adjacency(path) << 0 << 1.0;
    // Matrix-tree theorem: a principal minor of order n - 1 of L(K_n) counts
    // the n^(n-2) spanning trees; 2^150 needs three primes.
    QTest::newRow("L(K32) less a row") << 31 << laplacian(32, all) << 0 << std::ldexp(1.0, 150);
    QTest::newRow("L(K7) less a row") << 6 << laplacian(7, all) << 0 << std::pow(7.0, 5);
    const auto twoCliques = [](int i, int j) { return (i < 16) == (j < 16); };
    QTest::newRow("Laplacian of two K16") << 32 << laplacian(32, twoCliques) << 2 << 0.0;
    // Signless: one zero per bipartite component.
    const auto cycles = [](int i, int j) {
        const int a = i < 10 ? 0 : (i < 21 ? 1 : 2), b = j < 10 ? 0 : (j < 21 ? 1 : 2);
        if (a != b)
            return false;
        const int from = a == 0 ? 0 : (a == 1 ? 10 : 21), size = a == 0 ? 10 : 11;
        const int x = i - from, y = j - from;
        return (x + 1) % size == y || (y + 1) % size == x;
    };
    QTest::newRow("signless Laplacian of C10, C11, C11") << 32 << laplacian(32, cycles, 1) << 1 << 0.0;
    // Graham and Pollak: the distance matrix of a tree of order n has
    // determinant (-1)^(n-1) (n-1) 2^(n-2), whatever the tree.
    std::vector<int> pathParents(32), starParents(32, 0), randomParents(32, 0);
    std::mt19937 rng(77);
    for (int v = 1; v < 32; ++v) {
        pathParents[size_t(v)] = v - 1;
        randomParents[size_t(v)] = int(rng() % unsigned(v));
    }
    const double tree32 = -31.0 * std::ldexp(1.0, 30);
    QTest::newRow("distances of P32") << 32 << treeDistance(pathParents) << 0 << tree32;
    QTest::newRow("distances of K1,31") << 32 << treeDistance(starParents) << 0 << tree32;
    QTest::newRow("distances of a random tree") << 32 << treeDistance(randomParents) << 0 << tree32;
    QTest::newRow("order 0") << 0 << adjacency(all) << 0 << 1.0;
    QTest::newRow("zero matrix") << 4 << Cell([](int, int) { return 0.0; }) << 4 << 0.0;
    QTest::newRow("negative entries") << 2 << Cell([](int i, int j) { return i == j ? -3.0 : 2.0; }) << 0 << 5.0;
}

void TestIntegerMatrix::closedForms()
{
    QFETCH(int, order);
    QFETCH(Cell, cell);
    QFETCH(int, nullity);
    QFETCH(double, determinant);
    std::unique_ptr<IntegerMatrix> m = loaded(order, cell);
    QVERIFY(m);
    QCOMPARE(m->nullity(), nullity);
    double det = std::nan("");
    QVERIFY(m->determinant(det));
    QCOMPARE(det, determinant);
}

void TestIntegerMatrix::definiteness_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<int>("expected");

    const int yes = IntegerMatrix::PositiveDefinite, no = IntegerMatrix::NotPositiveDefinite;
    // A clique of 24 with a vertex pendant on vertex 0: floating-point
    // elimination leaves 1.3e-13 for the last pivot of its singular Laplacian.
    const auto pendant = [](int i, int j) { return (i < 24 && j < 24) || (std::min(i, j) == 0 && std::max(i, j) == 24); };
    const Cell lap = laplacian(25, pendant);
    QTest::newRow("Laplacian of K24 and a pendant") << 25 << lap << no;
    QTest::newRow("the same plus the identity") << 25 << Cell([lap](int i, int j) { return lap(i, j) + (i == j); }) << yes;
    QTest::newRow("the same less a row") << 24 << lap << yes;
    const auto lollipop = [](int i, int j) {
        const int a = std::min(i, j), b = std::max(i, j);
        return b < 16 || (a >= 15 && b == a + 1);
    };
    QTest::newRow("Laplacian of lollipop(16, 16)") << 32 << laplacian(32, lollipop) << no;
    QTest::newRow("indefinite") << 2 << Cell([](int i, int j) { return i == j ? 1.0 : 2.0; }) << no;
    QTest::newRow("negative last minor only") << 3 << Cell([](int i, int j) { return i == j ? (i == 2 ? 1.0 : 2.0) : (i + j == 3 ? 2.0 : 0.0); }) << no;
    QTest::newRow("identity") << 32 << Cell([](int i, int j) { return i == j ? 1.0 : 0.0; }) << yes;
    QTest::newRow("zero first entry") << 2 << Cell([](int i, int j) { return i == j && i == 1 ? 1.0 : 0.0; }) << no;
    QTest::newRow("order 0") << 0 << Cell([](int, int) { return 0.0; }) << yes;
}

void TestIntegerMatrix::definiteness()
{
    QFETCH(int, order);
    QFETCH(Cell, cell);
    QFETCH(int, expected);
    std::unique_ptr<IntegerMatrix> m = loaded(order, cell);
    QVERIFY(m);
    QCOMPARE(int(m->definiteness()), expected);
}

// Random integer matrices, some of low rank (B^T D B), against Bareiss.
void TestIntegerMatrix::randomAgainstBareiss()
{
    std::mt19937 rng(2026);
    std::unique_ptr<IntegerMatrix> m(new IntegerMatrix);
    for (int t = 0; t < 600; ++t) {
        const int n = 1 + int(rng() % 12);
        const int range = t % 3 == 0 ? 1 : 3;
        std::vector<std::vector<int> > a(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
        if (t % 4 == 0) {
            addLowRank(rng, 2, a);
        } else {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j)
                    a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] = int(rng() % unsigned(2 * range + 1)) - (t % 3 == 0 ? 0 : range);
        }
        const auto cell = [&a](int i, int j) { return a[size_t(i)][size_t(j)]; };
        const Bareiss::Result reference = Bareiss::eliminate(Bareiss::matrix(n, cell));
        QVERIFY(!reference.overflow);
        QVERIFY(m->load(n, [&a](int i, int j) { return double(a[size_t(i)][size_t(j)]); }));
        const QString at = QStringLiteral("matrix %1 of order %2").arg(t).arg(n);
        QVERIFY2(m->nullity() == n - reference.rank, qPrintable(at));
        double det = 0.0;
        QVERIFY(m->determinant(det));
        QVERIFY2(det == double(reference.determinant), qPrintable(at));
        // Positive definite exactly when every leading minor is positive.
        bool positive = true;
        for (int k = 1; k <= n && positive; ++k) {
            std::vector<std::vector<Bareiss::Int> > lead = Bareiss::matrix(k, cell);
            positive = Bareiss::eliminate(lead).determinant > 0;
        }
        QVERIFY2((m->definiteness() == IntegerMatrix::PositiveDefinite) == positive, qPrintable(at));
    }
}

// What cannot be decided exactly is said so, never guessed.
void TestIntegerMatrix::undecided()
{
    std::unique_ptr<IntegerMatrix> m(new IntegerMatrix);
    QVERIFY(!m->load(2, [](int i, int j) { return i == j ? 1.0 : 0.5; }));
    QVERIFY(!m->load(2, [](int, int) { return 1e17; }));
    QVERIFY(!m->load(33, [](int, int) { return 0.0; }));
    QVERIFY(!m->load(1, [](int, int) { return std::nan(""); }));
    // Entries of 2^40 at order 32: minors up to 2^1360, beyond eight primes.
    // The determinant alone is still exact: (2^40 - 1)^31 (2^40 + 31), beyond
    // the doubles.
    QVERIFY(m->load(32, [](int i, int j) { return i == j ? 1099511627776.0 : 1.0; }));
    QCOMPARE(m->nullity(), 0);
    double det = 0.0;
    QVERIFY(m->determinant(det));
    QVERIFY(std::isinf(det) && det > 0.0);
    QCOMPARE(m->definiteness(), IntegerMatrix::Undecided);
    // The same with 2^20 - 1 on the diagonal and -1 off it: about 2^640.
    QVERIFY(m->load(32, [](int i, int j) { return i == j ? 1048575.0 : -1.0; }));
    QVERIFY(m->determinant(det));
    const long double a = 1048575.0L;
    const long double expected = std::pow(a + 1.0L, 31) * (a - 31.0L);
    QVERIFY2(std::fabs(det - expected) <= 1e-15L * expected, qPrintable(QString::number(det, 'g', 17)));
    // 2^40 J of order 32 (minors up to 2^1360): nullity 31, determinant 0.
    QVERIFY(m->load(32, [](int, int) { return 1099511627776.0; }));
    QCOMPARE(m->nullity(), 31);
    QVERIFY(m->determinant(det));
    QCOMPARE(det, 0.0);
    // A Laplacian of such entries is still decided by its structure.
    QVERIFY(m->load(32, [](int i, int j) { return i == j ? 31.0 * 1099511627776.0 : -1099511627776.0; }));
    QCOMPARE(m->nullity(), 1);
}

// Exact inertia against Descartes' rule on the characteristic polynomial:
// dense and low-rank matrices, and zero diagonals (adjacency matrices, signed
// ones), which need 2 x 2 pivots.
void TestIntegerMatrix::inertiaAgainstCharPoly()
{
    std::mt19937 rng(84);
    std::unique_ptr<IntegerMatrix> m(new IntegerMatrix);
    int pairs = 0;
    for (int t = 0; t < 3000; ++t) {
        const int n = 1 + int(rng() % 9);
        std::vector<std::vector<CharPoly::Int> > a(static_cast<size_t>(n), std::vector<CharPoly::Int>(static_cast<size_t>(n), 0));
        const int kind = t % 5;
        if (kind == 4) {
            addLowRank(rng, 3, a);
        } else {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j) {
                    int x;
                    if (kind == 0)
                        x = int(rng() % 7) - 3;
                    else if (kind == 1)
                        x = i == j ? 0 : int(rng() % 2);
                    else if (kind == 2)
                        x = i == j ? 0 : int(rng() % 3) - 1;
                    else
                        x = i == j ? int(rng() % 3) - 1 : int(rng() % 2);
                    a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] = x;
                }
        }
        const CharPoly::Inertia reference = CharPoly::inertia(a);
        QVERIFY(!reference.overflow);
        QCOMPARE(reference.negative + reference.zero + reference.positive, n);
        QVERIFY(m->load(n, [&a](int i, int j) { return double(a[size_t(i)][size_t(j)]); }));
        int negative = -1, zero = -1, positive = -1;
        const QString at = QStringLiteral("matrix %1 of order %2").arg(t).arg(n);
        QVERIFY2(m->inertia(negative, zero, positive), qPrintable(at));
        QVERIFY2(negative == reference.negative && zero == reference.zero && positive == reference.positive,
                 qPrintable(at + QStringLiteral(": %1 %2 %3, expected %4 %5 %6")
                                      .arg(negative)
                                      .arg(zero)
                                      .arg(positive)
                                      .arg(reference.negative)
                                      .arg(reference.zero)
                                      .arg(reference.positive)));
        QCOMPARE(zero, m->nullity());
        pairs += kind == 1 || kind == 2;
    }
    QVERIFY(pairs > 1000);
}

namespace {
std::vector<std::vector<Bareiss::Int> > pascal(int n)
{
    std::vector<std::vector<Bareiss::Int> > p(static_cast<size_t>(n), std::vector<Bareiss::Int>(static_cast<size_t>(n), 1));
    for (int i = 1; i < n; ++i)
        for (int j = 1; j < n; ++j)
            p[size_t(i)][size_t(j)] = p[size_t(i - 1)][size_t(j)] + p[size_t(i)][size_t(j - 1)];
    return p;
}

Bareiss::Int binomial(int a, int b)
{
    if (b < 0 || b > a)
        return 0;
    Bareiss::Int c = 1;
    for (int k = 1; k <= b; ++k)
        c = c * (a - b + k) / k;
    return c;
}

using IntMatrix = std::vector<std::vector<Bareiss::Int> >;
} // namespace
Q_DECLARE_METATYPE(IntMatrix)

// Matrices of determinant 1 whose least eigenvalue is 1e-31 of the largest
// and less: Fibonacci matrices Q^2k = [[F(2k+1), F(2k)], [F(2k), F(2k-1)]]
// and Pascal's matrices P(i, j) = C(i + j, i), whose Cholesky factor is
// C(i, j) and whose inverse has entries sum over k of (-1)^(i+j) C(k, i)
// C(k, j).
void TestIntegerMatrix::illConditioned_data()
{
    QTest::addColumn<IntMatrix>("matrix");
    QTest::addColumn<IntMatrix>("factor");
    QTest::addColumn<IntMatrix>("inverse");
    std::vector<Bareiss::Int> f{0, 1};
    while (f.size() < 80)
        f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    for (int k : {5, 20, 30, 38}) {
        const Bareiss::Int a = f[size_t(2 * k + 1)], b = f[size_t(2 * k)], c = f[size_t(2 * k - 1)];
        // The factor's entries are not integers: left empty, checked apart.
        QTest::addRow("Fibonacci Q^%d", 2 * k) << IntMatrix{{a, b}, {b, c}} << IntMatrix() << IntMatrix{{c, -b}, {-b, a}};
    }
    for (int n : {5, 12, 17, 20}) {
        IntMatrix l(static_cast<size_t>(n), std::vector<Bareiss::Int>(static_cast<size_t>(n), 0)), inverse = l;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                l[size_t(i)][size_t(j)] = binomial(i, j);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    inverse[size_t(i)][size_t(j)] += ((i + j) % 2 ? -1 : 1) * binomial(k, i) * binomial(k, j);
        QTest::addRow("Pascal %d", n) << pascal(n) << l << inverse;
    }
}

void TestIntegerMatrix::illConditioned()
{
    QFETCH(IntMatrix, matrix);
    QFETCH(IntMatrix, factor);
    QFETCH(IntMatrix, inverse);
    const int n = int(matrix.size());
    std::unique_ptr<IntegerMatrix> m(new IntegerMatrix);
    QVERIFY(m->load(n, [&matrix](int i, int j) { return double(matrix[size_t(i)][size_t(j)]); }));
    int negative = -1, zero = -1, positive = -1;
    QVERIFY(m->inertia(negative, zero, positive));
    QCOMPARE(negative, 0);
    QCOMPARE(zero, 0);
    QCOMPARE(positive, n);
    QCOMPARE(m->definiteness(), IntegerMatrix::PositiveDefinite);
    double det = 0.0;
    QVERIFY(m->determinant(det));
    QCOMPARE(det, 1.0);
    std::vector<std::vector<double> > out(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), -1.0));
    std::vector<double *> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = out[size_t(i)].data();
    // Integers of at most 2^53 come out exactly; others within 2 ulps.
    const auto close = [](double x, long double y) {
        return x == double(y) || std::fabs(x - double(y)) <= 4.0 * DBL_EPSILON * std::fabs(double(y));
    };
    QVERIFY(m->exactInverse(rows.data()));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            QVERIFY2(close(out[size_t(i)][size_t(j)], (long double)inverse[size_t(i)][size_t(j)]),
                     qPrintable(QStringLiteral("inverse (%1, %2) = %3").arg(i).arg(j).arg(out[size_t(i)][size_t(j)], 0, 'g', 17)));
    QVERIFY(m->choleskyFactor(rows.data()));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            long double expected;
            if (!factor.empty()) {
                expected = (long double)factor[size_t(i)][size_t(j)];
            } else {
                // [[a, b], [b, c]] of determinant 1: L = [[sqrt a, 0], [b / sqrt a, 1 / sqrt a]].
                const long double a = (long double)matrix[0][0], b = (long double)matrix[0][1];
                expected = i < j ? 0.0L : i == 0 ? std::sqrt(a) : j == 0 ? b / std::sqrt(a) : 1.0L / std::sqrt(a);
            }
            QVERIFY2(close(out[size_t(i)][size_t(j)], expected),
                     qPrintable(QStringLiteral("factor (%1, %2) = %3").arg(i).arg(j).arg(out[size_t(i)][size_t(j)], 0, 'g', 17)));
        }
}

// An exact determinant beyond 2^53 is the nearest double to the integer
// (Horner's rule in floating point missed it by an ulp, and took the prime
// 2^62 - 57 for 2^62), against 128-bit integers and their conversion.
void TestIntegerMatrix::determinantRoundedOnce()
{
    std::mt19937_64 rng(8484);
    std::unique_ptr<IntegerMatrix> m(new IntegerMatrix);
    int beyond = 0;
    for (int t = 0; t < 2000; ++t) {
        // Entries of these sizes give determinants of 2^75 to 2^92, with
        // Bareiss's products of two minors within 128 bits.
        const int n = 2 + int(t % 4);
        const int bits = n == 2 ? 44 : n == 3 ? 29 : n == 4 ? 20 : 15;
        std::vector<std::vector<Bareiss::Int> > a(static_cast<size_t>(n), std::vector<Bareiss::Int>(static_cast<size_t>(n)));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                a[size_t(i)][size_t(j)] = a[size_t(j)][size_t(i)] =
                    Bareiss::Int(qint64(rng() >> (64 - bits))) - (Bareiss::Int(1) << (bits - 1));
        const Bareiss::Result reference = Bareiss::eliminate(a);
        if (reference.overflow)
            continue;
        QVERIFY(m->load(n, [&a](int i, int j) { return double(a[size_t(i)][size_t(j)]); }));
        double det = 0.0;
        QVERIFY(m->determinant(det));
        QVERIFY2(det == double(reference.determinant), qPrintable(QStringLiteral("matrix %1: %2").arg(t).arg(det, 0, 'g', 17)));
        const Bareiss::Int size = reference.determinant < 0 ? -reference.determinant : reference.determinant;
        beyond += size > (Bareiss::Int(1) << 53);
    }
    QVERIFY(beyond > 1000);
}

QTEST_GUILESS_MAIN(TestIntegerMatrix)
#include "tst_integermatrix.moc"
