/*
 * Recomputes distance items by brute force on seeded random graphs and compares them entry by
 * entry. A Reference holds the adjacency matrix and the distances derived from it; load copies the
 * same adjacency into the Graph that the items read, so both sides work on one graph. Each test
 * then derives the error flag, the shape and the entries from the Reference and checks the item
 * against them. The distances have to be recomputed after every change of the adjacency. Fixed
 * generator seeds let a failure be repeated from the order and round named in its message.
 */
#include "elementaryitems.h"
#include "valuecheck.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

// Every entry of every distance item against a plain all-pairs computation in
// the textbook form (the NetworkX definitions) on random graphs of orders 1 to
// 32, connected and not; the removal impacts against the distances of every
// G - v and G - e computed afresh; cuts and girth against their definitions.
class TestDistanceCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void randomGraphs();
    void removalImpacts();
    void cutsAndGirth();
};

namespace {

// A real distance is at most 31 on 32 vertices, so 1000 cannot be mistaken for one. The sum of two
// such values still fits an int, and any path built on a missing link stays at 1000 or more.
constexpr int Far = 1000; // no path

// A plain value type with room for 32 vertices, so n must not exceed 32. Copying it copies both
// matrices, which lets the removal checks delete edges in a copy while the original graph and its
// distances stay intact.
struct Reference {
    int n = 0;
    bool adj[32][32] = {};
    int d[32][32] = {};
    bool connected = true;

    // Floyd-Warshall over the adjacency matrix. It rewrites all of d for the current n and sets
    // connected again, so it may be called repeatedly on a changed graph. Orders 0 and 1 come out
    // connected.
    void distances()
    {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                d[i][j] = i == j ? 0 : (adj[i][j] ? 1 : Far);
        // The intermediate vertex k has to be the outermost loop: after step k, d holds the
        // shortest paths whose inner vertices are all at most k, and the next step builds on that.
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
        connected = true;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (d[i][j] >= Far)
                    connected = false;
    }
    int degree(int v) const
    {
        int k = 0;
        for (int j = 0; j < n; ++j)
            k += adj[v][j];
        return k;
    }
    int edges() const
    {
        int m = 0;
        for (int v = 0; v < n; ++v)
            m += degree(v);
        return m / 2;
    }
    // An unreached vertex counts 1e12 here instead of Far, because that is the term the items are
    // expected to show. With one neighbour and one unreached vertex the sum is 1000000000001.
    double transmission(int v) const
    {
        double t = 0;
        for (int j = 0; j < n; ++j)
            t += d[v][j] >= Far ? 1e12 : d[v][j];
        return t;
    }
    // Yields Far as soon as one vertex is unreached; randomGraphs puts 1e12 in its place when the
    // graph is in error.
    int eccentricity(int v) const
    {
        int e = 0;
        for (int j = 0; j < n; ++j)
            e = std::max(e, d[v][j]);
        return e;
    }
    // NetworkX harmonic centrality: 1/d over the vertices reached.
    double harmonic(int v) const
    {
        double h = 0;
        for (int j = 0; j < n; ++j)
            if (j != v && d[v][j] < Far)
                h += 1.0 / d[v][j];
        return h;
    }
    // W of the graph without vertex skip, or -1 when it is disconnected.
    long wienerWithout(int skip) const
    {
        // The vertex is cut out by clearing its row and column in a copy; n and the numbering stay
        // as they are. A skip of -1 clears nothing and gives W of the whole graph.
        Reference h = *this;
        for (int j = 0; skip >= 0 && j < n; ++j)
            h.adj[skip][j] = h.adj[j][skip] = false;
        h.distances();
        long w = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j)
                if (i != skip && j != skip) {
                    // The pairs are tested one by one instead of through h.connected, since the
                    // skipped vertex remains as an isolated one and makes that flag false whenever
                    // other vertices exist.
                    if (h.d[i][j] >= Far)
                        return -1;
                    w += h.d[i][j];
                }
        return w;
    }
    // Counts the vertices strictly closer to u than to v; ties belong to neither side. For the
    // edge 0-1 of P3 this gives 1 towards vertex 0 and 2 towards vertex 1, so the edge adds 1 * 2
    // to the Szeged sum.
    int closerTo(int u, int v) const
    {
        int c = 0;
        for (int j = 0; j < n; ++j)
            c += d[u][j] < d[v][j];
        return c;
    }
};

