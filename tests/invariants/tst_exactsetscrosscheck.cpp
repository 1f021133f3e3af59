/*
 * Computes eleven exact items on one shared Graph and holds them to answers from ExactReference or
 * to identities of graph theory. initTestCase() comes first and builds one item per keyword; the
 * graph and the items are then reused from one test graph to the next. A failing QVERIFY2 leaves
 * only the helper it stands in, so the callers of compareAll() and compareValuesWithSubsets() ask
 * currentTestFailed() and stop. computed() returns an item's first entry and leaves the full value
 * in the item for its caller to read.
 */
#include "exactreference.h"
#include "graphfixtures.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using ExactReference::Graph32;

// The exact chromatic, stable-set, clique and cover items against the
// unpruned searches and plain subset enumerations: every graph of up to 7
// vertices (all labelled graphs up to 5, one per isomorphism class at 6 and
// 7), random graphs of 8 to 14 vertices, and identities between the items on
// random graphs of up to 32 vertices.
class TestExactSetsCrossCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everySmallGraph();
    void randomGraphs();
    void identitiesUpTo32();

private:
    void compareAll(const Graph32 &g);
    void compareValuesWithSubsets(const Graph32 &g, bool withColouring);
    double computed(const char *keyword, const Graph32 &g, bool complement = false);

    // items[k] belongs to keywords[k]. Fixed indices further down rely on it: 1 CHROMATICVAL, 4
    // INSTABLEMAX, 5 INCLIQMAX, 6 EINCLIQMAX, 8 INVCOVER, 10 INCVCOVER. Inserting a keyword in the
    // middle would shift them.
    std::vector<std::unique_ptr<Calculus> > items;
    Graph graph{QStringLiteral("cross"), false};
    // Raised at the end of compareAll(), so a graph that fails half-way is not counted.
    // everySmallGraph() expects an exact total and has to run before randomGraphs(); Qt Test calls
    // the slots in declaration order.
    int checkedGraphs = 0;
};

namespace {

const char *const keywords[] = {"CHROMATIC", "CHROMATICVAL", "STABLEMAX", "CLIQMAX", "INSTABLEMAX", "INCLIQMAX",
                                "EINCLIQMAX", "VCOVER", "INVCOVER", "CVCOVER", "INCVCOVER"};
constexpr int keywordCount = int(sizeof(keywords) / sizeof(keywords[0]));

void load(Graph &target, const Graph32 &g)
{
    QVector<QPair<int, int> > edges;
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.edge(i, j))
                edges.append({i, j});
    GraphFixtures::set(target, g.n, edges);
}

QString describe(const Graph32 &g)
{
    QString s = QString::number(g.n) + QLatin1Char(':');
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.edge(i, j))
                s += QStringLiteral(" %1-%2").arg(i).arg(j);
    return s;
}

// Draws one number per vertex pair from the generator seeded in initTestCase(), so the graphs of a
// slot depend on what was drawn before it: a slot run alone can see other graphs.
Graph32 randomGraph(int n, double p)
{
    Graph32 g;
    g.n = n;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (qvn_rand() < p)
                g.join(i, j);
    return g;
}

} // namespace

void TestExactSetsCrossCheck::initTestCase()
{
    qvn_srand(2024);
    for (const char *k : keywords) {
        items.emplace_back(BuildCalculus::makeCalculus(QString::fromLatin1(k), false));
        // A failure here makes Qt Test skip the test slots, so they can rely on non-null items.
        QVERIFY(items.back());
        items.back()->setGraph(&graph);
    }
}

// keyword has to be in keywords: a miss gives index 11, one past the items. An error comes back as
// -1, which no count can equal. For the display items the callers ignore the result and read
// items[k]->value afterwards.
double TestExactSetsCrossCheck::computed(const char *keyword, const Graph32 &g, bool complement)
{
    const int k = int(std::find_if(std::begin(keywords), std::end(keywords),
                                   [keyword](const char *x) { return qstrcmp(x, keyword) == 0; })
                      - std::begin(keywords));
    load(graph, g);
    Calculus &item = *items[k];
    item.setInvertGraph(complement);
    item.compute(true);
    // The items are shared, so the option is switched back before the next caller computes with
    // the same one.
    item.setInvertGraph(false);
    return item.getError() ? -1.0 : item.value[0][0];
}

