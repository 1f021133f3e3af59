#include "elementaryitems.h"
#include "valuecheck.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

// The shortest-path betweenness items against references: on a
// representative of every graph of orders 2 to 7, every shortest path listed
// by trying all simple paths of increasing length; on random connected graphs
// up to 32 vertices and on layered graphs with very many shortest paths,
// Brandes' dependency accumulation. Edge values are NetworkX's unnormalized
// edge betweenness; the vertex sums are 2 b(v) + n - 1 with b NetworkX's
// unnormalized vertex betweenness.
class TestCentralityCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void everySmallGraph();
    void randomConnectedGraphs();
    void layeredGraphs_data();
    void layeredGraphs();
};

namespace {

struct Small {
    int n = 0;
    unsigned adj[8] = {};
    bool edge(int a, int b) const { return (adj[a] >> b) & 1u; }
};

// Weighted edge loads and vertex loads of every pair's shortest paths.
struct Loads {
    double edge[3][32][32] = {};
    double interior[32] = {};
};

// Lists the simple paths of exactly len edges from s to t.
void simplePaths(const Small &g, int at, int t, int len, std::vector<int> &path, unsigned used,
                 std::vector<std::vector<int> > &out)
{
    if (len == 0) {
        if (at == t)
            out.push_back(path);
        return;
    }
    for (int b = 0; b < g.n; ++b)
        if (g.edge(at, b) && !((used >> b) & 1u)) {
            path.push_back(b);
            simplePaths(g, b, t, len - 1, path, used | (1u << b), out);
            path.pop_back();
        }
}

// False when some pair has no path.
bool bruteLoads(const Small &g, Loads &l)
{
    for (int s = 0; s < g.n; ++s)
        for (int t = s + 1; t < g.n; ++t) {
            std::vector<std::vector<int> > paths;
            int len = 1;
            for (; len < g.n && paths.empty(); ++len) {
                std::vector<int> path{s};
                simplePaths(g, s, t, len, path, 1u << s, paths);
            }
            if (paths.empty())
                return false;
            const int d = len - 1;
            const double share[3] = {1.0 / paths.size(), 1.0 / paths.size() / d, 1.0 / paths.size() / (d * d)};
            for (const std::vector<int> &p : paths) {
                for (size_t k = 0; k + 1 < p.size(); ++k)
                    for (int w = 0; w < 3; ++w) {
                        l.edge[w][p[k]][p[k + 1]] += share[w];
                        l.edge[w][p[k + 1]][p[k]] += share[w];
                    }
                for (size_t k = 1; k + 1 < p.size(); ++k)
                    l.interior[p[k]] += share[0];
            }
        }
    return true;
}

// Brandes' accumulation for the plain weight; false when disconnected.
bool brandesLoads(int n, const unsigned *adj, Loads &l)
{
    for (int s = 0; s < n; ++s) {
        int dist[32], order[32], head = 0, tail = 0;
        double sigma[32] = {}, delta[32] = {};
        std::fill(dist, dist + n, -1);
        dist[s] = 0;
        sigma[s] = 1;
        order[tail++] = s;
        while (head < tail) {
            const int a = order[head++];
            for (int b = 0; b < n; ++b)
                if ((adj[a] >> b) & 1u) {
                    if (dist[b] < 0) {
                        dist[b] = dist[a] + 1;
                        order[tail++] = b;
                    }
                    if (dist[b] == dist[a] + 1)
                        sigma[b] += sigma[a];
                }
        }
        if (tail < n)
            return false;
        for (int k = n - 1; k >= 0; --k) {
            const int w = order[k];
            for (int v = 0; v < n; ++v)
                if (((adj[w] >> v) & 1u) && dist[v] == dist[w] - 1) {
                    const double c = sigma[v] / sigma[w] * (1.0 + delta[w]);
                    l.edge[0][v][w] += 0.5 * c;
                    l.edge[0][w][v] += 0.5 * c;
                    delta[v] += c;
                }
            if (w != s)
                l.interior[w] += 0.5 * delta[w];
        }
    }
    return true;
}

// The smallest adjacency code over all relabellings.
quint32 canonical(const Small &g)
{
    int perm[8];
    for (int i = 0; i < g.n; ++i)
        perm[i] = i;
    quint32 best = ~0u;
    do {
        quint32 code = 0;
        int bit = 0;
        for (int i = 0; i < g.n; ++i)
            for (int j = i + 1; j < g.n; ++j, ++bit)
                if (g.edge(perm[i], perm[j]))
                    code |= 1u << bit;
        best = std::min(best, code);
    } while (std::next_permutation(perm, perm + g.n));
    return best;
}

// Every graph on n + 1 vertices is one on n vertices with a vertex added, so
// these extensions of one representative per class cover every class.
std::vector<Small> extend(const std::vector<Small> &graphs, bool deduplicate)
{
    std::vector<Small> out;
    std::vector<quint32> seen;
    for (const Small &g : graphs)
        for (unsigned nb = 0; nb < (1u << g.n); ++nb) {
            Small h = g;
            h.n = g.n + 1;
            h.adj[g.n] = nb;
            for (int v = 0; v < g.n; ++v)
                if ((nb >> v) & 1u)
                    h.adj[v] |= 1u << g.n;
            if (deduplicate) {
                const quint32 code = canonical(h);
                if (std::find(seen.begin(), seen.end(), code) != seen.end())
                    continue;
                seen.push_back(code);
            }
            out.push_back(h);
        }
    return out;
}

const char *const edgeItems[3] = {"BETWEENNESS", "DBETW", "DBETW2"};
const char *const vertexItems[3] = {"CENTRALITY", "DCENTRALITY", "DCENTRALITY2"};

} // namespace