// A random graph of order n: a cycle through all vertices with chords, or G(n, p).
Reference randomGraph(std::mt19937 &rng, int n, bool cycle, double p)
{
    Reference r;
    r.n = n;
    // Below three vertices there is no cycle: with n = 1 the wrap-around would join vertex 0 to
    // itself. A chord drawn later on a cycle edge just sets the same entries again.
    for (int i = 0; cycle && n >= 3 && i < n; ++i)
        r.adj[i][(i + 1) % n] = r.adj[(i + 1) % n][i] = true;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (std::bernoulli_distribution(p)(rng))
                r.adj[i][j] = r.adj[j][i] = true;
    r.distances();
    return r;
}

// Reads only n and adj, so it may run before or after distances().
void load(Graph &g, const Reference &r)
{
    ElementaryItems::setFromMatrix(g, r.n, r.adj);
}

} // namespace

using ValueCheck::checkItem;
using ValueCheck::near;

// Checks what the loss of a vertex or an edge does to the distance sum and to the average
// distance. Every deletion is recomputed from scratch on a copy.
void TestDistanceCrossCheck::removalImpacts()
{
    std::mt19937 rng(108);
    Graph g(QStringLiteral("random"), false);
    auto nw = ElementaryItems::make("NWIENERIMPACT"), nav = ElementaryItems::make("NAVDISTIMPACT");
    auto ew = ElementaryItems::make("EWIENERIMPACT"), eav = ElementaryItems::make("EAVDISTIMPACT");
    // The items are attached once to g, and load refills that same object for each round.
    for (Calculus *item : {nw.get(), nav.get(), ew.get(), eav.get()})
        item->setGraph(&g);
    // Counts error-free cases so that the test cannot pass on error states alone. Rounds 0 and 2
    // contain a cycle through all vertices, so no single deletion disconnects them: 30 orders * 2
    // rounds * 2 kinds give 120 cases at least, above the required 60.
    int valued = 0;
    for (int n = 3; n <= 32; ++n)
        for (int round = 0; round < 4; ++round) {
            const double p = std::uniform_real_distribution<double>(0.0, round < 2 ? 0.15 : 0.6)(rng);
            Reference r = randomGraph(rng, n, round % 2 == 0, p);
            load(g, r);
            // This is -1 on a disconnected graph. The error flags then set the expected shape to 0
            // x 0, so the value formulas below matter only for a real sum.
            const long w = r.wienerWithout(-1);
            long without[32] = {};
            bool cutVertex = false;
            for (int v = 0; v < n; ++v) {
                without[v] = r.wienerWithout(v);
                cutVertex = cutVertex || without[v] < 0;
            }
            long withoutEdge[32][32] = {};
            bool bridge = false;
            for (int i = 0; i < n && r.connected; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (r.adj[i][j]) {
                        Reference h = r;
                        h.adj[i][j] = h.adj[j][i] = false;
                        // Stored under both index orders because the edge items are symmetric
                        // matrices. A negative result means that the edge is a bridge, and a
                        // single bridge puts the whole item in error.
                        withoutEdge[i][j] = withoutEdge[j][i] = h.wienerWithout(-1);
                        bridge = bridge || withoutEdge[i][j] < 0;
                    }
            const bool vertexError = !r.connected || cutVertex, edgeError = !r.connected || bridge;
            // Numbers of ordered pairs before and after a vertex is removed. Starting at n = 3
            // keeps the second one above zero.
            const double pairs = n * (n - 1.0), fewer = (n - 1.0) * (n - 2.0);
            const QString where = QStringLiteral("n=%1 round %2: ").arg(n).arg(round);
            // Adding the transmission of v cancels its own distances, which leaves the growth
            // among the other vertices. In C5, W is 15, the transmission 6 and the remaining P4
            // has W = 10: 6 + 10 - 15 = 1, the two neighbours of v moving from distance 2 to 3.
            QString problem = checkItem(*nw, vertexError, vertexError ? 0 : n, vertexError ? 0 : 1, [&](int v, int) {
                return double(r.transmission(v) + without[v] - w);
            });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "NWIENERIMPACT " + problem));
            // Difference of two averages, each over its own number of pairs. For C5 this is 20/12
            // - 30/20, about 0.1667.
            problem = checkItem(*nav, vertexError, vertexError ? 0 : n, vertexError ? 0 : 1,
                                [&](int v, int) { return 2 * without[v] / fewer - 2 * w / pairs; });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "NAVDISTIMPACT " + problem));
            const int size = edgeError ? 0 : n;
            problem = checkItem(*ew, edgeError, size, size, [&](int i, int j) {
                return r.adj[i][j] ? double(withoutEdge[i][j] - w) : 0.0;
            });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "EWIENERIMPACT " + problem));
            // Removing an edge keeps all vertices, so both averages divide by the same number of
            // pairs. C5 without an edge is P5: 40/20 - 30/20 = 0.5.
            problem = checkItem(*eav, edgeError, size, size, [&](int i, int j) {
                return r.adj[i][j] ? 2 * withoutEdge[i][j] / pairs - 2 * w / pairs : 0.0;
            });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "EAVDISTIMPACT " + problem));
            valued += !vertexError + !edgeError;
        }
    QVERIFY2(valued >= 60, qPrintable(QString::number(valued)));
}

