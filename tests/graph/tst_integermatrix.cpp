#include "bareiss.h"

#include "graph/integermatrix.h"

#include <QtTest>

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
            const int r = 1 + int(rng() % unsigned(n));
            std::vector<std::vector<int> > b(static_cast<size_t>(r), std::vector<int>(static_cast<size_t>(n), 0));
            for (auto &row : b)
                for (int &x : row)
                    x = int(rng() % 5) - 2;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < r; ++k)
                        a[size_t(i)][size_t(j)] += (k % 2 ? 1 : -1) * b[size_t(k)][size_t(i)] * b[size_t(k)][size_t(j)];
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
    QVERIFY(m->load(32, [](int i, int j) { return i == j ? 1099511627776.0 : 1.0; }));
    QCOMPARE(m->nullity(), -1);
    double det = 0.0;
    QVERIFY(!m->determinant(det));
    QCOMPARE(m->definiteness(), IntegerMatrix::Undecided);
    // A Laplacian of such entries is still decided by its structure.
    QVERIFY(m->load(32, [](int i, int j) { return i == j ? 31.0 * 1099511627776.0 : -1099511627776.0; }));
    QCOMPARE(m->nullity(), 1);
}

QTEST_GUILESS_MAIN(TestIntegerMatrix)
#include "tst_integermatrix.moc"
