#include "chainkit.h"
#include "graphfixtures.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

// Values that are 0 in truth come out of the spectral items and operators as
// exactly 0, never as a rounding residue such as -5.6e-17 or 2.2e-16 that the
// tables, the saved files and the conjecture search would take as a value;
// the spectra of positive semi-definite matrices never go below 0. Checked on
// every graph of order 1 to 7 and on large graphs with small true values.
class TestSpectralZeros : public QObject
{
    Q_OBJECT
private slots:
    void everySmallGraph_data();
    void everySmallGraph();
    void eigenvectors_data();
    void eigenvectors();
    void largeOrders_data();
    void largeOrders();
    void completeBipartite_data();
    void completeBipartite();
};

namespace {
using Rows = std::vector<quint32>;
using EdgeList = QVector<QPair<int, int> >;

// How many entries of a value are 0 in truth, from the graph's structure.
enum ZeroRule { NoRule, Components, BipartiteComponents, ComponentsWithEdges, Nullity, IfDisconnected, IfEdgeless };

struct Structure {
    int order = 0;
    int edges = 0;
    int components = 0;
    int bipartite = 0;
    int withEdges = 0;
    int nullity = 0;
};

// Components, which of them are bipartite and which have an edge, by a
// colouring search.
void readComponents(const Rows &g, Structure &s)
{
    const int n = int(g.size());
    std::vector<int> colour(n, -1);
    for (int start = 0; start < n; ++start) {
        if (colour[start] >= 0)
            continue;
        bool bipartite = true, edge = false;
        std::vector<int> stack{start};
        colour[start] = 0;
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int w = 0; w < n; ++w) {
                if (!((g[v] >> w) & 1u))
                    continue;
                edge = true;
                if (colour[w] < 0) {
                    colour[w] = 1 - colour[v];
                    stack.push_back(w);
                } else if (colour[w] == colour[v]) {
                    bipartite = false;
                }
            }
        }
        ++s.components;
        s.bipartite += bipartite;
        s.withEdges += edge;
    }
}

