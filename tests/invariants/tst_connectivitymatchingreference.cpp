/*
 * Compares the NCONN, MATCHING and EINMATCHING items with numbers from a table or from reference
 * algorithms written out here. In the random tests one array of bit rows feeds both sides:
 * setFromRows loads it into the Graph for the item, while mengerConnectivity or kuhnMatching reads
 * it directly. Changes to the rows therefore have to come before setFromRows, or the two sides
 * would judge different graphs. Seeds are fixed, so a failure can be repeated.
 */
#include "searchreference.h"
#include "elementaryitems.h"
#include "graphfixtures.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"

#include <QtTest>

#include <functional>
#include <memory>

// NCONN and MATCHING up to 32 vertices against independent references:
// Menger's theorem by augmenting paths on an explicit capacity table of the
// split graph, over every non-adjacent pair; Kuhn's augmenting paths on
// bipartite graphs; and families whose values are known.
class TestConnectivityMatchingReference : public QObject
{
    Q_OBJECT
private slots:
    void connectivityOfKnownFamilies_data();
    void connectivityOfKnownFamilies();
    void connectivityOfRandomGraphs();
    void matchingOfBipartiteGraphs();
};

namespace {

// Builds a fresh item for each call, so no state carries over between graphs. An empty result
// gives -100, which no connectivity or matching size can equal, so the caller's comparison fails
// instead of reading a missing entry.
double computeItem(const char *keyword, Graph &g, ItemKit::Matrix *value = nullptr)
{
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(QString(keyword), false));
    const ItemKit::Outcome out = ItemKit::computeOn(*item, g);
    if (value)
        *value = out.value;
    return out.rows > 0 && out.cols > 0 ? out.value[0][0] : -100;
}

// Node 2v is the entry of v, 2v + 1 its exit; the entry-exit arc carries one
// unit, each edge an arc both ways from exit to entry.
int mengerPaths(const quint32 *adj, int n, int s, int t)
{
    // Two nodes for each of up to 32 vertices. The table holds residual capacities and is used up
    // by the search, so each pair (s, t) starts from a new one.
    int cap[64][64] = {};
    for (int v = 0; v < n; ++v) {
        cap[2 * v][2 * v + 1] = 1;
        for (int u = 0; u < n; ++u)
            if (adj[v] & (1u << u))
                cap[2 * v + 1][2 * u] = 1;
    }
    int flow = 0;
    // Each round finds one augmenting path breadth first and adds one unit of flow; the count is
    // final once t can't be reached.
    for (;;) {
        int from[64];
        for (int &f : from)
            f = -1;
        int queue[64], head = 0, tail = 0;
        // Starting at the exit of s and stopping at the entry of t keeps their own one-unit arcs
        // out of the way; only the vertices between them are limited to one path.
        queue[tail++] = 2 * s + 1;
        // The source is its own predecessor, which marks it as seen.
        from[2 * s + 1] = 2 * s + 1;
        while (head < tail && from[2 * t] < 0) {
            const int x = queue[head++];
            const int v = x / 2;
            // Arcs leave a node only towards its own twin or a neighbour's nodes.
            int targets[66], k = 0;
            // Flipping the lowest bit swaps entry 2v and exit 2v + 1. An exit then leads to the
            // neighbours' entries, and an entry back to their exits, the direction used to undo
            // earlier flow.
            targets[k++] = x ^ 1;
            for (int u = 0; u < n; ++u)
                if (adj[v] & (1u << u))
                    targets[k++] = 2 * u + (x & 1 ? 0 : 1);
            for (int i = 0; i < k; ++i) {
                const int y = targets[i];
                // The target list ignores capacity, so arcs that are used up or not yet reversible
                // are dropped here.
                if (from[y] < 0 && cap[x][y] > 0) {
                    from[y] = x;
                    queue[tail++] = y;
                }
            }
        }
        if (from[2 * t] < 0)
            return flow;
        // Walks back from t, moving one unit from each arc to its reverse so that a later round
        // can reroute this path. One unit is all a path can take, as no arc ever holds more.
        for (int y = 2 * t; y != 2 * s + 1; y = from[y]) {
            --cap[from[y]][y];
            ++cap[y][from[y]];
        }
        ++flow;
    }
}

