#include "graph/graph.h"
#include "graph/utils.h"
#include "hanglimit.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

// Many threads on many graphs at once: run under the sanitizers, this shows
// that the locks cover every shared cell and counter.
class TestGraphStress : public QObject
{
    Q_OBJECT
private slots:
    void sixteenEditorsAndSharedReaders();
    void graphsCopyingEachOther();
};

void TestGraphStress::sixteenEditorsAndSharedReaders()
{
    Graph shared("shared", false);
    shared.randomGraph(32);
    shared.best_backup();
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};

    std::vector<std::unique_ptr<QThread> > threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back(QThread::create([t, &shared] {
            qvn_srand(100 + t);
            Graph own(QStringLiteral("own%1").arg(t), false);
            for (int round = 0; round < 300; ++round) {
                own.randomGraph(8 + (round % 25));
                own.perturb(20);
                own.addEdge(round % 32, (round * 7) % 32);
                own.remNode(round % qMax(1, own.getNbNodes()));
                own.addNode();
                own.best_backup();
                own.copy(&shared);
                own.invert();
                own.invert();
                own.best_restore();
                if (own.getNbEdges() < 0)
                    qFatal("negative edge count");
            }
        }));
    }
    // One writer and two readers on the shared graph.
    threads.emplace_back(QThread::create([&shared, &stop] {
        qvn_srand(7);
        while (!stop.load()) {
            shared.perturb(3);
            shared.best_backup();
        }
    }));
    for (int r = 0; r < 2; ++r)
        threads.emplace_back(QThread::create([&shared, &stop, &reads] {
            while (!stop.load()) {
                const GraphSnapshot s = shared.snapshot();
                int c = 0;
                for (int i = 0; i < s.n; ++i)
                    for (int j = i + 1; j < s.n; ++j)
                        c += s.edge(i, j);
                c += shared.getNbEdges() + shared.bestEdge(0, 1) + shared.edge(3, 4);
                reads.fetch_add(c >= 0 ? 1 : 0);
            }
        }));
    for (auto &t : threads)
        t->start();
    for (int t = 0; t < 16; ++t)
        QVERIFY(threads[t]->wait(120000));
    // The readers start last and may not have run yet when the editors are
    // done (in a release build they take milliseconds): they read at least
    // once while the writer still writes.
    QTRY_VERIFY_WITH_TIMEOUT(reads.load() > 0, HangLimit::ms);
    stop = true;
    for (auto &t : threads)
        QVERIFY(t->wait(HangLimit::ms));
    QCOMPARE(shared.getNbNodes(), 32);
}

void TestGraphStress::graphsCopyingEachOther()
{
    // Copy reads its source under the source's lock only, so two graphs
    // copying each other cannot deadlock.
    Graph a("a", false), b("b", false);
    a.randomGraph(20);
    b.randomGraph(25);
    QThread *ta = QThread::create([&] {
        for (int i = 0; i < 20000; ++i)
            a.copy(&b);
    });
    QThread *tb = QThread::create([&] {
        for (int i = 0; i < 20000; ++i)
            b.copy(&a);
    });
    ta->start();
    tb->start();
    QVERIFY(ta->wait(HangLimit::ms));
    QVERIFY(tb->wait(HangLimit::ms));
    delete ta;
    delete tb;
    // Two copies can cross (each reads before the other writes), so the
    // orders may end swapped; each must still be one of the two originals.
    QVERIFY(a.getNbNodes() == 20 || a.getNbNodes() == 25);
    QVERIFY(b.getNbNodes() == 20 || b.getNbNodes() == 25);
}

QTEST_GUILESS_MAIN(TestGraphStress)
#include "tst_graphstress.moc"