// CUT and NCUT from the sides of each edge; GIRTH as the least d_{G-uv}(u, v) + 1
// over the edges uv (on orders up to 16, where that is cheap).
void TestDistanceCrossCheck::cutsAndGirth()
{
    std::mt19937 rng(107);
    Graph g(QStringLiteral("random"), false);
    auto cut = ElementaryItems::make("CUT"), ncut = ElementaryItems::make("NCUT"), girth = ElementaryItems::make("GIRTH");
    for (Calculus *item : {cut.get(), ncut.get(), girth.get()})
        item->setGraph(&g);
    for (int n = 1; n <= 32; ++n)
        for (int round = 0; round < 4; ++round) {
            const double p = std::uniform_real_distribution<double>(0.0, round < 2 ? 0.2 : 0.7)(rng);
            const Reference r = randomGraph(rng, n, round % 2 == 0, p);
            load(g, r);
            const int m = r.edges();
            // Tells which end of the edge uv a vertex x is nearer to: -1 for u, 1 for v, 0 for a
            // tie.
            const auto side = [&r](int x, int u, int v) { return r.d[u][x] < r.d[v][x] ? -1 : r.d[u][x] > r.d[v][x] ? 1 : 0; };
            // Starts at 1, then adds 1 for each edge running between the two sides and 0.5 for
            // each edge from one side to a tied vertex. In K3 the edge uv counts 1 and the two
            // edges to the tied vertex 0.5 each, so the value is 3. The result is never zero,
            // which the division in NCUT needs.
            const auto cutOf = [&](int u, int v) {
                double c = 1;
                for (int a = 0; a < n; ++a)
                    for (int b = a + 1; b < n; ++b)
                        if (r.adj[a][b]) {
                            const int sa = side(a, u, v), sb = side(b, u, v);
                            c += sa * sb == -1 ? 1.0 : sa != sb ? 0.5 : 0.0;
                        }
                return c;
            };
            const QString where = QStringLiteral("n=%1 round %2: ").arg(n).arg(round);
            // In error the matrix is still expected to be n x n, filled with zeros.
            QString problem = checkItem(*cut, !r.connected, n, n, [&](int i, int j) {
                return r.connected && r.adj[i][j] ? cutOf(i, j) : 0.0;
            });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "CUT " + problem));
            // Product of the two side sizes times the edge density, divided by the cut value. For
            // the edge 0-1 of P3: 1 * 2 * (2/3) / 2 = 2/3. The early return also keeps n = 1 away
            // from a density over no pairs.
            problem = checkItem(*ncut, !r.connected, n, n, [&](int i, int j) {
                if (!r.connected || !r.adj[i][j])
                    return 0.0;
                return r.closerTo(i, j) * r.closerTo(j, i) * (m / (n * (n - 1) / 2.0)) / cutOf(i, j);
            });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "NCUT " + problem));
            if (n > 16)
                continue;
            // Each edge is deleted in turn, and the shortest way back between its ends plus the
            // edge itself closes a cycle. A bridge has no way back and leaves best unchanged, so a
            // forest ends at Far.
            int best = Far;
            for (int u = 0; u < n; ++u)
                for (int v = u + 1; v < n; ++v)
                    if (r.adj[u][v]) {
                        Reference h = r;
                        h.adj[u][v] = h.adj[v][u] = false;
                        h.distances();
                        best = std::min(best, h.d[u][v] + 1);
                    }
            // A forest is an error with the value 1e12. A disconnected graph that has a cycle is
            // an error too, but its girth is still the expected value.
            problem = checkItem(*girth, !r.connected || best >= Far, 1, 1,
                                [&](int, int) { return best >= Far ? 1e12 : double(best); });
            QVERIFY2(problem.isEmpty(), qPrintable(where + "GIRTH " + problem));
        }
}

