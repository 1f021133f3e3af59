#include "bareiss.h"
#include "generatorseed.h"
#include "longreference.h"

#include "graph/eig.h"
#include "graph/roundingnoise.h"
#include "graph/spectrumsolver.h"
#include "graph/utils.h"

#include <QtTest>

#include <eigen3/Eigen/Dense>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

// The eigenvalues-only solver against Eigen (an independent, accurate
// reference) and against Eig's Jacobi method, which stops at off-diagonal
// 1e-6 and is therefore the less accurate side.
class TestSpectrumSolver : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(7103); }
    void knownSpectra_data();
    void knownSpectra();
    void randomGraphMatrices();
    void randomSymmetric();
    void unusableInput_data();
    void unusableInput();
    void sizes();
    void integerEntries_data();
    void integerEntries();
    void zeroEigenvalues_data();
    void zeroEigenvalues();
    void completeBipartite();
    void twinClasses();
    void smallTrueEigenvalues_data();
    void smallTrueEigenvalues();
    void bisection_data();
    void bisection();
    void boundsAtEveryRank_data();
    void boundsAtEveryRank();
    void boundsBelowTheNormalRange();
};

namespace {
using Matrix = QVector<QVector<double> >;
const double PI = 3.14159265358979323846;

enum Kind { Adjacency, Laplacian, SignlessLaplacian, NormalizedLaplacian };

// A graph's matrix of the given kind from its edge predicate.
template <typename Edge>
Matrix graphMatrix(int n, Kind kind, Edge edge)
{
    Matrix m(n, QVector<double>(n, 0.0));
    QVector<double> degree(n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && edge(i, j))
                degree[i] += 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const bool e = i != j && edge(i, j);
            switch (kind) {
            case Adjacency: m[i][j] = e ? 1 : 0; break;
            case Laplacian: m[i][j] = i == j ? degree[i] : (e ? -1 : 0); break;
            case SignlessLaplacian: m[i][j] = i == j ? degree[i] : (e ? 1 : 0); break;
            case NormalizedLaplacian:
                m[i][j] = i == j ? 1.0 : (e ? -1.0 / std::sqrt(degree[i] * degree[j]) : 0.0);
                break;
            }
        }
    return m;
}

QVector<double> solved(const Matrix &m, bool *ok = nullptr)
{
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    const bool good = s->solve(m, m.size());
    if (ok)
        *ok = good;
    return good ? QVector<double>(s->eigenvalues(), s->eigenvalues() + m.size()) : QVector<double>();
}

QVector<double> eigenReference(const Matrix &m)
{
    const int n = m.size();
    Eigen::MatrixXd a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a(i, j) = m[i][j];
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(a, Eigen::EigenvaluesOnly);
    QVector<double> out(n);
    for (int k = 0; k < n; ++k)
        out[k] = es.eigenvalues()(n - 1 - k); // Eigen sorts increasing
    return out;
}

// Empty when the two decreasing spectra agree within tol x max(1, |lambda|max).
QString agree(const QVector<double> &got, const QVector<double> &expected, double tol)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 eigenvalues, expected %2").arg(got.size()).arg(expected.size());
    double scale = 1.0;
    for (double x : expected)
        scale = std::max(scale, std::fabs(x));
    for (int k = 0; k < got.size(); ++k)
        if (!(std::fabs(got[k] - expected[k]) <= tol * scale))
            return QStringLiteral("eigenvalue %1: %2, expected %3").arg(k).arg(got[k], 0, 'g', 17).arg(expected[k], 0, 'g', 17);
    return QString();
}

// The decisions items take on a spectrum: how many eigenvalues exceed 1e-6
// (positive part of the energy), how many are below it in absolute value
// (multiplicity of zero), and whether the second smallest is below 1e-6.
QString sameDecisions(const QVector<double> &a, const QVector<double> &b)
{
    int positiveA = 0, positiveB = 0, zeroA = 0, zeroB = 0;
    for (int k = 0; k < a.size(); ++k) {
        positiveA += a[k] > 1e-6;
        positiveB += b[k] > 1e-6;
        zeroA += std::fabs(a[k]) < 1e-6;
        zeroB += std::fabs(b[k]) < 1e-6;
    }
    if (positiveA != positiveB || zeroA != zeroB)
        return QStringLiteral("threshold counts differ");
    const int n = a.size();
    if (n >= 2 && (a[n - 2] < 1e-6) != (b[n - 2] < 1e-6))
        return QStringLiteral("second smallest eigenvalue decided differently");
    return QString();
}

