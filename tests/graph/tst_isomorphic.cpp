#include "graph/isomorphic.h"
#include "stderrcapture.h"

#include <QtTest>

#include <algorithm>
#include <random>
#include <vector>

namespace {
// Graph string of an order and an edge list.
QString graphString(int n, const QVector<QPair<int, int> > &edges)
{
    QString s = QString::number(n) + ' ';
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            bool on = false;
            for (const auto &e : edges)
                on = on || (e.first == i && e.second == j) || (e.first == j && e.second == i);
            s += on ? '1' : '0';
        }
    return s;
}

// A random graph of order n and a copy relabelled by a random permutation.
// Drawn from a generator of the test's own: the test reseeds the thread's one.
QPair<QString, QString> relabelledPair(std::mt19937 &rng, int n)
{
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    const double p = 0.2 + 0.6 * (rng() % 1000) / 1000.0;
    QVector<QPair<int, int> > edges, moved;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if ((rng() % 1000) / 1000.0 < p) {
                edges.append({i, j});
                moved.append({perm[i], perm[j]});
            }
    return {graphString(n, edges), graphString(n, moved)};
}
} // namespace

class TestIsomorphic : public QObject
{
    Q_OBJECT
private slots:
    void refusedBeforeSearch_data();
    void refusedBeforeSearch();
    void sameGraphTwice_data();
    void sameGraphTwice();
    void cospectralPairIsNotFound();
    void relabelledCopies();
    void refusedGraphString();
};

void TestIsomorphic::refusedBeforeSearch_data()
{
    QTest::addColumn<QString>("g1");
    QTest::addColumn<QString>("g2");
    QTest::addColumn<int>("answer");
    const QVector<QPair<int, int> > p4{{0, 1}, {1, 2}, {2, 3}};
    const QVector<QPair<int, int> > star{{0, 1}, {0, 2}, {0, 3}};
    QTest::newRow("orders 5 and 6") << graphString(5, {}) << graphString(6, {}) << -1;
    QTest::newRow("sizes 4 and 5") << graphString(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}})
                                   << graphString(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}) << -1;
    QTest::newRow("orders 0 and 1") << "0 " << "1 " << -1;
    QTest::newRow("P4 and the star") << graphString(4, p4) << graphString(4, star) << 0;
    QTest::newRow("2K2 and P3 plus a vertex") << graphString(4, {{0, 1}, {2, 3}}) << graphString(4, {{0, 1}, {1, 2}}) << 0;
}

void TestIsomorphic::refusedBeforeSearch()
{
    QFETCH(QString, g1);
    QFETCH(QString, g2);
    QFETCH(int, answer);
    Isomorphic iso;
    QVERIFY(iso.setG1(g1));
    QVERIFY(iso.setG2(g2));
    QCOMPARE(iso.isIsomorphic(), answer);
    QCOMPARE(iso.getEvaluations(), 0);
}

void TestIsomorphic::sameGraphTwice_data()
{
    QTest::addColumn<QString>("graph");
    QTest::newRow("no vertex") << "0 ";
    QTest::newRow("one vertex") << "1 ";
    QTest::newRow("K2") << "2 1";
    QTest::newRow("E3") << "3 000";
    QTest::newRow("C5") << graphString(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}});
    QTest::newRow("order 32") << graphString(32, {{0, 31}, {5, 17}, {17, 30}});
}

// The identity already fits: the answer comes without a search.
void TestIsomorphic::sameGraphTwice()
{
    QFETCH(QString, graph);
    Isomorphic iso;
    QVERIFY(iso.setG1(graph));
    QVERIFY(iso.setG2(graph));
    QCOMPARE(iso.isIsomorphic(), 1);
    QCOMPARE(iso.getEvaluations(), 0);
    QVERIFY(iso.getBestMisfit() <= 1e-6);
}

void TestIsomorphic::cospectralPairIsNotFound()
{
    // The star K1,4 and C4 plus an isolated vertex share order, size and
    // spectrum (2, 0, 0, 0, -2): the search runs and finds no bijection.
    Isomorphic iso;
    QVERIFY(iso.setG1(graphString(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}})));
    QVERIFY(iso.setG2(graphString(5, {{0, 1}, {1, 2}, {2, 3}, {3, 0}})));
    StderrCapture capture;
    QCOMPARE(iso.isIsomorphic(), 0);
    const QByteArray log = capture.text();
    QVERIFY(iso.getEvaluations() > 0);
    QVERIFY(iso.getBestMisfit() > 1e-6);
    // The closing line names the last misfit; a sound bijection writes no "ERR".
    QVERIFY(log.endsWith(" loc\n"));
    QVERIFY(!log.contains("ERR"));
}

// The search is heuristic and seeded from the clock, so this measures it:
// small orders are always found, and at orders 7 and 8 a miss is rare
// (about 1 pair in 75 at order 8).
void TestIsomorphic::relabelledCopies()
{
    std::mt19937 rng(20240611);
    int found = 0;
    QStringList missedSmall, missed;
    StderrCapture capture;
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 2 + trial % 7;
        const auto pair = relabelledPair(rng, n);
        Isomorphic iso;
        QVERIFY(iso.setG1(pair.first));
        QVERIFY(iso.setG2(pair.second));
        const int answer = iso.isIsomorphic();
        QVERIFY(answer == 0 || answer == 1);
        if (answer == 1) {
            ++found;
            QVERIFY(iso.getBestMisfit() <= 1e-6);
        } else {
            (n <= 6 ? missedSmall : missed) << pair.first + " / " + pair.second;
        }
    }
    capture.text();
    QVERIFY2(missedSmall.isEmpty(), qPrintable(missedSmall.join("; ")));
    QVERIFY2(found >= 196, qPrintable(missed.join("; ")));
    qInfo("%d of 200 relabelled pairs found", found);
}

void TestIsomorphic::refusedGraphString()
{
    Isomorphic iso;
    QVERIFY(iso.setG1("3 111"));
    QVERIFY(!iso.setG1("3 1x1"));
    QVERIFY(!iso.setG1("40 "));
    QVERIFY(!iso.setG1(""));
    QVERIFY(iso.setG2("3 111"));
    QCOMPARE(iso.isIsomorphic(), 1); // G1 is still the triangle
}

QTEST_GUILESS_MAIN(TestIsomorphic)
#include "tst_isomorphic.moc"