// A smallest separating set leaves some non-adjacent pair apart, so the minimum over those pairs
// is the connectivity. In a 4-cycle both such pairs have two disjoint paths, lowering the start
// value 3 to 2; a complete graph has no such pair and keeps n - 1.
int mengerConnectivity(const quint32 *adj, int n)
{
    if (n <= 1)
        return 0;
    int best = n - 1;
    for (int s = 0; s < n; ++s)
        for (int t = s + 1; t < n; ++t)
            if (!(adj[s] & (1u << t)))
                best = std::min(best, mengerPaths(adj, n, s, t));
    return best;
}

// Kuhn's algorithm from the left side (bit set in left) of a bipartite graph.
int kuhnMatching(const quint32 *adj, int n, quint32 left)
{
    // Indexed by right-side vertex and holding its left partner, or -1 while free.
    int mate[32];
    for (int &m : mate)
        m = -1;
    // A std::function because the lambda calls itself. With 0 joined to 2 and 3, and 1 joined to 2
    // only, 0 first takes 2; then 1 asks for 2, 0 moves over to 3, and both are matched.
    std::function<bool(int, quint32 &)> tryVertex = [&](int v, quint32 &seen) {
        for (int u = 0; u < n; ++u)
            if ((adj[v] & (1u << u)) && !(seen & (1u << u))) {
                // Marked before the recursion, so a chain of displaced partners can't come back to
                // the same vertex and loop.
                seen |= 1u << u;
                if (mate[u] < 0 || tryVertex(mate[u], seen)) {
                    mate[u] = v;
                    return true;
                }
            }
        return false;
    };
    int size = 0;
    for (int v = 0; v < n; ++v)
        if (left & (1u << v)) {
            // Cleared for each left vertex, since earlier rematching may have opened a way through
            // vertices that failed before.
            quint32 seen = 0;
            size += tryVertex(v, seen);
        }
    return size;
}

} // namespace

void TestConnectivityMatchingReference::connectivityOfKnownFamilies_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("connectivity");
    QTest::addColumn<int>("matching");
    QTest::newRow("K32") << "K32" << 31 << 16;
    QTest::newRow("K31") << "K31" << 30 << 15;
    QTest::newRow("P32") << "P32" << 1 << 16;
    QTest::newRow("C31") << "C31" << 2 << 15;
    // In a complete bipartite graph the smaller side settles both numbers: removing its 5 vertices
    // isolates the other 27, and each matching edge uses up one of them.
    QTest::newRow("K5,27") << "K5,27" << 5 << 5;
    QTest::newRow("K16,16") << "K16,16" << 16 << 16;
    QTest::newRow("K1,31") << "K1,31" << 1 << 1;
    QTest::newRow("E32") << "E32" << 0 << 0;
    // Harary graphs: each vertex joined to the k/2 nearest on either side.
    for (int k : {2, 4, 6, 10, 16, 24}) {
        QString spec = QStringLiteral("32:");
        // Stepping forwards only lists each edge once. At distance 16 both ends would name the
        // same edge, which the condition prevents; with k up to 24, d stops at 12.
        for (int i = 0; i < 32; ++i)
            for (int d = 1; d <= k / 2; ++d)
                if (d < 16 || i < 16)
                    spec += QStringLiteral("%1-%2,").arg(i).arg((i + d) % 32);
        // A trailing comma would leave an empty last piece when the test splits the list, with no
        // second end to read.
        spec.chop(1);
        // The steps of length 1 form a 32-cycle, so a perfect matching of 16 edges exists for each
        // k.
        QTest::addRow("Harary %d", k) << spec << k << 16;
    }
}