// The rank of the adjacency matrix over the integers modulo a large prime;
// minors of a 0/1 matrix of order 7 are far below the prime, so this is the
// rank over the rationals.
int adjacencyRank(const Rows &g)
{
    const qint64 p = 1000000007;
    const int n = int(g.size());
    std::vector<std::vector<qint64> > m(n, std::vector<qint64>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = (g[i] >> j) & 1u;
    const auto inverse = [p](qint64 x) {
        qint64 r = 1;
        for (qint64 e = p - 2; e; e >>= 1, x = x * x % p)
            if (e & 1)
                r = r * x % p;
        return r;
    };
    int rank = 0;
    for (int c = 0; c < n && rank < n; ++c) {
        int pivot = rank;
        while (pivot < n && m[pivot][c] == 0)
            ++pivot;
        if (pivot == n)
            continue;
        std::swap(m[pivot], m[rank]);
        const qint64 inv = inverse(m[rank][c]);
        for (int r = 0; r < n; ++r) {
            if (r == rank || m[r][c] == 0)
                continue;
            const qint64 f = m[r][c] * inv % p;
            for (int j = 0; j < n; ++j)
                m[r][j] = ((m[r][j] - f * m[rank][j]) % p + p) % p;
        }
        ++rank;
    }
    return rank;
}

Structure structureOf(const Rows &g)
{
    Structure s;
    s.order = int(g.size());
    for (quint32 row : g)
        s.edges += qPopulationCount(row);
    s.edges /= 2;
    readComponents(g, s);
    s.nullity = s.order - adjacencyRank(g);
    return s;
}

int expectedZeros(ZeroRule rule, const Structure &s)
{
    switch (rule) {
    case NoRule: return -1;
    case Components: return s.components;
    case BipartiteComponents: return s.bipartite;
    case ComponentsWithEdges: return s.withEdges;
    case Nullity: return s.nullity;
    case IfDisconnected: return s.components > 1 ? 1 : 0;
    case IfEdgeless: return s.edges == 0 ? 1 : 0;
    }
    return -1;
}

// The smallest code of the upper triangle, pair by pair, over the orderings
// of the vertices by degree: the same for isomorphic graphs only.
quint32 canonicalCode(const Rows &g)
{
    const int n = int(g.size());
    std::vector<int> p(n);
    std::iota(p.begin(), p.end(), 0);
    const auto degree = [&g](int v) { return qPopulationCount(g[v]); };
    std::stable_sort(p.begin(), p.end(), [&degree](int a, int b) { return degree(a) < degree(b); });
    std::vector<std::pair<int, int> > blocks;
    for (int s = 0; s < n;) {
        int e = s;
        while (e < n && degree(p[e]) == degree(p[s]))
            ++e;
        std::sort(p.begin() + s, p.begin() + e);
        blocks.emplace_back(s, e);
        s = e;
    }
    quint32 best = ~0u;
    for (;;) {
        quint32 code = 0;
        for (int j = 1; j < n; ++j)
            for (int i = 0; i < j; ++i)
                code = (code << 1) | ((g[p[i]] >> p[j]) & 1u);
        best = std::min(best, code);
        // Next ordering: odometer over the blocks of equal degree.
        size_t b = 0;
        while (b < blocks.size() && !std::next_permutation(p.begin() + blocks[b].first, p.begin() + blocks[b].second))
            ++b;
        if (b == blocks.size())
            return best;
    }
}

// Every graph of order 1 to 7, one per isomorphism class: each graph of the
// order below with a new vertex joined to every subset of the others.
const std::vector<Rows> &everyGraph()
{
    static const std::vector<Rows> all = [] {
        std::vector<Rows> out;
        std::vector<Rows> previous{Rows()};
        for (int n = 1; n <= 7; ++n) {
            std::vector<Rows> level;
            QSet<quint32> seen;
            for (const Rows &h : previous)
                for (quint32 joined = 0; joined < (1u << (n - 1)); ++joined) {
                    Rows g = h;
                    g.push_back(joined);
                    for (int v = 0; v < n - 1; ++v)
                        if ((joined >> v) & 1u)
                            g[v] |= 1u << (n - 1);
                    const quint32 code = canonicalCode(g);
                    if (!seen.contains(code)) {
                        seen.insert(code);
                        level.push_back(g);
                    }
                }
            out.insert(out.end(), level.begin(), level.end());
            previous = std::move(level);
        }
        return out;
    }();
    return all;
}

void setGraph(Graph &g, const Rows &rows)
{
    EdgeList edges;
    for (int j = 0; j < int(rows.size()); ++j)
        for (int i = 0; i < j; ++i)
            if ((rows[i] >> j) & 1u)
                edges.append({i, j});
    GraphFixtures::set(g, int(rows.size()), edges);
}

// An item, or an operator applied to an invariant ("EIGENVALUES LAPLACIAN").
struct Chain {
    std::unique_ptr<Calculus> argument;
    std::unique_ptr<Calculus> item;

    explicit Chain(const QString &text)
    {
        const QStringList words = text.split(' ');
        item.reset(BuildCalculus::makeCalculus(words.first(), false));
        if (words.size() > 1) {
            argument.reset(BuildCalculus::makeCalculus(words.at(1), false));
            item->setArg1(argument.get());
        }
    }
    ~Chain()
    {
        if (argument)
            item->setArg1(nullptr);
    }

    void compute(Graph &g)
    {
        if (argument)
            computeChain(g, {argument.get(), item.get()});
        else
            computeChain(g, {item.get()});
    }
};

// Empty when entry (i, j) is no rounding residue (+0 or beyond 1e-9 in
// magnitude: no true value of these items on graphs of order 7 or less lies
// closer to 0) and not negative where that is not allowed.
QString checkEntry(const Calculus &item, int i, int j, bool nonNegative)
{
    const double x = item.value[i][j];
    const QString at = QStringLiteral("entry (%1, %2) = %3").arg(i).arg(j).arg(x, 0, 'g', 17);
    if (x == 0.0 && std::signbit(x))
        return at + QStringLiteral(": a negative zero");
    if (x != 0.0 && std::fabs(x) <= 1e-9)
        return at + QStringLiteral(": a rounding residue");
    if (nonNegative && x < 0.0)
        return at + QStringLiteral(": below 0");
    return QString();
}

// Empty when every entry passes checkEntry and there are as many zeros as
// the rule says.
QString checkValue(const Calculus &item, bool nonNegative, int zeros)
{
    int found = 0;
    for (int i = 0; i < item.getNbRows(); ++i)
        for (int j = 0; j < item.getNbCols(); ++j) {
            const QString problem = checkEntry(item, i, j, nonNegative);
            if (!problem.isEmpty())
                return problem;
            found += item.value[i][j] == 0.0;
        }
    if (zeros >= 0 && found != zeros)
        return QStringLiteral("%1 zeros, expected %2").arg(found).arg(zeros);
    return QString();
}

QString describe(const Rows &rows)
{
    QStringList pairs;
    for (int j = 0; j < int(rows.size()); ++j)
        for (int i = 0; i < j; ++i)
            if ((rows[i] >> j) & 1u)
                pairs << QStringLiteral("%1-%2").arg(i).arg(j);
    return QStringLiteral("%1: %2").arg(rows.size()).arg(pairs.join(' '));
}
} // namespace

Q_DECLARE_METATYPE(ZeroRule)