QVector<double> sortedDesc(QVector<double> v)
{
    std::sort(v.begin(), v.end(), std::greater<double>());
    return v;
}
} // namespace

void TestSpectrumSolver::knownSpectra_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<QVector<double> >("spectrum");
    for (int n : {1, 2, 3, 8, 32}) {
        QVector<double> s(n, -1.0);
        s[0] = n - 1;
        QTest::addRow("K%d", n) << graphMatrix(n, Adjacency, [](int, int) { return true; }) << s;
        QVector<double> l(n, double(n));
        l.last() = 0;
        QTest::addRow("Laplacian K%d", n) << graphMatrix(n, Laplacian, [](int, int) { return true; }) << l;
    }
    for (int n : {3, 5, 12, 32}) {
        QVector<double> s;
        for (int k = 0; k < n; ++k)
            s << 2 * std::cos(2 * PI * k / n);
        const auto cycle = [n](int i, int j) { return (i + 1) % n == j || (j + 1) % n == i; };
        QTest::addRow("C%d", n) << graphMatrix(n, Adjacency, cycle) << sortedDesc(s);
    }
    for (int n : {2, 7, 32}) {
        QVector<double> s;
        for (int k = 1; k <= n; ++k)
            s << 2 * std::cos(PI * k / (n + 1));
        const auto path = [](int i, int j) { return std::abs(i - j) == 1; };
        QTest::addRow("P%d", n) << graphMatrix(n, Adjacency, path) << sortedDesc(s);
    }
    for (int leaves : {5, 31}) {
        QVector<double> s(leaves + 1, 0.0);
        s.first() = std::sqrt(double(leaves));
        s.last() = -s.first();
        const auto star = [](int i, int j) { return i == 0 || j == 0; };
        QTest::addRow("K1,%d", leaves) << graphMatrix(leaves + 1, Adjacency, star) << s;
    }
    const auto bipartite = [](int i, int j) { return (i < 3) != (j < 3); };
    QTest::newRow("K3,3") << graphMatrix(6, Adjacency, bipartite) << QVector<double>{3, 0, 0, 0, 0, -3};
    QTest::newRow("E5") << graphMatrix(5, Adjacency, [](int, int) { return false; }) << QVector<double>(5, 0.0);
    QTest::newRow("diagonal") << Matrix{{1, 0, 0}, {0, 5, 0}, {0, 0, -2}} << QVector<double>{5, 1, -2};
}

void TestSpectrumSolver::knownSpectra()
{
    QFETCH(Matrix, matrix);
    QFETCH(QVector<double>, spectrum);
    bool ok = false;
    const QVector<double> got = solved(matrix, &ok);
    QVERIFY(ok);
    const QString problem = agree(got, spectrum, 1e-12);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestSpectrumSolver::randomGraphMatrices()
{
    // 1,000 matrices: every kind in turn, orders 1..32, densities 0..1.
    for (int t = 0; t < 1000; ++t) {
        const Kind kind = Kind(t % 4);
        const int n = 1 + (t / 4) % 32;
        const double p = qvn_rand();
        QVector<quint32> rows(n, 0u);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (qvn_rand() < p) {
                    rows[i] |= 1u << j;
                    rows[j] |= 1u << i;
                }
        const Matrix m = graphMatrix(n, kind, [&rows](int i, int j) { return (rows[i] >> j) & 1u; });
        bool ok = false;
        const QVector<double> got = solved(m, &ok);
        QVERIFY2(ok, qPrintable(QStringLiteral("matrix %1 refused").arg(t)));
        const QString vsEigen = agree(got, eigenReference(m), 1e-12);
        QVERIFY2(vsEigen.isEmpty(), qPrintable(QStringLiteral("matrix %1, kind %2, order %3: %4").arg(t).arg(kind).arg(n).arg(vsEigen)));
        const Eig jacobi(m, n, -1, false);
        QVERIFY(jacobi.succeeded());
        // Jacobi's stop test (off-diagonal 1e-6) leaves errors up to ~2e-8 on
        // normalized Laplacians; Eigen above is the accurate side.
        const QString vsJacobi = agree(got, jacobi.eigvals(), 5e-8);
        QVERIFY2(vsJacobi.isEmpty(), qPrintable(QStringLiteral("matrix %1 against Eig: %2").arg(t).arg(vsJacobi)));
        const QString decisions = sameDecisions(got, jacobi.eigvals());
        QVERIFY2(decisions.isEmpty(), qPrintable(QStringLiteral("matrix %1: %2").arg(t).arg(decisions)));
    }
}

void TestSpectrumSolver::randomSymmetric()
{
    // General entries of several scales, not only graph matrices.
    for (int t = 0; t < 200; ++t) {
        const int n = 1 + t % 32;
        const double scale = std::pow(10.0, t % 7 - 3);
        Matrix m(n, QVector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j)
                m[i][j] = m[j][i] = (2.0 * qvn_rand() - 1.0) * scale;
        bool ok = false;
        const QVector<double> got = solved(m, &ok);
        QVERIFY(ok);
        const QString problem = agree(got, eigenReference(m), 1e-12);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("matrix %1: %2").arg(t).arg(problem)));
    }
}

