#include "common/allocationfault.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "optimizer/optimalsolutions.h"
#include "optimizer/optimizer.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "hanglimit.h"
#include "problemtexts.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {
// Code of a labelled graph under a relabelling of the tuple positions.
int relabel(int code, const int *perm, int size)
{
    static const int A[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    static const int B[10] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 4};
    int out = 0;
    const int pairs = size * (size - 1) / 2;
    for (int b = 0; b < pairs; ++b) {
        if (!(code & (1 << b)))
            continue;
        int x = perm[A[b]], y = perm[B[b]];
        if (x > y)
            std::swap(x, y);
        for (int c = 0; c < pairs; ++c)
            if (A[c] == x && B[c] == y)
                out |= 1 << c;
    }
    return out;
}

// Smallest code of the isomorphism class of a labelled graph on size vertices.
int classOf(int code, int size)
{
    int perm[5] = {0, 1, 2, 3, 4};
    int best = code;
    do {
        best = std::min(best, relabel(code, perm, size));
    } while (std::next_permutation(perm, perm + size));
    return best;
}

// A board graph and problem to build optimizers from, and one job set.
struct Fixture {
    Graph board{QStringLiteral("graph"), false};
    Problem boardProblem{&board, QStringLiteral("problem"), false};
    QMutex shared;
    OptimalSolutions jobSet;
    QString text;
    explicit Fixture(const QString &problemText) : text(problemText) { boardProblem.openString(problemText); }
    std::unique_ptr<Optimizer> optimizer(int order, QVector<double> factors, int maxTime = 0, int id = 0)
    {
        std::unique_ptr<Optimizer> opt(new Optimizer(&boardProblem, &board, id, &shared));
        opt->init(order, maxTime, &jobSet, factors, 0, {}, text);
        opt->setSeed(12345);
        return opt;
    }
};

int edgesOf(const QString &graphString)
{
    return graphString.count(QLatin1Char('1'));
}
} // namespace

// The search tests need the invariants their problems name; until the
// catalogue holds them the problem has no objective and the test is skipped.
#define REQUIRE_OBJECTIVE(fixture)                                                                                    \
    do {                                                                                                               \
        if (!(fixture).boardProblem.needOptimization())                                                                \
            QSKIP("the problem's invariants are not in the catalogue");                                               \
    } while (false)

class TestOptimizer : public QObject
{
    Q_OBJECT
private slots:
    void canonicalCodesCoverEveryClass_data();
    void canonicalCodesCoverEveryClass();
    void signaturesFollowTheBitTable_data();
    void signaturesFollowTheBitTable();
    void rewiringSetsExactlyTheCode();
    void shakingStrengths();
    void seedsDifferByIndexAndJob();

    void statisticsAfterRefusedMoves();
    void statisticsAfterAcceptedMoves();
    void filterTriesHalfTheTargetsAtTheMean();
    void pairMoves_data();
    void pairMoves();
    void tupleLargerThanOrder();
    void stopPreventsMoves();

    void runWithoutInitDoesNothing();
    void terminateAndTimerWhileIdle();
    void searchFindsCompleteGraph();
    void evaluationLimitEndsTheJob();
    void startGraphsOfOtherOrdersAreSkipped();
    void startRandomSeedsTheSetOnce();
    void backupLineAndPublication();
    void terminateClosesTheSharedJobSet();
    void haltWhileTheJobSetIsHeld();
    void shakingEscapesALocalOptimum();
    void outOfMemoryEndsTheJob_data();
    void outOfMemoryEndsTheJob();
};

void TestOptimizer::canonicalCodesCoverEveryClass_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("classes");
    QTest::newRow("3 vertices") << 3 << 4;
    QTest::newRow("4 vertices") << 4 << 11;
    QTest::newRow("5 vertices") << 5 << 34;
}