// Every item's value (error, shape and entries) equals the unpruned search's.
void TestExactSetsCrossCheck::compareAll(const Graph32 &g)
{
    load(graph, g);
    for (int k = 0; k < keywordCount; ++k) {
        Calculus &item = *items[k];
        item.compute(true);
        bool error = false;
        const ExactReference::Matrix want = ExactReference::expected(QString::fromLatin1(keywords[k]), g, error);
        const QString where = QStringLiteral("%1 on %2").arg(QString::fromLatin1(keywords[k]), describe(g));
        QVERIFY2(item.getError() == error, qPrintable(where));
        if (error)
            continue;
        QVERIFY2(item.getNbRows() == want.size(), qPrintable(where));
        // An empty reference has no row to take a column count from; the item's count is then
        // compared with itself and passes.
        QVERIFY2(item.getNbCols() == (want.isEmpty() ? item.getNbCols() : want[0].size()), qPrintable(where));
        for (int i = 0; i < want.size(); ++i)
            for (int j = 0; j < want[i].size(); ++j)
                QVERIFY2(item.value[i][j] == want[i][j], qPrintable(where + QStringLiteral(" at %1,%2").arg(i).arg(j)));
    }
    ++checkedGraphs;
}

// The values and the reported sets against plain subset enumerations.
void TestExactSetsCrossCheck::compareValuesWithSubsets(const Graph32 &g, bool withColouring)
{
    const QString where = describe(g);
    const int n = g.n;
    const int alpha = ExactReference::stabilityBySubsets(g);
    QVERIFY2(computed("STABLEMAX", g) == alpha, qPrintable(where));
    QVERIFY2(computed("CLIQMAX", g) == ExactReference::cliqueBySubsets(g), qPrintable(where));
    // The vertices outside a stable set cover all edges, so the smallest cover has n - alpha
    // vertices: on the 5-cycle 5 - 2 = 3.
    QVERIFY2(computed("VCOVER", g) == n - alpha, qPrintable(where));
    const quint32 first = n ? ExactReference::firstLargestStableBySubsets(g, false) : 0u;
    computed("INSTABLEMAX", g);
    for (int v = 0; v < n; ++v)
        QVERIFY2(items[4]->value[v][0] == double((first >> v) & 1u), qPrintable(where));
    // A negative result means that no connected cover exists, which has to meet the -1 that
    // computed() returns for an error.
    const int cover = ExactReference::connectedCoverBySubsets(g);
    QVERIFY2(computed("CVCOVER", g) == (cover < 0 ? -1.0 : double(cover)), qPrintable(where));
    if (cover >= 0) {
        const quint32 stable = ExactReference::firstLargestStableBySubsets(g, true);
        // The item marks the cover, so shown holds the unmarked vertices. Without a reference set
        // it falls back to vertex 1 (mask 2), and below order 2 to no vertex. Mask 2 at order 2
        // means the display 1, 0.
        const quint32 shown = stable ? stable : (n >= 2 ? 2u : 0u);
        computed("INCVCOVER", g);
        for (int v = 0; v < n; ++v)
            QVERIFY2(items[10]->value[v][0] == double(!((shown >> v) & 1u)), qPrintable(where));
    }
    // Below two vertices CHROMATIC is an error, so there is no number to compare.
    if (withColouring && n >= 2)
        QVERIFY2(computed("CHROMATIC", g) == ExactReference::chromaticBySubsets(g), qPrintable(where));
}

void TestExactSetsCrossCheck::everySmallGraph()
{
    for (int n = 0; n <= 7; ++n) {
        const QVector<Graph32> graphs = ExactReference::graphsOfOrder(n, n <= 5);
        for (const Graph32 &g : graphs) {
            compareAll(g);
            compareValuesWithSubsets(g, true);
            if (QTest::currentTestFailed())
                return;
        }
    }
    // 1 + 1 + 2 + 8 + 64 + 1024 labelled graphs, 156 and 1044 classes.
    QCOMPARE(checkedGraphs, 2300);
}

void TestExactSetsCrossCheck::randomGraphs()
{
    for (int n = 8; n <= 14; ++n)
        for (int r = 0; r < 30; ++r) {
            const Graph32 g = randomGraph(n, 0.1 + 0.8 * qvn_rand());
            compareAll(g);
            // Above order 10 the subset colouring is left out; CHROMATIC is still compared by
            // compareAll().
            compareValuesWithSubsets(g, n <= 10);
            if (QTest::currentTestFailed())
                return;
        }
}