void TestSpectrumSolver::unusableInput_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<double>("entry");
    QTest::addColumn<bool>("accepted");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN on the diagonal") << 2 << 2 << nan << false;
    QTest::newRow("NaN below") << 3 << 1 << nan << false;
    QTest::newRow("NaN above") << 1 << 3 << nan << false;
    QTest::newRow("+inf") << 0 << 4 << inf << false;
    QTest::newRow("-inf") << 4 << 0 << -inf << false;
    // Each block is solved at its own scale, whatever the others'.
    QTest::newRow("beyond 1e150") << 0 << 0 << -1e200 << true;
    QTest::newRow("1.7e308") << 3 << 0 << 1.7e308 << true;
    QTest::newRow("1e-300") << 3 << 0 << 1e-300 << true;
    QTest::newRow("large but usable") << 3 << 0 << 1e100 << true;
}

void TestSpectrumSolver::unusableInput()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(double, entry);
    QFETCH(bool, accepted);
    Matrix m = graphMatrix(5, Adjacency, [](int i, int j) { return (i + j) % 2 == 1; });
    m[row][col] = entry;
    if (std::isfinite(entry))
        m[col][row] = entry;
    bool ok = !accepted;
    const QVector<double> got = solved(m, &ok);
    // Never a "success" with unusable values.
    QCOMPARE(ok, accepted);
    if (accepted) {
        const QString problem = agree(got, eigenReference(m), 1e-12);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestSpectrumSolver::sizes()
{
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    QVERIFY(s->solve(0));
    QCOMPARE(s->order(), 0);
    QVERIFY(!s->solve(33));
    QVERIFY(!s->solve(-1));
    QVERIFY(!s->solve(Matrix(3, QVector<double>(2, 0.0)), 3)); // rows too short
    QVERIFY(!s->solve(Matrix(2, QVector<double>(3, 0.0)), 3)); // too few rows
    s->at(0, 0) = -3.5;
    QVERIFY(s->solve(1));
    QCOMPARE(s->eigenvalue(0), -3.5);
}

// Whether the matrix solved last was all integers: the spectral operators
// take exact paths from it. Each row is solved after a matrix of another kind
// and its eigenvalues (from several blocks, some zero) are solved right.
void TestSpectrumSolver::integerEntries_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<double>("entry");
    QTest::addColumn<bool>("integers");
    const double big = 9007199254740992.0; // 2^53
    QTest::newRow("a graph's adjacency") << 0 << 1 << 1.0 << true;
    QTest::newRow("negative integer below") << 4 << 2 << -7.0 << true;
    QTest::newRow("2^53 on the diagonal") << 3 << 3 << big << true;
    QTest::newRow("-2^53 above") << 1 << 4 << -big << true;
    QTest::newRow("a half on the diagonal") << 2 << 2 << 0.5 << false;
    QTest::newRow("a half below") << 5 << 0 << -0.5 << false;
    QTest::newRow("beyond 2^53 above") << 0 << 5 << big + 2.0 << false;
    QTest::newRow("1e-300 below") << 5 << 4 << 1e-300 << false;
    QTest::newRow("1e100 on the diagonal") << 0 << 0 << 1e100 << false;
}