void TestConnectivityMatchingReference::connectivityOfKnownFamilies()
{
    QFETCH(QString, graph);
    QFETCH(int, connectivity);
    QFETCH(int, matching);
    Graph g(QStringLiteral("test"), false);
    // Only the generated specs contain a colon. Cutting three characters and passing 32 below fit
    // the "32:" prefix alone, so another order needs changes here.
    if (graph.contains(QLatin1Char(':'))) {
        QVector<QPair<int, int> > edges;
        for (const QString &p : graph.mid(3).split(QLatin1Char(','))) {
            const QStringList ends = p.split(QLatin1Char('-'));
            edges.append({ends[0].toInt(), ends[1].toInt()});
        }
        GraphFixtures::set(g, 32, edges);
    } else {
        QVERIFY(GraphFixtures::load(g, graph));
    }
    // QCOMPARE wants the same type on both sides, hence the conversion.
    QCOMPARE(computeItem("NCONN", g), double(connectivity));
    QCOMPARE(computeItem("MATCHING", g), double(matching));
}

void TestConnectivityMatchingReference::connectivityOfRandomGraphs()
{
    std::mt19937 gen(2525);
    quint32 adj[32];
    Graph g(QStringLiteral("test"), false);
    // Densities run from sparse, often disconnected graphs to nearly complete ones, 96 graphs in
    // all.
    for (int n : {15, 20, 26, 32})
        for (double p : {0.1, 0.2, 0.35, 0.5, 0.65, 0.8, 0.9, 0.95})
            for (int round = 0; round < 3; ++round) {
                SearchReference::randomGraph(gen, n, p, adj);
                ElementaryItems::setFromRows(g, n, adj);
                const int want = mengerConnectivity(adj, n);
                QVERIFY2(computeItem("NCONN", g) == want, qPrintable(GraphFixtures::describe(g)));
            }
}

void TestConnectivityMatchingReference::matchingOfBipartiteGraphs()
{
    std::mt19937 gen(4242);
    quint32 adj[32];
    Graph g(QStringLiteral("test"), false);
    for (int n : {16, 24, 31, 32})
        for (double p : {0.03, 0.06, 0.1, 0.2, 0.4, 0.7})
            for (int round = 0; round < 4; ++round) {
                // Random sides; only the pairs across them keep their edge.
                const quint32 left = quint32(gen()) & SearchReference::everyVertex(n);
                SearchReference::randomGraph(gen, n, p, adj);
                // Applied to every row, this keeps the rows symmetric: i-j survives in row i just
                // when the ends are on different sides, which holds for row j as well.
                // kuhnMatching relies on no edge staying within a side.
                for (int v = 0; v < n; ++v)
                    adj[v] &= (left & (1u << v)) ? ~left : left;
                ElementaryItems::setFromRows(g, n, adj);
                const int want = kuhnMatching(adj, n, left);
                QVERIFY2(computeItem("MATCHING", g) == want, qPrintable(GraphFixtures::describe(g)));
                // The marked edges are edges of the graph, below the diagonal, disjoint, as many as the number.
                ItemKit::Matrix marks;
                computeItem("EINMATCHING", g, &marks);
                // Checked before the loops index the rows.
                QCOMPARE(marks.size(), n);
                quint32 ends = 0;
                int count = 0;
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                        if (marks[i][j] != 0) {
                            QCOMPARE(marks[i][j], 1.0);
                            QVERIFY(j < i && (adj[i] & (1u << j)));
                            // Collects the ends of the marks so far; a vertex met twice means two
                            // marked edges share it.
                            QVERIFY(!(ends & ((1u << i) | (1u << j))));
                            ends |= (1u << i) | (1u << j);
                            ++count;
                        }
                // Disjoint edges of the graph, as many as the reference size, form a maximum
                // matching, so the item may pick a different one from Kuhn's.
                QCOMPARE(count, want);
            }
}

// Runs without a GUI application, so no slot here may create widgets.
QTEST_GUILESS_MAIN(TestConnectivityMatchingReference)
#include "tst_connectivitymatchingreference.moc"