// Sizes of the reported sets, their kinds and the complement identities.
void TestExactSetsCrossCheck::identitiesUpTo32()
{
    for (int r = 0; r < 120; ++r) {
        const int n = 2 + qvn_rand(31);
        const Graph32 g = randomGraph(n, 0.05 + 0.9 * qvn_rand());
        const Graph32 co = g.complement();
        const QString where = describe(g);
        const double alpha = computed("STABLEMAX", g);
        const double omega = computed("CLIQMAX", g);
        // A stable set of g is a clique of its complement. The complement is reached in two ways,
        // by building it and through the item's own option, and both have to give alpha.
        QVERIFY2(alpha == computed("CLIQMAX", co), qPrintable(where));
        QVERIFY2(alpha == computed("CLIQMAX", g, true), qPrintable(where));
        QVERIFY2(omega == computed("STABLEMAX", co), qPrintable(where));
        QVERIFY2(computed("VCOVER", g) == n - alpha, qPrintable(where));
        const double chi = computed("CHROMATIC", g);
        // The vertices of a clique need different colours, so chi is at least omega; in the
        // complement alpha takes omega's place.
        QVERIFY2(chi >= omega, qPrintable(where));
        QVERIFY2(computed("CHROMATIC", co) >= alpha, qPrintable(where));

        // The marked sets: a stable set and a clique of the right sizes,
        // the same as the clique and stable set of the complement.
        QVector<double> stable(n), clique(n), colours(n);
        computed("INSTABLEMAX", g);
        for (int v = 0; v < n; ++v)
            stable[v] = items[4]->value[v][0];
        // Equal sizes are not enough here: ties have to be broken alike, so that both items name
        // the very same vertices.
        computed("INCLIQMAX", co);
        for (int v = 0; v < n; ++v)
            QVERIFY2(items[5]->value[v][0] == stable[v], qPrintable(where));
        computed("INCLIQMAX", g);
        for (int v = 0; v < n; ++v)
            clique[v] = items[5]->value[v][0];
        computed("INVCOVER", g);
        quint32 s = 0, c = 0;
        for (int v = 0; v < n; ++v) {
            QVERIFY2(items[8]->value[v][0] == 1 - stable[v], qPrintable(where));
            s |= quint32(stable[v]) << v;
            c |= quint32(clique[v]) << v;
        }
        QVERIFY2(qPopulationCount(s) == alpha && qPopulationCount(c) == omega, qPrintable(where));
        for (int v = 0; v < n; ++v) {
            if ((s >> v) & 1u)
                QVERIFY2(!(g.adj[v] & s), qPrintable(where));
            // For the clique {0, 1, 2}, c is 7, and vertex 1 needs adj & 7 equal to 5: all members
            // but itself.
            if ((c >> v) & 1u)
                QVERIFY2((g.adj[v] & c) == (c & ~(1u << v)), qPrintable(where));
        }
        computed("EINCLIQMAX", g);
        // Without edges the two clique items can mark different vertices, so the diagonal is
        // compared from omega 2 on.
        if (omega >= 2)
            for (int v = 0; v < n; ++v)
                QVERIFY2(items[6]->value[v][v] == clique[v], qPrintable(where));

        // A proper colouring using exactly the colours 1 to the chromatic number.
        computed("CHROMATICVAL", g);
        // The range check below has to precede the shift by cv - 1, which would be invalid for
        // colour 0. With chi = 3 the colours 1, 2 and 3 give used = 7, three bits, so no colour is
        // left out.
        quint32 used = 0;
        for (int v = 0; v < n; ++v) {
            const int cv = int(items[1]->value[v][0]);
            QVERIFY2(cv >= 1 && cv <= chi, qPrintable(where));
            used |= 1u << (cv - 1);
            for (int u = 0; u < v; ++u)
                if (g.edge(u, v))
                    QVERIFY2(items[1]->value[u][0] != cv, qPrintable(where));
        }
        QVERIFY2(qPopulationCount(used) == chi, qPrintable(where));

        // The connected cover: an error exactly when two components have
        // edges, else a connected vertex cover of that size.
        const double cv = computed("CVCOVER", g);
        QVERIFY2((cv < 0) == (ExactReference::componentsWithEdges(g) > 1), qPrintable(where));
        if (cv < 0)
            continue;
        QVERIFY2(cv >= n - alpha, qPrintable(where));
        computed("INCVCOVER", g);
        quint32 cover = 0;
        for (int v = 0; v < n; ++v)
            cover |= quint32(items[10]->value[v][0]) << v;
        // An uncovered vertex with an uncovered neighbour would leave the edge between them
        // uncovered.
        for (int v = 0; v < n; ++v)
            if (!((cover >> v) & 1u))
                QVERIFY2(!(g.adj[v] & ~cover), qPrintable(where));
        // Without edges CVCOVER is 0 while INCVCOVER can still mark a vertex, so size and
        // connectedness are compared where exactly one component has edges.
        if (ExactReference::componentsWithEdges(g) == 1) {
            QVERIFY2(qPopulationCount(cover) == cv, qPrintable(where));
            QVERIFY2(ExactReference::connectedSet(g, cover), qPrintable(where));
        }
    }
}

QTEST_GUILESS_MAIN(TestExactSetsCrossCheck)
#include "tst_exactsetscrosscheck.moc"