void TestSpectrumSolver::integerEntries()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(double, entry);
    QFETCH(bool, integers);
    // Two blocks (a path on 0..3, an edge 4-5) with zero eigenvalues.
    const Matrix graph = graphMatrix(6, Adjacency, [](int i, int j) { return j == i + 1 && i != 3; });
    Matrix m = graph;
    m[row][col] = entry;
    m[col][row] = entry;
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    Matrix other = graph;
    other[5][5] = integers ? 0.25 : 3.0;
    QVERIFY(s->solve(other, 6));
    QCOMPARE(s->integers(), !integers);
    QVERIFY(s->solve(m, 6));
    QCOMPARE(s->integers(), integers);
    QVector<double> got(s->eigenvalues(), s->eigenvalues() + s->order());
    const QString problem = agree(got, eigenReference(m), 1e-12);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestSpectrumSolver::zeroEigenvalues_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<int>("zeros");

    const auto scaled = [](Matrix m, double f) {
        for (QVector<double> &row : m)
            for (double &x : row)
                x *= f;
        return m;
    };
    const auto firstEdge = [](int i, int j) { return i + j == 1; };
    const auto path = [](int i, int j) { return std::abs(i - j) == 1; };
    const auto twoCliques = [](int i, int j) { return (i < 16) == (j < 16); };
    // Without the snap: 2.2e-16, -4.4e-16 and -1.0e-17 in place of 0.
    QTest::newRow("Laplacian of an edge and a vertex") << graphMatrix(3, Laplacian, firstEdge) << 2;
    QTest::newRow("Laplacian K3") << graphMatrix(3, Laplacian, [](int, int) { return true; }) << 1;
    QTest::newRow("adjacency P3") << graphMatrix(3, Adjacency, path) << 1;
    QTest::newRow("Laplacian of two K16") << graphMatrix(32, Laplacian, twoCliques) << 2;
    QTest::newRow("signless Laplacian of two K16") << graphMatrix(32, SignlessLaplacian, twoCliques) << 0;
    QTest::newRow("normalized Laplacian of an edge and a vertex") << graphMatrix(3, NormalizedLaplacian, firstEdge) << 1;
    // The nullity is taken only of integers up to 2^53: a fraction or a
    // larger integer may be a rounded value, and a zero of the matrix read
    // need not be one of the matrix meant. Scaled, the zero keeps the
    // solver's rounding.
    const Matrix k3 = graphMatrix(3, Laplacian, [](int, int) { return true; });
    QTest::newRow("Laplacian K3 times 4") << scaled(k3, 4.0) << 1;
    QTest::newRow("Laplacian K3 times 2^332") << scaled(k3, std::ldexp(1.0, 332)) << 0;
    QTest::newRow("Laplacian K3 times 2^-332") << scaled(k3, std::ldexp(1.0, -332)) << 0;
    QTest::newRow("Laplacian K3 times 3 2^-400") << scaled(k3, std::ldexp(3.0, -400)) << 0;
    QTest::newRow("Laplacian K3 times 1e100") << scaled(k3, 1e100) << 0;
    QTest::newRow("Laplacian K3 times 1e-100") << scaled(k3, 1e-100) << 0;
    // True small eigenvalues stay: 2 - 2cos(pi/32) = 0.0096 on P32, and values
    // far below 1 that the solver resolves.
    QTest::newRow("Laplacian P32") << graphMatrix(32, Laplacian, path) << 1;
    QTest::newRow("small but resolved") << Matrix{{1, 0, 0}, {0, 1e-12, 0}, {0, 0, -1e-13}} << 0;
    QTest::newRow("small scale") << Matrix{{1e-200, 0}, {0, 3e-210}} << 0;
    // Each block of linked rows has its own scale: 1e-3 stays beside a block
    // of order 1e100, whose own zero goes.
    QTest::newRow("blocks of different scales") << Matrix{{1e100, 0, 1e100}, {0, 1e-3, 0}, {1e100, 0, 1e100}} << 0;
    QTest::newRow("zero matrix") << Matrix(4, QVector<double>(4, 0.0)) << 4;
    QTest::newRow("negative zero") << Matrix{{-0.0, 0}, {0, 1}} << 1;
}

// An eigenvalue that is 0 in truth comes out as +0.0, any other as it was
// computed.
void TestSpectrumSolver::zeroEigenvalues()
{
    QFETCH(Matrix, matrix);
    QFETCH(int, zeros);
    bool ok = false;
    const QVector<double> got = solved(matrix, &ok);
    QVERIFY(ok);
    int found = 0;
    for (double x : got) {
        QVERIFY2(x != 0.0 || !std::signbit(x), "a negative zero");
        found += x == 0.0;
    }
    QCOMPARE(found, zeros);
    const QString problem = agree(got, eigenReference(matrix), 1e-12);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Every complete bipartite graph of order up to 32, in its own labelling and
// four shuffled ones: eigenvalues +-sqrt(ab) and n - 2 zeros. The solver gave
// up on 976 of these 5,120 labellings (K15,16 as it comes), its off-diagonal
// entries shrinking with the diagonal ones on the block of zeros.
void TestSpectrumSolver::completeBipartite()
{
    std::mt19937 rng(1516);
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    int solved = 0;
    for (int n = 2; n <= 32; ++n)
        for (int a = 1; a < n; ++a) {
            const int b = n - a;
            std::vector<int> side(size_t(n), 0);
            for (int v = 0; v < n; ++v)
                side[size_t(v)] = v < a;
            for (int labelling = 0; labelling < 5; ++labelling) {
                if (labelling > 0)
                    std::shuffle(side.begin(), side.end(), rng);
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j <= i; ++j)
                        s->at(i, j) = side[size_t(i)] != side[size_t(j)] ? 1.0 : 0.0;
                const QString at = QStringLiteral("K%1,%2, labelling %3").arg(a).arg(b).arg(labelling);
                QVERIFY2(s->solve(n), qPrintable(at));
                const double root = std::sqrt(double(a) * b);
                QVERIFY2(std::fabs(s->eigenvalue(0) - root) <= 1e-13 * root, qPrintable(at));
                QVERIFY2(std::fabs(s->eigenvalue(n - 1) + root) <= 1e-13 * root, qPrintable(at));
                for (int k = 1; k < n - 1; ++k)
                    QVERIFY2(s->eigenvalue(k) == 0.0 && !std::signbit(s->eigenvalue(k)), qPrintable(at));
                ++solved;
            }
        }
    QCOMPARE(solved, 5 * 496);
}

