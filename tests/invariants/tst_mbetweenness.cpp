#include "elementaryitems.h"

#include <QtTest>

#include <random>

// Mandatory betweenness against an explicit enumeration of every shortest
// path: every labelled graph up to 6 vertices and random graphs of 7 and 8;
// and a 32-vertex layered graph with far more shortest paths from one source
// than a fixed list of 1024 could hold.
class TestMBetweenness : public QObject
{
    Q_OBJECT
private slots:
    void smallGraphs();
    void layeredGraph();
};

namespace {

struct Small {
    int n = 0;
    bool adj[8][8] = {};
    int d[8][8] = {};

    bool distances()
    {
        for (int s = 0; s < n; ++s) {
            for (int t = 0; t < n; ++t)
                d[s][t] = -1;
            int queue[8], tail = 0;
            queue[tail++] = s;
            d[s][s] = 0;
            for (int h = 0; h < tail; ++h)
                for (int w = 0; w < n; ++w)
                    if (adj[queue[h]][w] && d[s][w] < 0) {
                        d[s][w] = d[s][queue[h]] + 1;
                        queue[tail++] = w;
                    }
            if (tail < n)
                return false;
        }
        return true;
    }
    // The edges (as bits a*8+b, a < b) common to every shortest path from s
    // to v, walking back from v one level at a time.
    quint64 common(int s, int v, quint64 used) const
    {
        if (v == s)
            return used;
        quint64 all = ~0ull;
        for (int p = 0; p < n; ++p)
            if (adj[v][p] && d[s][p] == d[s][v] - 1)
                all &= common(s, p, used | 1ull << (qMin(p, v) * 8 + qMax(p, v)));
        return all;
    }
};

QString compareWithEnumeration(Calculus &item, Graph &g, Small &r)
{
    ElementaryItems::setFromMatrix(g, r.n, r.adj);
    item.compute(true);
    const bool connected = r.distances();
    if (!connected)
        return item.getError() && item.getNbRows() == 0 ? QString() : QStringLiteral("disconnected graph");
    int count[8][8] = {};
    for (int s = 0; s < r.n; ++s)
        for (int t = s + 1; t < r.n; ++t) {
            const quint64 mandatory = r.common(s, t, 0);
            for (int a = 0; a < r.n; ++a)
                for (int b = a + 1; b < r.n; ++b)
                    count[a][b] += (mandatory >> (a * 8 + b)) & 1;
        }
    if (item.getError() || item.getNbRows() != r.n || item.getNbCols() != r.n)
        return QStringLiteral("shape or error");
    for (int a = 0; a < r.n; ++a)
        for (int b = 0; b < r.n; ++b)
            if (item.value[a][b] != count[qMin(a, b)][qMax(a, b)] * (a != b))
                return QStringLiteral("entry (%1, %2): %3 instead of %4")
                    .arg(a)
                    .arg(b)
                    .arg(item.value[a][b])
                    .arg(count[qMin(a, b)][qMax(a, b)]);
    return QString();
}

QString describe(const Small &r)
{
    QString text = QString::number(r.n) + ":";
    for (int i = 0; i < r.n; ++i)
        for (int j = i + 1; j < r.n; ++j)
            if (r.adj[i][j])
                text += QStringLiteral("%1-%2,").arg(i).arg(j);
    return text;
}

} // namespace

void TestMBetweenness::smallGraphs()
{
    auto item = ElementaryItems::make("MBETWEENNESS");
    Graph g(QStringLiteral("small"), false);
    item->setGraph(&g);
    int connected = 0;
    const auto check = [&](Small &r) {
        const QString problem = compareWithEnumeration(*item, g, r);
        QVERIFY2(problem.isEmpty(), qPrintable(describe(r) + " " + problem));
        connected += !item->getError();
    };
    // Every labelled graph on 1 to 6 vertices: one bit per vertex pair.
    for (int n = 1; n <= 6; ++n) {
        const int pairs = n * (n - 1) / 2;
        for (int code = 0; code < (1 << pairs); ++code) {
            Small r;
            r.n = n;
            int bit = 0;
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j, ++bit)
                    r.adj[i][j] = r.adj[j][i] = (code >> bit) & 1;
            check(r);
            if (QTest::currentTestFailed())
                return;
        }
    }
    std::mt19937 rng(19);
    for (int n = 7; n <= 8; ++n)
        for (int k = 0; k < 1500; ++k) {
            Small r;
            r.n = n;
            const double p = std::uniform_real_distribution<double>(0.2, 0.8)(rng);
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    r.adj[i][j] = r.adj[j][i] = std::bernoulli_distribution(p)(rng);
            check(r);
            if (QTest::currentTestFailed())
                return;
        }
    QVERIFY(connected > 10000);
}

// q - r, then r joined to a layer of 4, seven layers of 4 each joined
// completely to the next, and a last layer of 2: 1 + 4 + 16 + ... shortest
// paths from r. Only q - r (31 pairs) and the edges at r (the pairs {r, y}
// and {q, y}) are mandatory for more than their own pair.
void TestMBetweenness::layeredGraph()
{
    QVector<QPair<int, int> > edges{{0, 1}};
    QVector<QVector<int> > layers{{1}};
    int next = 2;
    for (int size : {4, 4, 4, 4, 4, 4, 4, 2}) {
        QVector<int> layer;
        for (int k = 0; k < size; ++k)
            layer.append(next++);
        for (int a : layers.last())
            for (int b : layer)
                edges.append({a, b});
        layers.append(layer);
    }
    QCOMPARE(next, 32);
    Graph g(QStringLiteral("layers"), false);
    GraphFixtures::set(g, 32, edges);
    auto item = ElementaryItems::make("MBETWEENNESS");
    item->setGraph(&g);
    QVERIFY(item->compute(true));
    QVERIFY(!item->getError());
    QCOMPARE(item->getNbRows(), 32);
    double expected[32][32] = {};
    for (const auto &e : edges)
        expected[e.first][e.second] = expected[e.second][e.first] = e.first == 0 ? 31 : e.first == 1 ? 2 : 1;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            QVERIFY2(item->value[i][j] == expected[i][j],
                     qPrintable(QStringLiteral("(%1, %2): %3").arg(i).arg(j).arg(item->value[i][j])));
}

QTEST_GUILESS_MAIN(TestMBetweenness)
#include "tst_mbetweenness.moc"
