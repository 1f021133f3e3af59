#include "exactreference.h"
#include "graphfixtures.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QtTest>

#include <memory>

using ExactReference::Graph32;

// The two-disjoint-paths items against a test-only search: every graph of up
// to 7 vertices (one per isomorphism class) and random cubic graphs of up to
// 20 vertices. SUURBALLE (GSUURBALLE) must equal the least total length of
// two edge-disjoint (inner-vertex-disjoint) paths wherever the graph is
// 2-edge-connected (2-connected) and fail elsewhere; the shorter-path items
// must give a length between the distance and half that total.
class TestSuurballeCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everySmallGraph();
    void randomCubicGraphs();

private:
    void compare(const Graph32 &g);

    std::unique_ptr<Calculus> items[4];
    Graph graph{QStringLiteral("paths"), false};
};

namespace {

const char *const keywords[] = {"SUURBALLE", "GSUURBALLE", "SPSUURBALLE", "SPGSUURBALLE"};

quint32 allOf(int n)
{
    return n >= 32 ? ~0u : (1u << n) - 1u;
}

// Breadth-first distance from u to v over rows restricted to within; -1 when unreached.
int distance(const quint32 *rows, int u, int v, quint32 within)
{
    quint32 seen = 1u << u, frontier = seen;
    for (int d = 0; frontier; ++d) {
        if ((frontier >> v) & 1u)
            return d;
        quint32 next = 0;
        for (int a = 0; a < 32; ++a)
            if ((frontier >> a) & 1u)
                next |= rows[a];
        frontier = next & within & ~seen;
        seen |= frontier;
    }
    return -1;
}

struct PathPair {
    const Graph32 &g;
    int u, v;
    bool vertexDisjoint;
    int limit = 0;
    int best = -1;
    int path[32] = {};

    // The least |P| + dist(u, v) avoiding P over the simple u-v paths P of
    // at most limit edges, P's edges (and inner vertices) removed.
    void extend(int length)
    {
        const int last = path[length];
        if (last == v) {
            quint32 rows[32];
            for (int a = 0; a < g.n; ++a)
                rows[a] = g.adj[a];
            quint32 within = allOf(g.n);
            for (int k = 0; k < length; ++k) {
                rows[path[k]] &= ~(1u << path[k + 1]);
                rows[path[k + 1]] &= ~(1u << path[k]);
                if (vertexDisjoint && k > 0)
                    within &= ~(1u << path[k]);
            }
            const int d = distance(rows, u, v, within);
            if (d >= 0 && (best < 0 || length + d < best))
                best = length + d;
            return;
        }
        if (length == limit)
            return;
        for (int next = 0; next < g.n; ++next) {
            if (!g.edge(last, next))
                continue;
            bool used = false;
            for (int k = 0; k <= length && !used; ++k)
                used = path[k] == next;
            if (used)
                continue;
            path[length + 1] = next;
            extend(length + 1);
        }
    }

    // Limits grow until the shorter path of the best pair, at most half of
    // it, lies within the limit.
    int run()
    {
        path[0] = u;
        for (limit = 1; limit < g.n; ++limit) {
            extend(0);
            if (best >= 0 && best <= 2 * limit)
                break;
        }
        return best;
    }
};

int twoPaths(const Graph32 &g, int u, int v, bool vertexDisjoint)
{
    PathPair p{g, u, v, vertexDisjoint};
    return p.run();
}

bool twoEdgeConnected(const Graph32 &g)
{
    if (g.n < 2 || !ExactReference::connectedSet(g, allOf(g.n)))
        return g.n == 1;
    for (int a = 0; a < g.n; ++a)
        for (int b = a + 1; b < g.n; ++b) {
            if (!g.edge(a, b))
                continue;
            Graph32 h = g;
            h.adj[a] &= ~(1u << b);
            h.adj[b] &= ~(1u << a);
            if (!ExactReference::connectedSet(h, allOf(g.n)))
                return false;
        }
    return true;
}

bool twoConnected(const Graph32 &g)
{
    if (g.n < 3 || !ExactReference::connectedSet(g, allOf(g.n)))
        return g.n == 1;
    for (int a = 0; a < g.n; ++a)
        if (!ExactReference::connectedSet(g, allOf(g.n) & ~(1u << a)))
            return false;
    return true;
}

// A random simple cubic graph of even order n by pairing three points per
// vertex, drawn again until no loop or double edge appears.
Graph32 randomCubic(int n)
{
    for (;;) {
        QVector<int> points;
        for (int v = 0; v < n; ++v)
            points << v << v << v;
        Graph32 g;
        g.n = n;
        bool simple = true;
        while (!points.isEmpty() && simple) {
            const int a = points.takeAt(qvn_rand(points.size()));
            const int b = points.takeAt(qvn_rand(points.size()));
            simple = a != b && !g.edge(a, b);
            if (simple)
                g.join(a, b);
        }
        if (simple)
            return g;
    }
}

} // namespace

void TestSuurballeCrossCheck::initTestCase()
{
    qvn_srand(26);
    for (int k = 0; k < 4; ++k) {
        items[k].reset(BuildCalculus::makeCalculus(QString::fromLatin1(keywords[k]), false));
        QVERIFY(items[k]);
        items[k]->setGraph(&graph);
    }
}

void TestSuurballeCrossCheck::compare(const Graph32 &g)
{
    ExactReference::loadInto(graph, g);
    const QString where = ExactReference::describe(g);
    for (int k = 0; k < 4; ++k) {
        items[k]->compute(true);
        const bool vertexDisjoint = k % 2 == 1;
        const bool defined = g.n == 0 || (vertexDisjoint ? twoConnected(g) : twoEdgeConnected(g));
        QVERIFY2(items[k]->getError() == !defined, qPrintable(QString::fromLatin1(keywords[k]) + where));
    }
    if (items[0]->getError())
        return;
    for (int u = 0; u < g.n; ++u)
        for (int v = u + 1; v < g.n; ++v) {
            const QString pair = QStringLiteral("%1 pair %2,%3").arg(where).arg(u).arg(v);
            const int d = distance(g.adj, u, v, allOf(g.n));
            for (int k = 0; k < 2; ++k) {
                if (items[k]->getError())
                    continue;
                const double total = items[k]->value[u][v];
                QVERIFY2(total == twoPaths(g, u, v, k == 1), qPrintable(keywords[k] + pair));
                const double shorter = items[k + 2]->value[u][v];
                QVERIFY2(shorter >= d && 2 * shorter <= total, qPrintable(keywords[k + 2] + pair));
                QVERIFY2(items[k]->value[v][u] == total && items[k + 2]->value[v][u] == shorter, qPrintable(pair));
            }
        }
}

void TestSuurballeCrossCheck::everySmallGraph()
{
    for (int n = 0; n <= 7; ++n)
        for (const Graph32 &g : ExactReference::graphsOfOrder(n, false)) {
            compare(g);
            if (QTest::currentTestFailed())
                return;
        }
}

void TestSuurballeCrossCheck::randomCubicGraphs()
{
    for (int n = 4; n <= 20; n += 2)
        for (int r = 0; r < 40; ++r) {
            compare(randomCubic(n));
            if (QTest::currentTestFailed())
                return;
        }
}

QTEST_GUILESS_MAIN(TestSuurballeCrossCheck)
#include "tst_suurballecrosscheck.moc"