// Graphs whose vertices fall into a few classes of twins (each class a clique
// or a stable set, each pair of classes fully joined or not), orders 20 to 32:
// the spectrum against Eigen's, and exactly the nullity of zeros (Bareiss).
void TestSpectrumSolver::twinClasses()
{
    std::mt19937 rng(2026);
    for (int t = 0; t < 1500; ++t) {
        const int n = 20 + int(rng() % 13);
        const int classes = 2 + int(rng() % 6);
        std::vector<int> of(size_t(n), 0), inner(size_t(classes), 0);
        std::vector<std::vector<int> > joined(size_t(classes), std::vector<int>(size_t(classes), 0));
        for (int &c : of)
            c = int(rng() % unsigned(classes));
        for (int c = 0; c < classes; ++c) {
            inner[size_t(c)] = int(rng() % 2);
            for (int d = c + 1; d < classes; ++d)
                joined[size_t(c)][size_t(d)] = joined[size_t(d)][size_t(c)] = int(rng() % 2);
        }
        const auto edge = [&](int i, int j) {
            const int a = of[size_t(i)], b = of[size_t(j)];
            return a == b ? inner[size_t(a)] != 0 : joined[size_t(a)][size_t(b)] != 0;
        };
        const Matrix m = graphMatrix(n, Adjacency, edge);
        bool ok = false;
        const QVector<double> got = solved(m, &ok);
        const QString at = QStringLiteral("matrix %1 of order %2").arg(t).arg(n);
        QVERIFY2(ok, qPrintable(at));
        const QString vsEigen = agree(got, eigenReference(m), 1e-12);
        QVERIFY2(vsEigen.isEmpty(), qPrintable(at + QStringLiteral(": ") + vsEigen));
        const Bareiss::Result exact = Bareiss::eliminate(Bareiss::matrix(n, [&m](int i, int j) { return int(m[i][j]); }));
        QVERIFY(!exact.overflow);
        QCOMPARE(int(std::count(got.begin(), got.end(), 0.0)), n - exact.rank);
    }
}

void TestSpectrumSolver::smallTrueEigenvalues_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("diagonal");
    QTest::addColumn<double>("offDiagonal");
    QTest::addColumn<double>("added");
    QTest::addColumn<int>("small");
    // A Laplacian or the all-ones matrix plus a small multiple of the
    // identity: a noise bound of 8 n eps times the row sum took these for 0.
    QTest::newRow("L(K32) + 1e-12 I") << 32 << 31.0 << -1.0 << 1e-12 << 1;
    QTest::newRow("J32 + 1e-12 I") << 32 << 1.0 << 1.0 << 1e-12 << 31;
    QTest::newRow("L(K8) + 1e-13 I") << 8 << 7.0 << -1.0 << 1e-13 << 1;
    QTest::newRow("L(K32) + 1e-13 I") << 32 << 31.0 << -1.0 << 1e-13 << 1;
    QTest::newRow("L(K32) - 1e-13 I") << 32 << 31.0 << -1.0 << -1e-13 << 1;
}