// Every isomorphism class has a canonical code, and for 5 vertices exactly one.
void TestOptimizer::canonicalCodesCoverEveryClass()
{
    QFETCH(int, size);
    QFETCH(int, classes);
    Optimizer opt(nullptr, nullptr, 0, nullptr);
    const int codes = 1 << (size * (size - 1) / 2);
    std::set<int> all, covered;
    int canonical = 0;
    std::set<int> indexes;
    for (int c = 0; c < codes; ++c) {
        const int cls = classOf(c, size);
        all.insert(cls);
        bool isCanonical = false;
        if (size == 3)
            isCanonical = opt.isCanonicalTri(c);
        else if (size == 4)
            isCanonical = opt.isCanonicalQuad(c);
        else if (Optimizer::canonicalQuint(c) >= 0) {
            isCanonical = true;
            indexes.insert(Optimizer::canonicalQuint(c));
            QVERIFY2(!covered.count(cls), qPrintable(QString("two 5-vertex codes for class of %1").arg(c)));
        }
        if (isCanonical) {
            ++canonical;
            covered.insert(cls);
        }
    }
    QCOMPARE(int(all.size()), classes);
    QCOMPARE(covered, all);
    if (size == 5) {
        QCOMPARE(canonical, 34);
        QCOMPARE(int(indexes.size()), 34);
        QCOMPARE(Optimizer::canonicalQuint(1024), -1);
        QCOMPARE(Optimizer::canonicalQuint(-1), -1);
    }
    if (size == 4)
        QCOMPARE(canonical, 12);
}

void TestOptimizer::signaturesFollowTheBitTable_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QVector<int> >("tuple");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("canonical");
    // One edge 1-2 of the path 0-1-2: positions 1 and 2 give code 4, not a start.
    QTest::newRow("edge at positions 1-2") << "3 001" << QVector<int>{0, 1, 2} << 4 << false;
    QTest::newRow("edge at positions 0-1") << "3 001" << QVector<int>{1, 2, 0} << 1 << true;
    QTest::newRow("triangle") << "3 111" << QVector<int>{2, 0, 1} << 7 << true;
    // Path 0-1-2-3 read as (1, 2, 0, 3): pairs 0-1, 0-2, 1-3 give 19.
    QTest::newRow("P4 as 19") << "4 101001" << QVector<int>{1, 2, 0, 3} << 19 << true;
    QTest::newRow("P4 as 41") << "4 101001" << QVector<int>{1, 0, 3, 2} << 41 << true;
    // Paw: triangle 0-1-2 with 3 pendant at 0.
    QTest::newRow("paw") << "4 111100" << QVector<int>{0, 1, 2, 3} << 15 << true;
    QTest::newRow("paw other labelling") << "4 111100" << QVector<int>{3, 0, 1, 2} << 53 << false;
    QTest::newRow("K5") << "5 1111111111" << QVector<int>{4, 3, 2, 1, 0} << 1023 << true;
    QTest::newRow("star centre last") << "5 0000000000" << QVector<int>{0, 1, 2, 3, 4} << 0 << true;
}

void TestOptimizer::signaturesFollowTheBitTable()
{
    QFETCH(QString, graph);
    QFETCH(QVector<int>, tuple);
    QFETCH(int, code);
    QFETCH(bool, canonical);
    Optimizer opt(nullptr, nullptr, 0, nullptr);
    opt.getGraph()->loadCurrentGraph(graph);
    const int *t = tuple.constData();
    if (tuple.size() == 3) {
        QCOMPARE(opt.triSignature(t), code);
        QCOMPARE(opt.isCanonicalTri(code), canonical);
    } else if (tuple.size() == 4) {
        QCOMPARE(opt.quadSignature(t), code);
        QCOMPARE(opt.isCanonicalQuad(code), canonical);
    } else {
        QCOMPARE(opt.quintSignature(t), code);
        QCOMPARE(Optimizer::canonicalQuint(code) >= 0, canonical);
    }
}