// Runs 15 items over 320 graphs. The items live through the whole test, so a result left over from
// a previous graph, with another order or error state, would show up as a mismatch.
void TestDistanceCrossCheck::randomGraphs()
{
    const char *keywords[] = {"WIENER",   "DISTANCES", "HARARY",   "TRANSMISSION", "AVDIST",
                              "DIAMETER", "RADIUS",    "ECCENTRICITY", "HARMONIC", "CLOSENESS",
                              "SUMDISTP", "DISTCLOSESTLEAF", "BALABAN", "SZEGED",  "SBETWEENNESS"};
    std::map<QString, std::unique_ptr<Calculus> > items;
    for (const char *k : keywords)
        items[k] = ElementaryItems::make(k);
    std::mt19937 rng(18);
    Graph g(QStringLiteral("random"), false);
    // Rounds 0 to 2 start from a spanning tree and so give 96 connected graphs by themselves; the
    // disconnected ones have to come from the random draws.
    int connectedCount = 0;
    int graphs = 0;
    for (int n = 1; n <= 32; ++n)
        for (int round = 0; round < 10; ++round) {
            Reference r;
            r.n = n;
            // Sparse trees with extra edges (leaves, long paths) and G(n, p) of every density.
            const bool tree = round < 3;
            // Rounds 3 to 6 draw sparse graphs, which often fall apart, and rounds 7 to 9 cover
            // the denser range. The tree rounds use p = 0, 0.02 and 0.04 instead, so round 0 is a
            // pure tree.
            const double low = round < 7 ? 0.01 : 0.1, high = round < 7 ? 0.15 : 0.9;
            const double p = tree ? 0.02 * round : std::uniform_real_distribution<double>(low, high)(rng);
            // Attaching each new vertex to a random earlier one makes the graph connected without
            // any test.
            for (int j = 1; tree && j < n; ++j) {
                const int i = std::uniform_int_distribution<int>(0, j - 1)(rng);
                r.adj[i][j] = r.adj[j][i] = true;
            }
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (std::bernoulli_distribution(p)(rng))
                        r.adj[i][j] = r.adj[j][i] = true;
            load(g, r);
            r.distances();
            ++graphs;
            connectedCount += r.connected;
            const int m = r.edges();
            // One bit per vertex of degree 1, which fits because the order stops at 32.
            quint32 leaves = 0;
            for (int v = 0; v < n; ++v)
                if (r.degree(v) == 1)
                    leaves |= 1u << v;

            // The expected value of each item: shape, error and entries.
            for (auto &entry : items) {
                const QString &k = entry.first;
                Calculus &item = *entry.second;
                item.setGraph(&g);
                QVERIFY(item.compute(true));
                // The size labels of the item decide whether one value or one per vertex is
                // expected. The branches below correct the shape for matrices and for errors that
                // drop it.
                const bool vector = item.getSCols() == "1" && item.getSRows() == "n";
                bool error = !r.connected;
                int rows = vector ? n : 1, cols = 1;
                std::function<double(int, int)> want;
                if (k == "WIENER" || k == "HARARY" || k == "AVDIST") {
                    double w = 0, h = 0;
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < i; ++j) {
                            w += r.d[i][j];
                            h += 1.0 / r.d[i][j];
                        }
                    const double x = k == "WIENER" ? w : k == "HARARY" ? h : 2 * w / (n * (n - 1.0));
                    error = error || (k == "AVDIST" && n < 2);
                    // AVDIST keeps its single entry in error and holds 1e12. WIENER and HARARY
                    // lose their shape instead, so the sums over Far that x then contains are not
                    // compared.
                    want = [=](int, int) { return k == "AVDIST" && error ? 1e12 : x; };
                    if (error && k != "AVDIST")
                        rows = cols = 0;
                } else if (k == "DISTANCES" || k == "SBETWEENNESS") {
                    rows = cols = error ? 0 : n;
                    want = [&r, k](int i, int j) {
                        if (k == "DISTANCES")
                            return double(r.d[i][j]);
                        return r.adj[i][j] ? double(r.closerTo(i, j) * r.closerTo(j, i)) : 0.0;
                    };
                } else if (k == "TRANSMISSION" || k == "CLOSENESS") {
                    // A lone vertex has transmission 0, so its closeness would be 1/0; the item is
                    // expected in error with 1e12, while its transmission is a valid 0.
                    error = error || (k == "CLOSENESS" && n == 1);
                    want = [&r, k, n](int v, int) {
                        if (k == "CLOSENESS")
                            return n == 1 ? 1e12 : 1.0 / r.transmission(v);
                        return r.transmission(v);
                    };
                } else if (k == "ECCENTRICITY" || k == "DIAMETER" || k == "RADIUS") {
                    // The radius starts at Far because it is a minimum. On a disconnected graph
                    // DIAMETER drops its entry, while RADIUS and ECCENTRICITY keep theirs at 1e12.
                    int diameter = 0, radius = n ? Far : 0;
                    for (int v = 0; v < n; ++v) {
                        diameter = std::max(diameter, r.eccentricity(v));
                        radius = std::min(radius, r.eccentricity(v));
                    }
                    if (k == "DIAMETER" && error)
                        rows = cols = 0;
                    want = [&r, k, error, diameter, radius](int v, int) {
                        if (error)
                            return 1e12;
                        return double(k == "DIAMETER" ? diameter : k == "RADIUS" ? radius : r.eccentricity(v));
                    };
                } else if (k == "HARMONIC") {
                    // 1e-12 for each unreached vertex stays far below the tolerance.
                    want = [&r](int v, int) { return r.harmonic(v); };
                } else if (k == "SUMDISTP" || k == "DISTCLOSESTLEAF") {
                    // Without a leaf there is no closest one, which is an error; the sum over no
                    // leaves is a valid 0.
                    error = error || (k == "DISTCLOSESTLEAF" && !leaves);
                    if (error)
                        rows = cols = 0;
                    want = [&r, k, leaves, n](int v, int) {
                        int sum = 0, closest = Far;
                        for (int l = 0; l < n; ++l)
                            if (leaves >> l & 1) {
                                sum += r.d[v][l];
                                closest = std::min(closest, r.d[v][l]);
                            }
                        return double(k == "SUMDISTP" ? sum : closest);
                    };
                } else if (k == "BALABAN" || k == "SZEGED") {
                    // A connected graph has at least n - 1 edges, so the divisor m - n + 2 is then
                    // 1 or more; it can vanish only on a disconnected graph.
                    error = error || (k == "BALABAN" && m - n + 2 == 0);
                    if (error)
                        rows = cols = 0;
                    double s = 0;
                    for (int i = 0; i < n; ++i)
                        for (int j = i + 1; j < n; ++j)
                            if (r.adj[i][j])
                                s += k == "SZEGED" ? double(r.closerTo(i, j) * r.closerTo(j, i))
                                                   : 1.0 / std::sqrt(r.transmission(i) * r.transmission(j));
                    // For P3 the BALABAN value is 2/1 * 2/sqrt(3 * 2), about 1.633.
                    const double x = k == "SZEGED" ? s : m / double(m - n + 2) * s;
                    want = [x](int, int) { return x; };
                }
                const QString where = QStringLiteral("%1 on n=%2 graph %3").arg(k).arg(n).arg(round);
                QVERIFY2(item.getError() == error, qPrintable(where + " error flag"));
                // The shape has to match before the loops below index value with the expected
                // bounds.
                QVERIFY2(item.getNbRows() == rows && item.getNbCols() == cols, qPrintable(where + " shape"));
                for (int i = 0; i < rows; ++i)
                    for (int j = 0; j < cols; ++j) {
                        const QString problem = near(item.value[i][j], want(i, j));
                        QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(" (%1, %2) ").arg(i).arg(j) + problem));
                    }
            }
        }
    // Both kinds of graph were met in numbers.
    QVERIFY2(connectedCount >= 80 && graphs - connectedCount >= 80, qPrintable(QString::number(connectedCount)));
}

QTEST_GUILESS_MAIN(TestDistanceCrossCheck)
#include "tst_distancecrosscheck.moc"