// The stored diagonal entry is fl(c + t) = c + delta, so the small
// eigenvalues are delta exactly; each must keep its value, within the solver's
// rounding, and none come out as 0.
void TestSpectrumSolver::smallTrueEigenvalues()
{
    QFETCH(int, order);
    QFETCH(double, diagonal);
    QFETCH(double, offDiagonal);
    QFETCH(double, added);
    QFETCH(int, small);
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    const double entry = diagonal + added;
    const double delta = entry - diagonal;
    for (int i = 0; i < order; ++i)
        for (int j = 0; j <= i; ++j)
            s->at(i, j) = i == j ? entry : offDiagonal;
    QVERIFY(s->solve(order));
    QVERIFY(s->noiseBound() <= eigenRounding(order, order + 1));
    QVERIFY(s->noiseBound() < std::fabs(delta));
    for (int k = 0; k < order; ++k) {
        const bool large = k < order - small;
        const double expected = large ? order + delta : delta;
        const QString at = QStringLiteral("eigenvalue %1: %2, expected %3").arg(k).arg(s->eigenvalue(k), 0, 'g', 17).arg(expected, 0, 'g', 17);
        QVERIFY2(std::fabs(s->eigenvalue(k) - expected) <= (large ? 1e-12 * order : s->noiseBound()), qPrintable(at));
        QVERIFY2(s->eigenvalue(k) != 0.0, qPrintable(at));
    }
}

void TestSpectrumSolver::bisection_data()
{
    QTest::addColumn<QVector<double> >("diagonal");
    QTest::addColumn<QVector<double> >("offDiagonal");
    QTest::addColumn<QVector<double> >("spectrum");

    for (int n : {1, 2, 7, 32}) {
        QVector<double> s;
        for (int k = n; k >= 1; --k)
            s << (2 * k == n + 1 ? 0.0 : 2 * std::cos(PI * k / (n + 1)));
        QTest::addRow("P%d", n) << QVector<double>(n, 0.0) << QVector<double>(n - 1, 1.0) << s;
    }
    // The tridiagonal QL stalled on: a block of zeros whose entries have
    // shrunk to 1e-193 beside others of order 1.
    QTest::newRow("shrunken block") << QVector<double>{1e-193, -2e-193, 3.0, 1e-193} << QVector<double>{-1.9e-193, 0.0, 0.0}
                                    << QVector<double>{0.0, 0.0, 0.0, 3.0};
    QTest::newRow("split") << QVector<double>{2, 5, -1} << QVector<double>{0, 0} << QVector<double>{-1, 2, 5};
    QTest::newRow("huge") << QVector<double>{1e150, 1e150} << QVector<double>{1e150} << QVector<double>{0, 2e150};
    QTest::newRow("zero") << QVector<double>(4, 0.0) << QVector<double>(3, 0.0) << QVector<double>(4, 0.0);
}

// The fallback alone, on tridiagonal matrices of known spectra: it must end
// and be as accurate as QL (the absolute rounding of the norm).
void TestSpectrumSolver::bisection()
{
    QFETCH(QVector<double>, diagonal);
    QFETCH(QVector<double>, offDiagonal);
    QFETCH(QVector<double>, spectrum);
    const int n = diagonal.size();
    QVector<double> got(n);
    SpectrumSolver::bisect(n, diagonal.constData(), offDiagonal.constData(), got.data());
    double norm = 0.0;
    for (double x : spectrum)
        norm = std::max(norm, std::fabs(x));
    std::sort(spectrum.begin(), spectrum.end());
    for (int k = 0; k < n; ++k) {
        const QString at = QStringLiteral("eigenvalue %1: %2, expected %3").arg(k).arg(got[k], 0, 'g', 17).arg(spectrum[k], 0, 'g', 17);
        QVERIFY2(std::fabs(got[k] - spectrum[k]) <= 4 * DBL_EPSILON * norm, qPrintable(at));
    }
}