// Rewiring a tuple touches only its own pairs and reads back as the code.
void TestOptimizer::rewiringSetsExactlyTheCode()
{
    Optimizer opt(nullptr, nullptr, 0, nullptr);
    Graph *g = opt.getGraph();
    const int t[5] = {6, 2, 4, 0, 5};
    for (int code = 0; code < 1024; code += 37) {
        g->loadCurrentGraph("7 111111111111111111111");
        opt.setQuintGraph(t, code);
        QCOMPARE(opt.quintSignature(t), code);
        QVERIFY(g->edge(1, 3));
        QVERIFY(g->edge(1, 6));
        opt.setQuadGraph(t, code & 63);
        QCOMPARE(opt.quadSignature(t), code & 63);
        opt.setTriGraph(t, code & 7);
        QCOMPARE(opt.triSignature(t), code & 7);
    }
}

void TestOptimizer::shakingStrengths()
{
    QVector<int> seen;
    int k = 3;
    for (int i = 0; i < 6; ++i) {
        k = Optimizer::nextShakingStrength(k);
        seen << k;
    }
    QCOMPARE(seen, QVector<int>({8, 13, 18, 3, 8, 13}));
    // After an improvement the loop restarts from 3, so the next strength is 8.
    QCOMPARE(Optimizer::nextShakingStrength(3), 8);
}

void TestOptimizer::seedsDifferByIndexAndJob()
{
    const quint64 a = Optimizer::jobSeed(7, 0, 0);
    QCOMPARE(Optimizer::jobSeed(7, 0, 0), a);
    QVERIFY(Optimizer::jobSeed(7, 1, 0) != a);
    QVERIFY(Optimizer::jobSeed(7, 0, 1) != a);
    QVERIFY(Optimizer::jobSeed(8, 0, 0) != a);
    QVERIFY(Optimizer::jobSeed(7, 1, 0) != Optimizer::jobSeed(7, 0, 1));
}

// K3 under "maximise the size": every target loses edges and is refused.
void TestOptimizer::statisticsAfterRefusedMoves()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(3, {-1.0});
    opt->slot_exhaustive(true);
    opt->slot_early_exit(false);
    opt->slot_set_agressivity(3);
    opt->getGraph()->loadCurrentGraph("3 111");
    QVERIFY(!opt->localSearch());
    // Three tuples, seven refused targets each.
    for (int t = 0; t < 7; ++t)
        QVERIFY(qAbs(opt->stotriCell(7, t) + 0.03) < 1e-12);
    QCOMPARE(opt->stotriCell(7, 7), 0.0);
    QVERIFY(qAbs(opt->meanStotri() + 21 * 0.01 / 64) < 1e-12);
    QCOMPARE(opt->getGraph()->currentGraphData(), QString("3 111"));
    QCOMPARE(opt->getProblem()->nbEvals() >= 22, true);
}

// E3 under "maximise the size": 0 -> 1 -> 3 -> 7 accepted, the rest refused.
void TestOptimizer::statisticsAfterAcceptedMoves()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(3, {-1.0});
    opt->slot_exhaustive(true);
    opt->slot_early_exit(false);
    opt->slot_set_agressivity(3);
    opt->getGraph()->loadCurrentGraph("3 000");
    QVERIFY(opt->localSearch());
    auto near = [](double a, double b) { return qAbs(a - b) < 1e-12; };
    QVERIFY(near(opt->stotriCell(0, 1), 1.0));
    QVERIFY(near(opt->stotriCell(1, 2), -0.01));
    QVERIFY(near(opt->stotriCell(1, 3), 1.0));
    QVERIFY(near(opt->stotriCell(3, 4), -0.01));
    QVERIFY(near(opt->stotriCell(3, 5), -0.01));
    QVERIFY(near(opt->stotriCell(3, 6), -0.01));
    QVERIFY(near(opt->stotriCell(3, 7), 1.0));
    // Two more tuples in the first pass and three in the second, all on K3.
    for (int t = 0; t < 7; ++t)
        QVERIFY(near(opt->stotriCell(7, t), -0.05));
    QVERIFY(near(opt->meanStotri(), (3.0 - 0.04 - 0.35) / 64));
    QCOMPARE(opt->getGraph()->currentGraphData(), QString("3 111"));
    QCOMPARE(edgesOf(f.jobSet.lastSolution()->getGraph()), 3);
    // An accepted 5-vertex move grows its cell by exp(-mean), refusals shrink it.
    Fixture g(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(g);
    auto quint = g.optimizer(5, {-1.0});
    quint->slot_exhaustive(true);
    quint->slot_set_agressivity(5);
    quint->getGraph()->loadCurrentGraph("5 0000000000");
    QVERIFY(quint->localSearch());
    // Early exit: code 0 (class 0) moves to 1, the first target, and stops.
    QVERIFY(near(quint->stoquintCell(0, 1), 1.0));
    QVERIFY(near(quint->meanStoquint(), 1.0 / 34816));
}