void TestSpectralZeros::everySmallGraph_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<bool>("nonNegative");
    QTest::addColumn<ZeroRule>("rule");

    QTest::newRow("ALGCONN") << "ALGCONN" << true << IfDisconnected;
    QTest::newRow("ENERGY") << "ENERGY" << true << IfEdgeless;
    QTest::newRow("CHEMENERGY") << "CHEMENERGY" << true << IfEdgeless;
    QTest::newRow("EE") << "EE" << true << NoRule;
    QTest::newRow("HOMOLUMO") << "HOMOLUMO" << true << NoRule;
    QTest::newRow("KIRCHHOFF") << "KIRCHHOFF" << true << NoRule;
    QTest::newRow("adjacency spectrum") << "EIGENVALUES ADJACENCY" << false << Nullity;
    QTest::newRow("Laplacian spectrum") << "EIGENVALUES LAPLACIAN" << true << Components;
    QTest::newRow("signless Laplacian spectrum") << "EIGENVALUES SLLAPLACIAN" << true << BipartiteComponents;
    QTest::newRow("normalized Laplacian spectrum") << "EIGENVALUES NLAPLACIAN" << true << ComponentsWithEdges;
    QTest::newRow("Laplacian determinant") << "DETERMINANT LAPLACIAN" << true << NoRule;
    for (const char *keyword : {"RESISTANCE", "DISSIPATION", "NDISSIPATION", "INTENSITY", "ELPATH", "NTHROUGHPUT", "RWINDEX"})
        QTest::newRow(keyword) << keyword << true << NoRule;
}

void TestSpectralZeros::everySmallGraph()
{
    QFETCH(QString, chain);
    QFETCH(bool, nonNegative);
    QFETCH(ZeroRule, rule);

    const std::vector<Rows> &graphs = everyGraph();
    // 1 + 2 + 4 + 11 + 34 + 156 + 1044 classes.
    QCOMPARE(int(graphs.size()), 1252);
    Graph g(QStringLiteral("every"), false);
    Chain c(chain);
    QVERIFY(c.item);
    int values = 0;
    for (const Rows &rows : graphs) {
        setGraph(g, rows);
        c.compute(g);
        // Errors (too few vertices, a disconnected network) are the items' own
        // tests' concern.
        if (c.item->getError())
            continue;
        ++values;
        const QString problem = checkValue(*c.item, nonNegative, expectedZeros(rule, structureOf(rows)));
        QVERIFY2(problem.isEmpty(), qPrintable(describe(rows) + QStringLiteral(": ") + problem));
    }
    QVERIFY(values >= 853);
}

void TestSpectralZeros::eigenvectors_data()
{
    QTest::addColumn<QString>("matrix");
    for (const char *keyword : {"ADJACENCY", "LAPLACIAN", "SLLAPLACIAN", "NLAPLACIAN"})
        QTest::newRow(keyword) << keyword;
}

// The eigenvector of a simple eigenvalue is defined up to its sign, and so are
// its zero components (P3's middle vertex on the eigenvalue 0); the vectors
// of a repeated eigenvalue are any basis of their space, and not checked.
void TestSpectralZeros::eigenvectors()
{
    QFETCH(QString, matrix);
    Graph g(QStringLiteral("every"), false);
    Chain vectors(QStringLiteral("EIGENVECTORS ") + matrix);
    Chain values(QStringLiteral("EIGENVALUES ") + matrix);
    int zeros = 0;
    for (const Rows &rows : everyGraph()) {
        if (rows.size() < 2)
            continue;
        setGraph(g, rows);
        vectors.compute(g);
        values.compute(g);
        QVERIFY(!vectors.item->getError() && !values.item->getError());
        const int n = int(rows.size());
        for (int k = 0; k < n; ++k) {
            const double lambda = values.item->value[k][0];
            if ((k > 0 && values.item->value[k - 1][0] - lambda <= 1e-6)
                || (k + 1 < n && lambda - values.item->value[k + 1][0] <= 1e-6))
                continue;
            for (int i = 0; i < n; ++i) {
                const QString problem = checkEntry(*vectors.item, i, k, false);
                QVERIFY2(problem.isEmpty(), qPrintable(describe(rows) + QStringLiteral(": ") + problem));
                zeros += vectors.item->value[i][k] == 0.0;
            }
        }
    }
    QVERIFY(zeros > 0);
}