namespace {

using Spectrum = std::vector<long double>;

// m^k by squares and one more product where k is odd, in doubles, as the
// item "*" makes powers (exact here: the entries stay below 2^53).
Matrix power(const Matrix &m, int k)
{
    const int n = m.size();
    const auto product = [n](const Matrix &x, const Matrix &y) {
        Matrix p(n, QVector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int l = 0; l < n; ++l)
                    p[i][j] += x[i][l] * y[l][j];
        return p;
    };
    if (k == 1)
        return m;
    const Matrix half = power(m, k / 2);
    return k % 2 ? product(product(half, half), m) : product(half, half);
}

// The matrix of a graph of disjoint cycles and paths (a path is a cycle
// missing its closing edge), isolated vertices as paths of one vertex.
Matrix pieces(Kind kind, const std::vector<std::pair<int, bool> > &parts)
{
    int n = 0;
    for (const auto &p : parts)
        n += p.first;
    return graphMatrix(n, kind, [&parts](int i, int j) {
        int start = 0;
        for (const auto &p : parts) {
            const int len = p.first;
            if (i >= start && i < start + len) {
                if (j < start || j >= start + len)
                    return false;
                const int a = i - start, b = j - start, d = std::abs(a - b);
                return d == 1 || (p.second && len > 2 && d == len - 1);
            }
            start += len;
        }
        return false;
    });
}

// Their spectrum: 2 cos of the cycles' and paths' angles, or for the
// Laplacians 2 minus (plus) it, to the power k, decreasing.
Spectrum piecesSpectrum(Kind kind, const std::vector<std::pair<int, bool> > &parts, int k)
{
    const long double pi = 3.141592653589793238462643383279503L;
    Spectrum s;
    for (const auto &p : parts) {
        const int len = p.first;
        for (int j = 0; j < len; ++j) {
            // Eigenvalues of the adjacency: 2 cos(2 pi j / len) on a cycle,
            // 2 cos(pi (j + 1) / (len + 1)) on a path. The Laplacian and the
            // signless one of a cycle are 2 -+ those; of a path, 2 - 2 cos(pi
            // j / len) (both alike, a path being bipartite).
            long double x;
            if (kind == Adjacency)
                x = len == 1 ? 0 : p.second ? 2 * std::cos(2 * pi * j / len) : 2 * std::cos(pi * (j + 1) / (len + 1));
            else if (len == 1)
                x = 0;
            else if (p.second)
                x = kind == Laplacian ? 2 - 2 * std::cos(2 * pi * j / len) : 2 + 2 * std::cos(2 * pi * j / len);
            else
                x = 2 - 2 * std::cos(pi * j / len);
            // The exact zeros of the formulas.
            if (std::fabs(x) < 1e-15L)
                x = 0;
            s.push_back(std::pow(x, k));
        }
    }
    std::sort(s.rbegin(), s.rend());
    return s;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<long double>)

// Every eigenvalue within its bound of the true one of its rank: a bound 0
// only on a true 0, and the zeros of a matrix of integers never on the rank
// of a small nonzero eigenvalue computed beyond them (L^16 of C10 showed its
// double eigenvalue 2.05e-7 once and 0 twice), nor the exact value of one
// block on the rank of another block's value computed beyond it.
void TestSpectrumSolver::boundsAtEveryRank_data()
{
    QTest::addColumn<Matrix>("matrix");
    QTest::addColumn<Spectrum>("exact");
    const auto graphCase = [](const char *name, Kind kind, const std::vector<std::pair<int, bool> > &parts, int k) {
        QTest::newRow(name) << power(pieces(kind, parts), k) << piecesSpectrum(kind, parts, k);
    };
    graphCase("L^16 of C10", Laplacian, {{10, true}}, 16);
    graphCase("L^16 of C10 and K1", Laplacian, {{10, true}, {1, false}}, 16);
    graphCase("L^16 of C10 and C12", Laplacian, {{10, true}, {12, true}}, 16);
    graphCase("L^16 of P8", Laplacian, {{8, false}}, 16);
    graphCase("L^12 of P9 and C9", Laplacian, {{9, false}, {9, true}}, 12);
    graphCase("L^16 of 2 C8", Laplacian, {{8, true}, {8, true}}, 16);
    graphCase("Q^16 of C9", SignlessLaplacian, {{9, true}}, 16);
    graphCase("Q^15 of C11 and P3", SignlessLaplacian, {{11, true}, {3, false}}, 15);
    graphCase("A^16 of P20", Adjacency, {{20, false}}, 16);
    graphCase("A^15 of P20 and P3", Adjacency, {{20, false}, {3, false}}, 15);
    graphCase("A^15 of P20, C7 and K1", Adjacency, {{20, false}, {7, true}, {1, false}}, 15);
    // [[N, N], [N, N + s]]: the eigenvalues are large = (2N + s + r) / 2,
    // r = sqrt(4 N^2 + s^2), and s N / large, beside a row of its own.
    const double N = 3000000000000009.0;
    const auto pair = [N](const char *name, int s, double own) {
        Matrix m(3, QVector<double>(3, 0.0));
        m[0][0] = m[0][1] = m[1][0] = N;
        m[1][1] = N + s;
        m[2][2] = own;
        const long double n = N;
        const long double large = (2 * n + s + std::sqrt(4 * n * n + (long double)(s) * s)) / 2;
        Spectrum e{large, s * n / large, (long double)(own)};
        std::sort(e.rbegin(), e.rend());
        QTest::newRow(name) << m << e;
    };
    pair("N, N + 1 beside 0", 1, 0.0);
    pair("N, N - 1 beside 0", -1, 0.0);
    pair("N, N + 1 beside 0.25", 1, 0.25);
    pair("N, N - 1 beside -0.25", -1, -0.25);
    pair("N, N + 3 beside 1", 3, 1.0);
}

void TestSpectrumSolver::boundsAtEveryRank()
{
    QFETCH(Matrix, matrix);
    QFETCH(Spectrum, exact);
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    const int n = matrix.size();
    QVERIFY(s->solve(matrix, n));
    int zeros = 0;
    for (int k = 0; k < n; ++k) {
        const long double x = exact[size_t(k)];
        zeros += x == 0;
        const QString at = QStringLiteral("rank %1: %2 within %3, exact %4")
                               .arg(k)
                               .arg(s->eigenvalue(k), 0, 'g', 17)
                               .arg(s->bound(k), 0, 'g', 17)
                               .arg(double(x), 0, 'g', 17);
        // The reference's own rounding: 1e-17 of the largest power.
        const long double slack = 1e-17L * std::fabs(exact[0]) * (s->bound(k) > 0.0);
        QVERIFY2(std::fabs(s->eigenvalue(k) - x) <= s->bound(k) + slack, qPrintable(at));
    }
    QVERIFY(s->provedZeros() <= zeros);
}

// Below the normal range of doubles a bound in the matrix's units rounds,
// and so does the value: [[3, 5], [5, 7]] 2^-1074 gave 4.94e-323 (true
// 5.13e-323) and -0.0 (true -1.9e-324), each with the bound 0, which says
// exact. Small matrices of integers and of fractions, at scales down to the
// least subnormal, beside one another or alone: every bound holds its value
// against a reference in extended precision, and is 0 only for a value that
// is exact.
void TestSpectrumSolver::boundsBelowTheNormalRange()
{
    std::mt19937_64 rng(GeneratorSeed::seed(1074));
    const int cases = GeneratorSeed::cases(600);
    std::unique_ptr<SpectrumSolver> s(new SpectrumSolver);
    int roundedUp = 0;
    for (int c = 0; c < cases; ++c) {
        Matrix m;
        int e = -1074;
        if (c == 0) {
            m = Matrix{{3, 5}, {5, 7}};
        } else {
            // One or two blocks of order 1 to 4, in turn of integers up to
            // 9 and of fractions with 20 bits.
            const int first = 1 + int(rng() % 4), second = int(rng() % 4), n = first + second;
            m = Matrix(n, QVector<double>(n, 0.0));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j) {
                    if ((i < first) != (j < first))
                        continue;
                    const double x = c % 2 ? double(int(rng() % 19) - 9) : std::ldexp(double(int(rng() % 2097153) - 1048576), -20);
                    m[i][j] = m[j][i] = x;
                }
            e = -1074 + int(rng() % 60);
        }
        const int n = m.size();
        for (QVector<double> &row : m)
            for (double &x : row)
                x = std::ldexp(x, e);
        QVERIFY(s->solve(m, n));
        // The matrix as held, scaled into the normal range exactly.
        LongReference::Matrix held(static_cast<size_t>(n), std::vector<long double>(static_cast<size_t>(n)));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                held[size_t(i)][size_t(j)] = std::ldexp(static_cast<long double>(m[i][j]), 1074);
        const std::vector<long double> reference = LongReference::eigenvalues(held);
        long double squares = 0;
        for (const QVector<double> &row : m)
            for (double x : row)
                squares += static_cast<long double>(x) * x;
        for (int k = 0; k < n; ++k) {
            const long double truth = std::ldexp(reference[size_t(k)], -1074);
            const long double miss = std::fabs(s->eigenvalue(k) - truth);
            const QString at = QStringLiteral("case %1, rank %2: %3 within %4, true %5")
                                   .arg(c)
                                   .arg(k)
                                   .arg(s->eigenvalue(k), 0, 'g', 17)
                                   .arg(s->bound(k), 0, 'g', 17)
                                   .arg(double(truth), 0, 'g', 17);
            // The reference's own rounding: about 2^-64 of the norm.
            QVERIFY2(miss <= s->bound(k) + 1e-17L * std::sqrt(squares), qPrintable(at));
            QVERIFY2(s->bound(k) > 0.0 || miss == 0, qPrintable(at));
            roundedUp += s->bound(k) > 0.0 && s->bound(k) < DBL_MIN;
        }
    }
    QVERIFY(roundedUp > cases / 2);
}

QTEST_GUILESS_MAIN(TestSpectrumSolver)
#include "tst_spectrumsolver.moc"