void TestOptimizer::filterTriesHalfTheTargetsAtTheMean()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(3, {-1.0});
    opt->slot_early_exit(false);
    opt->slot_set_agressivity(3);
    qvn_srand(99);
    int tried = 0;
    for (int run = 0; run < 40; ++run) {
        opt->clear_stotri_matrix();
        opt->getProblem()->resetNbEvals();
        opt->getGraph()->loadCurrentGraph("3 111");
        opt->localSearch();
        tried += opt->getProblem()->nbEvals() - 1;
    }
    // 40 calls of 21 possible targets; about one half is tried.
    QVERIFY2(tried > 330 && tried < 510, qPrintable(QString::number(tried)));
}

void TestOptimizer::pairMoves_data()
{
    QTest::addColumn<bool>("earlyExit");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("evaluations");
    // Every backup to the board also counts one evaluation of the copy.
    QTest::newRow("early exit") << true << "" << 4;
    QTest::newRow("whole passes") << false << "4 111111" << 20;
}

// Agressivity 2, maximise the size: additions stay, removals are undone.
void TestOptimizer::pairMoves()
{
    QFETCH(bool, earlyExit);
    QFETCH(QString, end);
    QFETCH(int, evaluations);
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(4, {-1.0});
    opt->slot_set_agressivity(2);
    opt->slot_early_exit(earlyExit);
    opt->getGraph()->loadCurrentGraph("4 000000");
    QVERIFY(opt->localSearch());
    const QString g = opt->getGraph()->currentGraphData();
    if (end.isEmpty())
        QCOMPARE(edgesOf(g), 1);
    else
        QCOMPARE(g, end);
    QCOMPARE(opt->getProblem()->nbEvals(), evaluations);
    QCOMPARE(f.jobSet.lastSolution()->getGraph(), g);
}

void TestOptimizer::tupleLargerThanOrder()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(2, {-1.0});
    opt->slot_set_agressivity(3);
    opt->getGraph()->loadCurrentGraph("2 0");
    QVERIFY(!opt->localSearch());
    // The start graph's evaluation and the backup of its acceptance.
    QCOMPARE(opt->getProblem()->nbEvals(), 2);
    QCOMPARE(f.jobSet.size(), 1);
    QCOMPARE(opt->getLocal()->size(), 1);
}

void TestOptimizer::stopPreventsMoves()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(6, {-1.0});
    opt->getGraph()->loadCurrentGraph("6 000000000000000");
    opt->slot_terminate();
    QVERIFY(!opt->localSearch());
    QCOMPARE(opt->getProblem()->nbEvals(), 2);
}

void TestOptimizer::runWithoutInitDoesNothing()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    Optimizer opt(&f.boardProblem, &f.board, 3, &f.shared);
    QSignalSpy console(&opt, &Optimizer::signal_console);
    opt.start();
    QVERIFY(opt.join(HangLimit::ms));
    QCoreApplication::processEvents();
    QCOMPARE(console.count(), 0);
    QCOMPARE(opt.getProblem()->nbEvals(), 0);
}

void TestOptimizer::terminateAndTimerWhileIdle()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(5, {-1.0}, 1);
    QTest::qWait(5);
    opt->slot_terminate();
    QVERIFY(opt->isStopped());
    QVERIFY(!f.jobSet.isClosed());
    opt->slot_timer();
    QVERIFY(!f.jobSet.isClosed());
    // The page gives seconds; the optimizer holds milliseconds, 0 for none.
    opt->slot_set_max_time(600000);
    QCOMPARE(opt->getMaxTime(), 600000);
}