void TestSpectralZeros::largeOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<EdgeList>("edges");
    QTest::addColumn<int>("components");
    QTest::addColumn<double>("algconn");

    const auto path = [](int from, int to, EdgeList &e) {
        for (int v = from; v + 1 < to; ++v)
            e.append({v, v + 1});
    };
    const auto clique = [](int from, int to, EdgeList &e) {
        for (int j = from; j < to; ++j)
            for (int i = from; i < j; ++i)
                e.append({i, j});
    };
    const double pi = 3.14159265358979323846;
    EdgeList e;
    path(0, 32, e);
    // The smallest algebraic connectivity of a connected graph of order 32.
    QTest::newRow("P32") << 32 << e << 1 << 2.0 - 2.0 * std::cos(pi / 32);
    e.clear();
    path(0, 31, e);
    QTest::newRow("P31 and a vertex") << 32 << e << 2 << 0.0;
    e.clear();
    clique(0, 16, e);
    clique(16, 32, e);
    QTest::newRow("two K16") << 32 << e << 2 << 0.0;
    e.clear();
    clique(0, 31, e);
    QTest::newRow("K31 and a vertex") << 32 << e << 2 << 0.0;
    e.clear();
    clique(0, 10, e);
    path(10, 21, e);
    clique(21, 29, e);
    QTest::newRow("four parts") << 32 << e << 6 << 0.0;
}

// Where true values are small but not 0, nothing is taken for noise.
void TestSpectralZeros::largeOrders()
{
    QFETCH(int, order);
    QFETCH(EdgeList, edges);
    QFETCH(int, components);
    QFETCH(double, algconn);

    Graph g(QStringLiteral("large"), false);
    GraphFixtures::set(g, order, edges);
    Chain a(QStringLiteral("ALGCONN"));
    a.compute(g);
    QVERIFY(!a.item->getError());
    const double got = a.item->value[0][0];
    if (algconn == 0.0)
        QVERIFY2(got == 0.0 && !std::signbit(got), qPrintable(QString::number(got, 'g', 17)));
    else
        QVERIFY2(std::fabs(got - algconn) <= 1e-12, qPrintable(QString::number(got, 'g', 17)));

    Chain spectrum(QStringLiteral("EIGENVALUES LAPLACIAN"));
    spectrum.compute(g);
    QCOMPARE(spectrum.item->getNbRows(), order);
    const QString problem = checkValue(*spectrum.item, true, components);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestSpectralZeros::completeBipartite_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("shuffled");
    // The solver gave up on these: "Numerical error" on the board, 1e+12 in
    // the Explorer, a graph dropped on loading and an infeasible one for the
    // search.
    QTest::newRow("K15,16") << 15 << 16 << false;
    QTest::newRow("K5,23") << 5 << 23 << false;
    QTest::newRow("K14,15 shuffled") << 14 << 15 << true;
    QTest::newRow("K16,16 shuffled") << 16 << 16 << true;
    QTest::newRow("K1,31") << 1 << 31 << false;
}

// Eigenvalues +-sqrt(ab) and a + b - 2 zeros, through every item that reads
// the adjacency spectrum.
void TestSpectralZeros::completeBipartite()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, shuffled);
    const int n = a + b;
    std::vector<int> side(size_t(n), 0);
    for (int v = 0; v < n; ++v)
        side[size_t(v)] = v < a;
    if (shuffled) {
        std::mt19937 rng(static_cast<std::uint32_t>(n));
        std::shuffle(side.begin(), side.end(), rng);
    }
    EdgeList edges;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < j; ++i)
            if (side[size_t(i)] != side[size_t(j)])
                edges.append({i, j});
    Graph g(QStringLiteral("bipartite"), false);
    GraphFixtures::set(g, n, edges);
    const double root = std::sqrt(double(a) * b);
    const struct {
        const char *chain;
        double value;
    } scalars[] = {{"ENERGY", 2 * root},
                   {"CHEMENERGY", root},
                   {"EE", (n - 2) + 2 * std::cosh(root)},
                   {"HOMOLUMO", 0.0},
                   {"DETERMINANT ADJACENCY", 0.0}};
    for (const auto &scalar : scalars) {
        Chain c(QString::fromLatin1(scalar.chain));
        c.compute(g);
        QVERIFY2(!c.item->getError(), scalar.chain);
        const double got = c.item->value[0][0];
        QVERIFY2(std::fabs(got - scalar.value) <= 1e-12 * std::max(1.0, scalar.value),
                 qPrintable(QStringLiteral("%1: %2").arg(scalar.chain).arg(got, 0, 'g', 17)));
    }
    Chain inertia(QStringLiteral("INERTIA ADJACENCY"));
    inertia.compute(g);
    QVERIFY(!inertia.item->getError());
    QCOMPARE(inertia.item->value[0][0], 1.0);
    QCOMPARE(inertia.item->value[0][1], double(n - 2));
    QCOMPARE(inertia.item->value[0][2], 1.0);
    Chain spectrum(QStringLiteral("EIGENVALUES ADJACENCY"));
    spectrum.compute(g);
    QVERIFY(!spectrum.item->getError());
    QCOMPARE(spectrum.item->getNbRows(), n);
    const QString problem = checkValue(*spectrum.item, false, n - 2);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestSpectralZeros)
#include "tst_spectralzeros.moc"