using ValueCheck::checkItem;

void TestCentralityCrossCheck::everySmallGraph()
{
    std::vector<std::unique_ptr<Calculus> > edge, vertex;
    Graph g(QStringLiteral("small"), false);
    for (int w = 0; w < 3; ++w) {
        edge.push_back(ElementaryItems::make(edgeItems[w]));
        vertex.push_back(ElementaryItems::make(vertexItems[w]));
        edge.back()->setGraph(&g);
        vertex.back()->setGraph(&g);
    }
    std::vector<Small> graphs(1);
    graphs[0].n = 1;
    int connected = 0;
    for (int n = 2; n <= 7; ++n) {
        graphs = extend(graphs, n < 7);
        for (const Small &s : graphs) {
            Loads l;
            if (!bruteLoads(s, l))
                continue;
            ++connected;
            ElementaryItems::setFromRows(g, n, s.adj);
            const QString where = QStringLiteral("order %1, rows %2 %3 %4 %5 %6 %7 %8: ")
                                      .arg(n).arg(s.adj[0]).arg(s.adj[1]).arg(s.adj[2]).arg(s.adj[3])
                                      .arg(s.adj[4]).arg(s.adj[5]).arg(s.adj[6]);
            for (int w = 0; w < 3; ++w) {
                QString problem = checkItem(*edge[w], false, n, n, [&](int i, int j) { return l.edge[w][i][j]; });
                QVERIFY2(problem.isEmpty(), qPrintable(where + edgeItems[w] + " " + problem));
                // CENTRALITY from the vertex betweenness, the others as sums of edge values.
                problem = checkItem(*vertex[w], false, n, 1, [&](int v, int) {
                    if (w == 0)
                        return 2 * l.interior[v] + n - 1;
                    double sum = 0;
                    for (int u = 0; u < n; ++u)
                        sum += l.edge[w][v][u];
                    return sum;
                });
                QVERIFY2(problem.isEmpty(), qPrintable(where + vertexItems[w] + " " + problem));
            }
        }
    }
    // 1 + 1 + 2 + 6 + 21 + 112 + 853 connected classes of orders 1 to 7.
    QVERIFY(connected >= 1 + 2 + 6 + 21 + 112 + 853);
}