void TestOptimizer::searchFindsCompleteGraph()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(8, {-1.0});
    QSignalSpy done(opt.get(), &QThread::finished);
    opt->start();
    QTRY_VERIFY_WITH_TIMEOUT(f.jobSet.size() > 0 && edgesOf(f.jobSet.lastSolution()->getGraph()) == 28, HangLimit::ms);
    QVERIFY(!opt->isStopped());
    opt->slot_terminate();
    QVERIFY(opt->join(HangLimit::ms));
    QVERIFY(f.jobSet.isClosed());
    QCOMPARE(f.jobSet.size(), 1);
}

void TestOptimizer::evaluationLimitEndsTheJob()
{
    Fixture f(ProblemTexts::single("SIZE", "min"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(12, {1.0});
    opt->slot_set_max_evals(500);
    opt->start();
    QVERIFY(opt->join(HangLimit::ms));
    const int evals = opt->getProblem()->nbEvals();
    QVERIFY2(evals >= 500 && evals <= 503, qPrintable(QString::number(evals)));
}

void TestOptimizer::startGraphsOfOtherOrdersAreSkipped()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    std::unique_ptr<Optimizer> opt(new Optimizer(&f.boardProblem, &f.board, 0, &f.shared));
    // A complete start graph of the job's order is kept; the others are never read.
    const QStringList start{"3 111", "4 1111111", "x", "4 111111", "5 1111111111"};
    opt->init(4, 0, &f.jobSet, {-1.0}, 0, start, f.text);
    opt->slot_set_max_evals(3);
    opt->start();
    QVERIFY(opt->join(HangLimit::ms));
    QCOMPARE(f.jobSet.graphs(), QVector<QString>({"4 111111"}));
}

// The first optimizer of a job clears the set once and seeds it; a second
// optimizer of the same job only adds to it.
void TestOptimizer::startRandomSeedsTheSetOnce()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    // Seeded: a search for the most edges may reach K6 itself, which would
    // look like the start graph offered again.
    Optimizer a(&f.boardProblem, &f.board, 0, &f.shared);
    a.setSeed(21);
    a.slot_set_start_random(true);
    a.init(6, 0, &f.jobSet, {-1.0}, 0, {"6 111111111111111"}, f.text);
    a.slot_set_max_evals(101);
    a.start();
    QVERIFY(a.join(HangLimit::ms));
    // The start graph K6 was offered, then the set was cleared for 100 random graphs.
    QVERIFY(f.jobSet.size() > 0);
    QVERIFY(!f.jobSet.graphs().contains("6 111111111111111"));
    // The limit is met inside the backup of the last accepted graph.
    QCOMPARE(a.getProblem()->nbEvals(), 102);
    const QVector<QString> seeded = f.jobSet.graphs();
    f.jobSet.open();
    Optimizer b(&f.boardProblem, &f.board, 1, &f.shared);
    b.setSeed(22);
    b.slot_set_start_random(true);
    b.init(6, 0, &f.jobSet, {-1.0}, 0, {"6 111111111111111"}, f.text);
    b.slot_set_max_evals(100);
    b.start();
    QVERIFY(b.join(HangLimit::ms));
    // No start graph offer and no clearing: only random graphs were added.
    // (plus at most one evaluation inside the backup that met the limit).
    QVERIFY(b.getProblem()->nbEvals() == 100 || b.getProblem()->nbEvals() == 101);
    QVERIFY(!f.jobSet.graphs().contains("6 111111111111111"));
}

void TestOptimizer::backupLineAndPublication()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    auto opt = f.optimizer(4, {-1.0}, 600000);
    QSignalSpy console(opt.get(), &Optimizer::signal_console);
    QSignalSpy published(opt.get(), &Optimizer::signal_best_graph);
    opt->getGraph()->loadCurrentGraph("4 100000");
    Eval e;
    opt->getProblem()->eval(&e);
    QVERIFY(f.jobSet.addSolution(new Solution(&e, "4 100000")));
    opt->best_backup("Restart");
    QCOMPARE(published.count(), 1);
    QCOMPARE(published[0][0].toString(), QString("4 100000"));
    QCOMPARE(published[0][1].toString(), e.display());
    QCOMPARE(console.count(), 1);
    const QString line = console[0][0].toString();
    QRegularExpression shape("^Restart \\[0\\] : (.*)\\t time = [0-9.e+]+/600000 nb evals = \\d+ #sol = 1$");
    const QRegularExpressionMatch m = shape.match(line);
    QVERIFY2(m.hasMatch(), qPrintable(line));
    QCOMPARE(m.captured(1), e.display());
    QCOMPARE(console[0][2].toInt(), 0);
    QCOMPARE(console[0][1].toBool(), false);
    QCOMPARE(opt->getGraph()->getBestNbNodes(), 4);
    // The board itself is never written by the optimizer.
    QVERIFY(f.board.currentGraphData() != QString("4 100000") || f.board.getNbNodes() != 4);
}

void TestOptimizer::terminateClosesTheSharedJobSet()
{
    Fixture f(ProblemTexts::single("SIZE", "min"));
    REQUIRE_OBJECTIVE(f);
    auto a = f.optimizer(10, {1.0}, 0, 0);
    auto b = f.optimizer(10, {1.0}, 0, 1);
    a->start();
    b->start();
    QTRY_VERIFY_WITH_TIMEOUT(f.jobSet.size() > 0, HangLimit::ms);
    a->slot_terminate();
    QVERIFY(a->join(HangLimit::ms));
    QVERIFY(f.jobSet.isClosed());
    // The other optimizer of the job can no longer add to it and ends by itself.
    QVERIFY(b->join(HangLimit::ms));
    QVERIFY(b->isStopped());
}

// A start phase holds the job set's lock over all its start graphs; a halt
// (from the GUI thread) neither waits for it nor lets the phase take another.
void TestOptimizer::haltWhileTheJobSetIsHeld()
{
    Fixture f(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(f);
    std::unique_ptr<Optimizer> opt(new Optimizer(&f.boardProblem, &f.board, 0, &f.shared));
    QStringList start;
    for (int i = 0; i < 1000; ++i)
        start << QStringLiteral("6 111111111111111");
    opt->init(6, 0, &f.jobSet, {-1.0}, 0, start, f.text);
    std::mutex m;
    std::condition_variable changed;
    bool held = false;
    bool halted = false;
    bool gaveUp = false;
    std::thread holder([&] {
        f.jobSet.lock();
        std::unique_lock<std::mutex> locker(m);
        held = true;
        changed.notify_all();
        gaveUp = !changed.wait_for(locker, std::chrono::milliseconds(HangLimit::ms), [&] { return halted; });
        f.jobSet.unlock();
    });
    {
        std::unique_lock<std::mutex> locker(m);
        changed.wait(locker, [&] { return held; });
    }
    opt->start();
    opt->slot_terminate();
    {
        std::lock_guard<std::mutex> locker(m);
        halted = true;
        changed.notify_all();
    }
    holder.join();
    QVERIFY2(!gaveUp, "the halt waited for the job set's lock");
    QVERIFY(opt->join(HangLimit::ms));
    QCOMPARE(opt->getProblem()->nbEvals(), 0);
    QVERIFY(!f.jobSet.startTaken());
}

// K3,5 is a local optimum of the 4-vertex moves for the size of triangle-free
// graphs of order 8: reaching K4,4 changes 7 pairs at one vertex, and every
// shaken graph has at most 15 edges. Only a descent from the shaken graphs
// gets there.
void TestOptimizer::shakingEscapesALocalOptimum()
{
    Fixture f(QStringLiteral("TRIANGLES\t\t0\t0\t0\t0\t40\t40\tNULL\tNULL\tNULL\tNULL<NEW>SIZE\t\t0\t0\t0\t0\t40\t120\tNULL\tNULL\tNULL\tNULL<NEW>CONSTANT\t\t0\t0\t0\t0\t40\t200\tNULL\tNULL\tNULL\tNULL\t1\t1\t0<NEW>==\t\t0\t0\t0\t0\t220\t120\t0\t2\tNULL\tNULL<NEW>Z\t\t0\t0\t0\t0\t220\t40\t1\tNULL\tNULL\tNULL\tmax<NEW>DESC\tMaximum size of triangle-free graphs\t"));
    REQUIRE_OBJECTIVE(f);
    Graph k35(QStringLiteral("k35"), false);
    QVERIFY(k35.loadCurrentGraph(QStringLiteral("8 ") + QString(28, '0')));
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 8; ++j)
            k35.addEdge(i, j);
    std::unique_ptr<Optimizer> opt(new Optimizer(&f.boardProblem, &f.board, 0, &f.shared));
    opt->init(8, 0, &f.jobSet, {-1.0}, 0, {k35.currentGraphData()}, f.text);
    opt->setSeed(12345);
    opt->slot_set_max_evals(400000);
    opt->start();
    auto bestEdges = [&] {
        const QVector<QString> graphs = f.jobSet.graphs();
        return graphs.isEmpty() ? 0 : edgesOf(graphs.last());
    };
    QTRY_VERIFY_WITH_TIMEOUT(bestEdges() == 16 || opt->hasEnded(), HangLimit::ms);
    opt->slot_terminate();
    QVERIFY(opt->join(HangLimit::ms));
    QCOMPARE(bestEdges(), 16);
}