void TestCentralityCrossCheck::randomConnectedGraphs()
{
    std::mt19937 rng(22);
    Graph g(QStringLiteral("random"), false);
    auto betweenness = ElementaryItems::make("BETWEENNESS"), centrality = ElementaryItems::make("CENTRALITY");
    betweenness->setGraph(&g);
    centrality->setGraph(&g);
    int checked = 0;
    for (int n = 2; n <= 32; ++n)
        for (int round = 0; round < 4; ++round) {
            // A random tree keeps the graph connected; extra edges at a random density.
            unsigned adj[32] = {};
            for (int v = 1; v < n; ++v) {
                const int p = std::uniform_int_distribution<int>(0, v - 1)(rng);
                adj[v] |= 1u << p;
                adj[p] |= 1u << v;
            }
            const double p = std::uniform_real_distribution<double>(0.0, 0.5)(rng);
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p) {
                        adj[i] |= 1u << j;
                        adj[j] |= 1u << i;
                    }
            Loads l;
            QVERIFY(brandesLoads(n, adj, l));
            ElementaryItems::setFromRows(g, n, adj);
            const QString where = QStringLiteral("order %1 round %2: ").arg(n).arg(round);
            QString problem = checkItem(*betweenness, false, n, n, [&](int i, int j) { return l.edge[0][i][j]; });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "BETWEENNESS " + problem));
            problem = checkItem(*centrality, false, n, 1, [&](int v, int) { return 2 * l.interior[v] + n - 1; });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "CENTRALITY " + problem));
            ++checked;
        }
    QCOMPARE(checked, 31 * 4);
}

void TestCentralityCrossCheck::layeredGraphs_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("width");
    // A vertex joined to both vertices of the first of nine pairs, each pair
    // joined to the next: 1023 path entries from the first vertex.
    QTest::newRow("19 vertices, nine pairs") << 9 << 2;
    QTest::newRow("21 vertices, ten pairs") << 10 << 2;
    // 32 vertices with the most shortest paths: ten layers of three and a last vertex.
    QTest::newRow("32 vertices, ten triples and a sink") << 10 << 3;
}

void TestCentralityCrossCheck::layeredGraphs()
{
    QFETCH(int, layers);
    QFETCH(int, width);
    unsigned adj[32] = {};
    const auto join = [&](int a, int b) {
        adj[a] |= 1u << b;
        adj[b] |= 1u << a;
    };
    int n = 1;
    for (int k = 0; k < layers; ++k) {
        const int first = 1 + k * width;
        for (int i = 0; i < width; ++i) {
            if (k == 0)
                join(0, first + i);
            else
                for (int j = 0; j < width; ++j)
                    join(first - width + j, first + i);
        }
        n += width;
    }
    if (n < 32 && width == 3) {
        for (int j = 0; j < width; ++j)
            join(n - width + j, n);
        ++n;
    }
    Loads l;
    QVERIFY(brandesLoads(n, adj, l));
    Graph g(QStringLiteral("layered"), false);
    ElementaryItems::setFromRows(g, n, adj);
    auto betweenness = ElementaryItems::make("BETWEENNESS"), centrality = ElementaryItems::make("DCENTRALITY");
    betweenness->setGraph(&g);
    QString problem = checkItem(*betweenness, false, n, n, [&](int i, int j) { return l.edge[0][i][j]; });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Every pair gives 1 / d to each of its d edges: the DCENTRALITY values sum to n(n-1).
    centrality->setGraph(&g);
    QVERIFY(centrality->compute(true));
    QVERIFY(!centrality->getError());
    double sum = 0;
    for (int v = 0; v < n; ++v)
        sum += centrality->value[v][0];
    QVERIFY2(std::abs(sum - n * (n - 1)) < 1e-9 * n * n, qPrintable(QString::number(sum, 'g', 17)));
}

QTEST_MAIN(TestCentralityCrossCheck)
#include "tst_centralitycrosscheck.moc"