QTEST_GUILESS_MAIN(TestOptimizer)
// Memory that runs out in a search thread (at its n-th kept graph) ends the
// job on all its threads, not the program: the job set is closed, marked
// and keeps what it held; no lock is left held, and the optimizer runs its
// next job.
void TestOptimizer::outOfMemoryEndsTheJob_data()
{
    QTest::addColumn<int>("failAt");
    // The first start graph, under the set's lock; then the search's own.
    QTest::newRow("first start graph") << 1;
    QTest::newRow("second start graph") << 2;
    QTest::newRow("in the local search") << 150;
}

void TestOptimizer::outOfMemoryEndsTheJob()
{
    QFETCH(int, failAt);
    Fixture f(ProblemTexts::single("SIZE", "min"));
    REQUIRE_OBJECTIVE(f);
    const QStringList start{"6 000000000000001", "6 000000000000011", "6 000000000000111"};
    std::unique_ptr<Optimizer> a(new Optimizer(&f.boardProblem, &f.board, 0, &f.shared));
    a->init(6, 0, &f.jobSet, {1.0}, 0, start, f.text);
    a->setSeed(7);
    AllocationFault::failAt(failAt);
    a->start();
    QVERIFY(a->join(HangLimit::ms));
    AllocationFault::failAt(0);
    QVERIFY(a->isStopped());
    QVERIFY(f.jobSet.ranOutOfMemory());
    QVERIFY(f.jobSet.isClosed());
    const QVector<QString> kept = f.jobSet.graphs();
    // Each graph kept before is still there: the first offer is always taken.
    QCOMPARE(kept.isEmpty(), failAt == 1);
    for (const QString &g : kept)
        QCOMPARE(g.left(2), QString("6 "));

    // Another thread of the job takes the set's lock, and stops at once.
    auto b = f.optimizer(6, {1.0}, 0, 1);
    b->start();
    QVERIFY(b->join(HangLimit::ms));
    QCOMPARE(f.jobSet.graphs(), kept);

    // The next job of the same optimizer runs as any: its pair moves empty
    // the graph.
    OptimalSolutions next;
    a->init(6, 0, &next, {1.0}, 1, start, f.text);
    a->slot_set_agressivity(2);
    a->slot_set_max_evals(300);
    a->start();
    QVERIFY(a->join(HangLimit::ms));
    QVERIFY(!next.ranOutOfMemory());
    QCOMPARE(next.graphs(), QVector<QString>({"6 000000000000000"}));
}

#include "tst_optimizer.moc"
