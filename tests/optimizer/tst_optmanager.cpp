#include "analysis/dataloader.h"
#include "common/allocationfault.h"
#include "graph/graph.h"
#include "optimizer/optimalsolutions.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "childreport.h"
#include "hanglimit.h"
#include "processusers.h"
#include "problemtexts.h"
#include "threadrefusal.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using Factors = QVector<QVector<double> >;
Q_DECLARE_METATYPE(Factors)

namespace {
// A board graph and problem with a loader list and a job manager on them.
struct Fixture {
    Graph board{QStringLiteral("graph"), false};
    Problem boardProblem{&board, QStringLiteral("problem"), false};
    DataLoader loader{nullptr, nullptr, nullptr};
    std::unique_ptr<OPTManager> manager;
    explicit Fixture(const QString &text)
    {
        boardProblem.openString(text);
        manager.reset(new OPTManager(&boardProblem, &board, nullptr, nullptr, &loader));
        manager->setSeed(4242);
    }
    bool runToEnd(int timeoutMs = 60000)
    {
        QSignalSpy finished(manager.get(), &QThread::finished);
        manager->slot_startVNS();
        return manager->join(timeoutMs) && (QCoreApplication::processEvents(), true);
    }
};

QString untouchedLine()
{
    return QStringLiteral("The tables and the graphs a search starts from are as they were.");
}

QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args[0].toString();
    return out;
}
} // namespace

// The search tests need the invariants their problems name; until the
// catalogue holds them the problem has no objective and the test is skipped.
#define REQUIRE_OBJECTIVE(fixture)                                                                                    \
    do {                                                                                                               \
        if (!(fixture).boardProblem.needOptimization())                                                                \
            QSKIP("the problem's invariants are not in the catalogue");                                               \
    } while (false)

class TestOPTManager : public QObject
{
    Q_OBJECT
private slots:
    void jobs_data();
    void jobs();
    void settingSlots();
    void ordersOutsideTheModelAreRefused();
    void idleMonitorsAndRelays();
    void groupsOfThreadsPerJob();
    void resultsWaitForTheAddButton();
    void haltDuringTheFirstJob();
    void haltAtRandomMomentsNeverHangs();
    void boardShowsTheNewestBest();
    void publicationOfAnotherOrderIsLaidOut();
    void sixteenThreads();
    void jobsWithoutThreads_data();
    void jobsWithoutThreads();
    void startGraphsNotSeenAreKept();
    void searchUnderAProcessLimit();
    void memoryRunsOut_data();
    void memoryRunsOut();
};

void TestOPTManager::jobs_data()
{
    QTest::addColumn<QVector<int> >("pattern");
    QTest::addColumn<int>("p1min");
    QTest::addColumn<int>("p1max");
    QTest::addColumn<QVector<int> >("orders");
    QTest::addColumn<Factors>("factors");
    QTest::newRow("minimise, 10 to 12") << QVector<int>{1} << 10 << 12 << QVector<int>{10, 11, 12}
                                        << Factors{{1.0}, {1.0}, {1.0}};
    QTest::newRow("maximise and both, 7") << QVector<int>{-1, 0} << 7 << 7 << QVector<int>{7, 7}
                                          << Factors{{-1.0, -1.0}, {-1.0, 1.0}};
    QTest::newRow("minimise and both") << QVector<int>{1, 0} << 3 << 3 << QVector<int>{3, 3}
                                       << Factors{{1.0, -1.0}, {1.0, 1.0}};
    QTest::newRow("both and both, 5 to 6")
        << QVector<int>{0, 0} << 5 << 6 << QVector<int>{5, 5, 5, 5, 6, 6, 6, 6}
        << Factors{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    QTest::newRow("no objective") << QVector<int>{} << 5 << 8 << QVector<int>{} << Factors{};
    QTest::newRow("min above max") << QVector<int>{1} << 9 << 8 << QVector<int>{} << Factors{};
}

void TestOPTManager::jobs()
{
    QFETCH(QVector<int>, pattern);
    QFETCH(int, p1min);
    QFETCH(int, p1max);
    QFETCH(QVector<int>, orders);
    QFETCH(Factors, factors);
    QVector<int> o;
    Factors f;
    OPTManager::buildJobs(pattern, p1min, p1max, o, f);
    QCOMPARE(o, orders);
    QCOMPARE(f, factors);
}

void TestOPTManager::settingSlots()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    QVERIFY(m.getNbThreads() >= 1 && m.getNbThreads() <= 16);
    m.slot_set_nb_threads(4);
    m.slot_set_nb_threads_per_job(5);
    QCOMPARE(m.getThreadsPerJob(), 1);
    m.slot_set_nb_threads_per_job(3);
    QCOMPARE(m.getThreadsPerJob(), 3);
    // A lower thread count leaves the per-job count until it is set again.
    m.slot_set_nb_threads(2);
    QCOMPARE(m.getThreadsPerJob(), 3);
    m.slot_set_nb_threads_per_job(7);
    QCOMPARE(m.getThreadsPerJob(), 2);
    m.slot_set_nb_threads(0);
    QCOMPARE(m.getNbThreads(), 1);
    m.slot_set_nb_threads(40);
    QCOMPARE(m.getNbThreads(), 16);
    m.slot_set_max_time(600);
    QCOMPARE(m.getMaxTime(), 600000);
    m.slot_set_max_time(0);
    QCOMPARE(m.getMaxTime(), 0);
    // Settings reach all 16 optimizers.
    m.slot_set_agressivity(3);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(m.getVns(i)->getAgressivity(), 3);
    QVERIFY(m.getVns(-1) == nullptr);
    QVERIFY(m.getVns(16) == nullptr);
    QSignalSpy enable(&m, &OPTManager::signal_enable_add_graphs);
    m.slot_auto_add_graphs(false);
    QCOMPARE(enable.count(), 1);
    QCOMPARE(enable[0][0].toBool(), false);
}

void TestOPTManager::ordersOutsideTheModelAreRefused()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    QSignalSpy console(fx.manager.get(), qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    QSignalSpy starts(fx.manager.get(), &OPTManager::signal_nb_jobs);
    for (const auto &range : {qMakePair(1, 5), qMakePair(30, 33), qMakePair(10, 1000)}) {
        fx.manager->slot_set_p1min(range.first);
        fx.manager->slot_set_p1max(range.second);
        fx.manager->slot_startVNS();
        QVERIFY(!fx.manager->isRunning());
    }
    QCOMPARE(starts.count(), 0);
    QCOMPARE(console.count(), 3);
    QVERIFY(console[0][0].toString().contains("32"));
}

void TestOPTManager::idleMonitorsAndRelays()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    QSignalSpy stats(fx.manager.get(), &OPTManager::signal_opt_stats);
    // A tick of the monitor's one-second timer, however late a loaded machine
    // runs it; the limit only ends a run that hangs.
    QTRY_VERIFY_WITH_TIMEOUT(stats.count() >= 16, HangLimit::ms);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(stats[i], QList<QVariant>({i, -1}));
    QSignalSpy relayed(fx.manager.get(), qOverload<QString, bool, int, QColor, int>(&OPTManager::signal_console));
    fx.manager->getVns(5)->slot_set_start_random(true);
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed[0][0].toString(), QString("start random = 1"));
    QCOMPARE(relayed[0][4].toInt(), 5);
}

// 4 threads, 2 per job, 3 jobs: two jobs at a time, each on two optimizers
// started together, and every job's graphs reach the loader list.
void TestOPTManager::groupsOfThreadsPerJob()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(4);
    m.slot_set_nb_threads_per_job(2);
    m.slot_set_p1min(6);
    m.slot_set_p1max(8);
    // An evaluation limit rather than a time limit: a slow machine still
    // reaches every complete graph.
    m.slot_set_max_time(0);
    m.slot_set_max_evals(20000);
    fx.loader.addGraph("7 000000000000000000000");
    QVector<QPair<int, int> > starts;
    int mostJobs = 0;
    bool shared = true;
    connect(&m, &OPTManager::signal_start_job_on_process, &m, [&](int job, int thread) {
        starts.append(qMakePair(job, thread));
        QSet<int> running;
        for (int i = 0; i < 16; ++i)
            if (m.getVns(i)->isRunning() && !m.getVns(i)->getBest()->isClosed())
                running.insert(m.getVns(i)->currentJob());
        running.insert(job);
        mostJobs = qMax(mostJobs, running.size());
        shared = shared && m.getVns(thread)->getBest() == m.jobSet(job);
    }, Qt::DirectConnection);
    QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    QSignalSpy complete(&m, &OPTManager::signal_optimization_complete);
    QSignalSpy cleared(&m, &OPTManager::signal_clear_database);
    QVERIFY(fx.runToEnd());
    QCOMPARE(m.nbJobs(), 3);
    QCOMPARE(starts.size(), 6);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(starts[2 * k].first, k);
        QCOMPARE(starts[2 * k + 1].first, k);
        QVERIFY(starts[2 * k].second < 4 && starts[2 * k + 1].second < 4);
    }
    QVERIFY(mostJobs <= 2);
    QVERIFY(shared);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(complete.count(), 1);
    // Every job found its complete graph; the list holds the job sets in job order.
    QVector<QString> expected;
    for (int k = 0; k < 3; ++k)
        expected += m.jobSet(k)->graphs();
    QCOMPARE(fx.loader.getGraphs(), expected);
    QVERIFY(expected.contains(QString("6 ") + QString(15, '1')));
    QVERIFY(expected.contains(QString("7 ") + QString(21, '1')));
    QVERIFY(expected.contains(QString("8 ") + QString(28, '1')));
    const QStringList lines = texts(console);
    QVERIFY(lines.contains("Starting job 1/3"));
    QVERIFY(lines.contains("Starting job 3/3"));
    // The end says in one line what the search did.
    const int end = lines.indexOf("Nb Sols = " + QString::number(expected.size()));
    QVERIFY(end > 0);
    QCOMPARE(lines.at(end - 1), QString("Search done: 3 jobs ran, %1 graphs found.").arg(expected.size()));
    // The graph table tells how many of them it took.
    QVERIFY(lines.filter("Graphs added").isEmpty());
    QVERIFY(lines.filter("graphs waiting").isEmpty());
}

void TestOPTManager::resultsWaitForTheAddButton()
{
    Fixture fx(ProblemTexts::single("SIZE", "min"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(2);
    m.slot_set_p1min(5);
    m.slot_set_p1max(5);
    m.slot_set_max_time(0);
    m.slot_set_max_evals(3000);
    m.slot_auto_add_graphs(false);
    QSignalSpy label(&m, &OPTManager::signal_nb_graphs);
    QSignalSpy enable(&m, &OPTManager::signal_enable_add_graphs);
    QSignalSpy ready(&m, &OPTManager::signal_graphs_ready);
    QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    QVERIFY(fx.runToEnd());
    QCOMPARE(fx.loader.size(), 1);
    const QStringList lines = texts(console);
    QCOMPARE(lines.filter("graphs").size(), 1);
    QCOMPARE(lines.last(), QString("1 graphs waiting: press Add graphs"));
    QCOMPARE(console.last().at(3).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(fx.loader.getGraphs().first(), QString("5 0000000000"));
    QCOMPARE(label.last()[0].toString(), QString("1 graphs waiting"));
    QCOMPARE(enable.last()[0].toBool(), true);
    QCOMPARE(ready.count(), 0);
    m.slot_add_graphs_analyst();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(label.last()[0].toString(), QString("0 graphs waiting"));
    QCOMPARE(enable.last()[0].toBool(), false);
}

void TestOPTManager::haltDuringTheFirstJob()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(1);
    m.slot_set_p1min(20);
    m.slot_set_p1max(25);
    m.slot_set_max_time(0);
    QSignalSpy started(&m, &OPTManager::signal_start_job_on_process);
    QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    m.slot_startVNS();
    QTRY_VERIFY_WITH_TIMEOUT(m.jobSet(0)->size() > 0, HangLimit::ms);
    m.slot_stopVNS();
    QVERIFY(m.join(HangLimit::ms));
    QCoreApplication::processEvents();
    QCOMPARE(started.count(), 1);
    QCOMPARE(fx.loader.getGraphs(), m.jobSet(0)->graphs());
    QVERIFY(fx.loader.size() > 0);
    const int found = fx.loader.size();
    QVERIFY(texts(console).contains(
        QString("Search halted: 1 of 6 jobs ran, %1.").arg(found == 1 ? QString("1 graph found") : QString("%1 graphs found").arg(found))));
    for (int i = 0; i < 16; ++i)
        QVERIFY(!m.getVns(i)->isRunning());
}

void TestOPTManager::haltAtRandomMomentsNeverHangs()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(4);
    m.slot_set_nb_threads_per_job(2);
    m.slot_set_p1min(8);
    m.slot_set_p1max(12);
    m.slot_set_max_time(0);
    QRandomGenerator rng(7);
    for (int round = 0; round < 200; ++round) {
        m.slot_startVNS();
        const int pause = rng.bounded(12);
        if (pause > 0)
            QThread::msleep(pause);
        m.slot_stopVNS();
        QVERIFY2(m.join(HangLimit::ms), qPrintable(QString("round %1 hangs").arg(round)));
        for (int i = 0; i < 16; ++i)
            QVERIFY(!m.getVns(i)->isRunning());
    }
}

void TestOPTManager::boardShowsTheNewestBest()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(2);
    m.slot_set_p1min(7);
    m.slot_set_p1max(7);
    // An evaluation limit rather than a time limit: however slow the machine,
    // the search reaches the complete graph before it ends.
    m.slot_set_max_time(0);
    m.slot_set_max_evals(20000);
    QVERIFY(fx.runToEnd());
    QTRY_COMPARE_WITH_TIMEOUT(fx.board.graphData(), QString("7 ") + QString(21, '1'), HangLimit::ms);
    QCOMPARE(fx.board.currentGraphData(), QString("7 ") + QString(21, '1'));
}

// A published graph of another order shows every vertex apart; one of the
// same order keeps the positions the user gave.
void TestOPTManager::publicationOfAnotherOrderIsLaidOut()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    OPTManager &m = *fx.manager;
    fx.board.slot_scale_graph(300, false);
    fx.board.loadCurrentGraph(QStringLiteral("3 111"));
    for (int i = 0; i < 32; ++i)
        fx.board.setNodePosition(i, 5.0, 5.0);
    m.slot_best_graph(QStringLiteral("12 ") + QString(66, '1'), QString(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(fx.board.getNbNodes(), 12, HangLimit::ms);
    double closest = 1e300;
    for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j)
            closest = qMin(closest, std::hypot(fx.board.node(i).x - fx.board.node(j).x,
                                               fx.board.node(i).y - fx.board.node(j).y));
    QVERIFY2(closest > 2 * 20.0, qPrintable(QString::number(closest)));

    fx.board.setNodePosition(0, 7.0, 9.0);
    m.slot_best_graph(QStringLiteral("12 ") + QString(65, '1') + QStringLiteral("0"), QString(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(fx.board.getNbEdges(), 65, HangLimit::ms);
    QCOMPARE(fx.board.node(0).x, 7.0);
    QCOMPARE(fx.board.node(0).y, 9.0);
}

// Every optimizer busy: four jobs of four threads each, halted while they run.
void TestOPTManager::sixteenThreads()
{
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(16);
    m.slot_set_nb_threads_per_job(4);
    m.slot_set_p1min(9);
    m.slot_set_p1max(12);
    m.slot_set_max_time(0);
    // Counted in the manager's thread while this one polls: no signal spy.
    std::atomic<int> started{0};
    connect(&m, &OPTManager::signal_start_job_on_process, &m, [&] { ++started; }, Qt::DirectConnection);
    m.slot_startVNS();
    QTRY_COMPARE_WITH_TIMEOUT(started.load(), 16, HangLimit::ms);
    QTRY_VERIFY_WITH_TIMEOUT(m.jobSet(3)->size() > 0, HangLimit::ms);
    QTest::qWait(300);
    m.slot_stopVNS();
    QVERIFY(m.join(HangLimit::ms));
    QCoreApplication::processEvents();
    QVector<QString> expected;
    for (int k = 0; k < 4; ++k)
        expected += m.jobSet(k)->graphs();
    QCOMPARE(fx.loader.getGraphs(), expected);
}

namespace {
// When threads stop being made, in the course of a search; or a halt at
// the search's start, before any job is handed out.
enum Refused { BeforeRun, AtItsStart, AfterFirstJob, HaltAtStart };

// What the tables held before the search: two graphs of each order it
// searches (5 to 7) and one of an order it does not search.
const QStringList heldBefore = {"5 0000000000", "6 100000000000000", "7 000000000000000000000", "5 1000000000",
                                "8 0000000000000000000000000000", "6 000000000000000", "7 100000000000000000000"};

// Makes threads stop being made at the given point of the search.
void refuseAt(OPTManager &m, ThreadRefusal &refusal, Refused at)
{
    if (at == BeforeRun)
        refusal.engage();
    else if (at == HaltAtStart)
        QObject::connect(&m, &OPTManager::signal_optimization_starts, &m, [&m] { m.slot_stopVNS(); },
                         Qt::DirectConnection);
    else if (at == AtItsStart)
        QObject::connect(&m, &OPTManager::signal_optimization_starts, &m, [&refusal] { refusal.engage(); },
                         Qt::DirectConnection);
    else
        QObject::connect(&m, &OPTManager::signal_start_job_on_process, &m, [&refusal](int job) {
            if (job == 0)
                refusal.engage();
        }, Qt::DirectConnection);
}
} // namespace

void TestOPTManager::jobsWithoutThreads_data()
{
    QTest::addColumn<int>("refused");
    QTest::addColumn<bool>("lifted"); // threads are made again once a job waits
    QTest::addColumn<bool>("random"); // "Add graphs" ticked: the tables are never emptied
    QTest::addColumn<int>("ran");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QStringList>("kept"); // start graphs that go back with the graphs found
    const QString untouched = " The tables and the graphs a search starts from are as they were.";
    const QString none = "None of its 3 jobs ran. Jobs not run: order 5 (max); order 6 (max); order 7 (max)." + untouched;
    const QString two = "could not run 2 of its 3 jobs: a thread could not be made: not enough memory for its stack. "
                        "Jobs not run: order 6 (max); order 7 (max).";
    const QStringList unrun = {"6 100000000000000", "7 000000000000000000000", "6 000000000000000",
                               "7 100000000000000000000"};
    for (bool random : {false, true}) {
        const char *tick = random ? ", Add graphs ticked" : "";
        QTest::newRow(qPrintable(QString("no thread for the search%1").arg(tick)))
            << int(BeforeRun) << false << random << 0 << none << QStringList();
        QTest::newRow(qPrintable(QString("no thread for any job%1").arg(tick)))
            << int(AtItsStart) << false << random << 0 << none << QStringList();
        QTest::newRow(qPrintable(QString("halted before any job%1").arg(tick)))
            << int(HaltAtStart) << false << random << 0 << "" << QStringList();
        // The orders whose jobs did not run keep their graphs; the one no
        // job was for goes, as after a whole search.
        QTest::newRow(qPrintable(QString("none after the first job%1").arg(tick)))
            << int(AfterFirstJob) << false << random << 1
            << (random ? two
                       : two + " 4 of the graphs the search started from, of orders 6 and 7, were not searched and are "
                               "kept: they go back to the tables with the graphs found.")
            << (random ? QStringList() : unrun);
        // The job waits for the running one to end, and then runs.
        QTest::newRow(qPrintable(QString("a job waits for a running one%1").arg(tick)))
            << int(AfterFirstJob) << true << random << 3 << "" << QStringList();
    }
}

// A job whose thread cannot be made waits for a running job to end; jobs
// that cannot run at all are named, in the log and for a box, before the
// search is reported as ended. A search that runs no job leaves the tables
// and the list a search starts from as they were; one that runs some puts
// back, with the graphs found, those of the orders whose jobs did not run.
// The next search runs whole once threads can be made.
void TestOPTManager::jobsWithoutThreads()
{
    QFETCH(int, refused);
    QFETCH(bool, lifted);
    QFETCH(bool, random);
    QFETCH(int, ran);
    QFETCH(QString, told);
    QFETCH(QStringList, kept);
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(2);
    m.slot_set_p1min(5);
    m.slot_set_p1max(7);
    m.slot_set_max_time(0);
    m.slot_set_max_evals(3000);
    m.slot_set_start_random(random);
    for (const QString &g : heldBefore)
        fx.loader.addGraph(g);
    // In the order they come, from whichever thread sends them.
    QStringList events;
    connect(&m, &OPTManager::signal_jobs_not_run, &m, [&events](const QString &text) { events << text; },
            Qt::DirectConnection);
    connect(&m, &OPTManager::signal_optimization_complete, &m, [&events] { events << "complete"; },
            Qt::DirectConnection);
    QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    QSignalSpy cleared(&m, &OPTManager::signal_clear_database);
    QSignalSpy label(&m, &OPTManager::signal_nb_graphs);
    QSignalSpy ready(&m, &OPTManager::signal_graphs_ready);
    {
        ThreadRefusal refusal(false);
        refuseAt(m, refusal, Refused(refused));
        if (lifted)
            connect(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console), &m,
                    [&refusal](const QString &text) {
                        if (text == "Job 2/3 waits: a thread could not be made: not enough memory for its stack")
                            refusal.release();
                    },
                    Qt::DirectConnection);
        m.slot_startVNS();
        QVERIFY(m.join(HangLimit::ms));
    }
    QCoreApplication::processEvents();
    const QStringList lines = texts(console);
    if (told.isEmpty()) {
        QCOMPARE(events, QStringList("complete"));
    } else {
        QCOMPARE(events.size(), refused == BeforeRun ? 1 : 2);
        QVERIFY2(events.first().endsWith(told), qPrintable(events.first()));
        QVERIFY(lines.contains(events.first()));
    }
    // The end line counts the jobs that ran, not those that were meant to.
    if (refused != BeforeRun) {
        const QString end = refused == HaltAtStart ? QStringLiteral("Search halted: 0 of 3 jobs ran")
                            : ran == 3             ? QStringLiteral("Search done: 3 jobs ran")
                                                   : QStringLiteral("Search ended: %1 of 3 jobs ran").arg(ran);
        bool said = false;
        for (const QString &line : lines)
            said = said || line.startsWith(end);
        QVERIFY2(said, qPrintable(lines.join('\n')));
    }
    QVector<QString> found;
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(m.jobSet(k)->size() > 0, k < ran);
        found += m.jobSet(k)->graphs();
    }
    if (ran == 0) {
        // Nothing was emptied, put back or offered for "Add graphs".
        QCOMPARE(fx.loader.getGraphs(), QVector<QString>(heldBefore.begin(), heldBefore.end()));
        QCOMPARE(cleared.count(), 0);
        QCOMPARE(label.count(), 0);
        QCOMPARE(ready.count(), 0);
        if (refused == HaltAtStart)
            QVERIFY(lines.contains(untouchedLine()));
    } else {
        QCOMPARE(cleared.count(), random ? 0 : 1);
        QCOMPARE(fx.loader.getGraphs(), found + QVector<QString>(kept.begin(), kept.end()));
        QCOMPARE(label.last().at(0).toString(), QString("0 graphs waiting"));
        QCOMPARE(ready.count(), 1);
    }

    disconnect(&m, nullptr, &m, nullptr);
    events.clear();
    connect(&m, &OPTManager::signal_jobs_not_run, &m, [&events](const QString &text) { events << text; },
            Qt::DirectConnection);
    QVERIFY(fx.runToEnd());
    QVERIFY(events.isEmpty());
    for (int k = 0; k < 3; ++k)
        QVERIFY(m.jobSet(k)->size() > 0);
}

void TestOPTManager::memoryRunsOut_data()
{
    // -1: in the manager's own thread, as it collects the jobs' graphs.
    QTest::addColumn<int>("job");
    QTest::newRow("first job") << 0;
    QTest::newRow("second job") << 1;
    QTest::newRow("last job") << 2;
    QTest::newRow("collection of the graphs") << -1;
}

// Memory that runs out in a job's thread ends that job: the box names it and
// what it keeps, the end line does not count it, and its graphs go to the
// list with the others'. In the manager's own thread it ends the search with
// a box that says what the list holds. The program goes on either way, and
// the next search runs whole.
void TestOPTManager::memoryRunsOut()
{
    QFETCH(int, job);
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(1);
    m.slot_set_p1min(5);
    m.slot_set_p1max(7);
    m.slot_set_max_time(0);
    m.slot_set_max_evals(3000);
    QStringList events;
    connect(&m, &OPTManager::signal_jobs_failed, &m, [&events](const QString &text) { events << text; },
            Qt::DirectConnection);
    connect(&m, &OPTManager::signal_optimization_complete, &m, [&events] { events << "complete"; },
            Qt::DirectConnection);
    // Armed for the thread that takes the fault alone, before it reaches a
    // checkpoint: the job's thread as it starts (the job is set by then), or
    // the manager's once every job's thread has ended.
    QVector<QMetaObject::Connection> arming;
    for (int i = 0; i < 16; ++i) {
        Optimizer *opt = m.getVns(i);
        arming << connect(opt, &QThread::started, opt,
                [job, opt] {
                    if (opt->currentJob() == job)
                        AllocationFault::failHereAt(20);
                },
                Qt::DirectConnection);
    }
    connect(&m, &OPTManager::signal_please_wait, &m,
            [job](bool on) {
                if (on && job < 0)
                    AllocationFault::failHereAt(1);
            },
            Qt::DirectConnection);
    QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    m.slot_startVNS();
    QVERIFY(m.join(HangLimit::ms));
    QCoreApplication::processEvents();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.last(), QString("complete"));
    QVERIFY(texts(console).contains(events.first()));
    QVector<QString> found;
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(m.jobSet(k)->ranOutOfMemory(), k == job);
        QVERIFY(m.jobSet(k)->size() > 0);
        found += m.jobSet(k)->graphs();
    }
    if (job >= 0) {
        const int kept = m.jobSet(job)->size();
        const QString told = QStringLiteral("Memory ran out in 1 of the search's 3 jobs: order %1 (max). It ended "
                                            "there and keeps the %2 found until then, which count among the "
                                            "search's graphs.")
                                 .arg(5 + job)
                                 .arg(kept == 1 ? QStringLiteral("1 graph") : QStringLiteral("%1 graphs").arg(kept));
        QCOMPARE(events.first(), told);
        QVERIFY2(texts(console).contains(QStringLiteral("Search ended: 2 of 3 jobs ran, %1 graphs found.").arg(found.size())),
                 qPrintable(texts(console).join('\n')));
        QCOMPARE(fx.loader.getGraphs(), found);
    } else {
        QCOMPARE(events.first(), QStringLiteral("Memory ran out in the search's job manager and the search ended. Its "
                                                "jobs had found %1 graphs; the list of graphs waiting for the "
                                                "Explorer holds 0 (Add graphs).")
                                     .arg(found.size()));
        QCOMPARE(fx.loader.size(), 0);
    }

    disconnect(&m, nullptr, &m, nullptr);
    for (const QMetaObject::Connection &c : qAsConst(arming))
        disconnect(c);
    events.clear();
    connect(&m, &OPTManager::signal_jobs_failed, &m, [&events](const QString &text) { events << text; },
            Qt::DirectConnection);
    QVERIFY(fx.runToEnd());
    QVERIFY(events.isEmpty());
    for (int k = 0; k < 3; ++k)
        QVERIFY(!m.jobSet(k)->ranOutOfMemory());
}

// A job that reaches its evaluation limit before it has seen all the start
// graphs of its order leaves them to the tables: the graphs of that order
// come back with the graphs found (once each), those of an order searched
// whole do not, and the log says so; with "Auto add Graphs" unticked they
// wait for "Add graphs" with the graphs found.
void TestOPTManager::startGraphsNotSeenAreKept()
{
    for (bool autoAdd : {true, false}) {
        Fixture fx(ProblemTexts::single("SIZE", "max"));
        REQUIRE_OBJECTIVE(fx);
        OPTManager &m = *fx.manager;
        m.slot_set_nb_threads(2);
        m.slot_set_p1min(5);
        m.slot_set_p1max(6);
        m.slot_set_max_time(0);
        m.slot_set_max_evals(10);
        m.slot_auto_add_graphs(autoAdd);
        // 30 graphs of order 5, each with its own edges; 3 of order 6.
        QVector<QString> fives;
        for (int i = 1; i <= 30; ++i) {
            QString bits;
            for (int b = 0; b < 10; ++b)
                bits += (i >> b) & 1 ? '1' : '0';
            fives.append("5 " + bits);
        }
        const QVector<QString> sixes = {"6 000000000000000", "6 100000000000000", "6 110000000000000"};
        for (const QString &g : fives + sixes)
            fx.loader.addGraph(g);
        QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
        QVERIFY(fx.runToEnd());
        QVERIFY(!m.jobSet(0)->startTaken());
        QVERIFY(m.jobSet(1)->startTaken());
        QVector<QString> found = m.jobSet(0)->graphs() + m.jobSet(1)->graphs();
        QVector<QString> back;
        for (const QString &g : fives)
            if (!found.contains(g))
                back.append(g);
        // The job saw at most 10 of them, and kept one.
        QVERIFY(back.size() >= 20 && back.size() < 30);
        QCOMPARE(fx.loader.getGraphs(), found + back);
        const QString line = QString("%1 of the graphs the search started from, of order 5, were not searched and are "
                                     "kept: %2.")
                                 .arg(back.size())
                                 .arg(autoAdd ? "they go back to the tables with the graphs found"
                                              : "they wait with the graphs found for Add graphs");
        QVERIFY2(texts(console).contains(line), qPrintable(texts(console).join('\n')));
        if (!autoAdd)
            QVERIFY(texts(console).contains(QString("%1 graphs waiting: press Add graphs").arg(found.size() + back.size())));
    }
}

namespace {
const char *const limitedChild = "--search-under-a-process-limit";

// The child: a user of its own, whose process limit leaves room for the
// manager's thread and two more, runs six jobs on eight threads.
int searchUnderALimit(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const uid_t user = 40000 + uid_t(getpid() % 20000);
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
        return 3;
    const rlimit limit{rlim_t(ProcessUsers::threadCount() + 3), rlim_t(ProcessUsers::threadCount() + 3)};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0)
        return 4;
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    OPTManager &m = *fx.manager;
    m.slot_set_nb_threads(8);
    m.slot_set_p1min(5);
    m.slot_set_p1max(10);
    m.slot_set_max_time(0);
    m.slot_set_max_evals(3000);
    QStringList notRun;
    QObject::connect(&m, &OPTManager::signal_jobs_not_run, &m, [&notRun](const QString &text) { notRun << text; },
                     Qt::DirectConnection);
    QSignalSpy console(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console));
    // The jobs that run hold, once seeded, until the manager has tried a
    // third: its thread start then comes while they run, however busy the
    // machine.
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool tried = false;
    auto release = [&] {
        std::lock_guard<std::mutex> locker(holdMutex);
        tried = true;
        holdChanged.notify_all();
    };
    QObject::connect(&m, qOverload<QString, bool, int, QColor>(&OPTManager::signal_console), &m,
                     [&](const QString &text) {
                         if (text.contains(" waits: "))
                             release();
                     },
                     Qt::DirectConnection);
    QObject::connect(&m, &OPTManager::signal_start_job_on_process, &m,
                     [&](int job) {
                         if (job >= 2)
                             release();
                     },
                     Qt::DirectConnection);
    for (int i = 0; i < 16; ++i)
        QObject::connect(m.getVns(i), &Optimizer::signal_best_solution_changed, m.getVns(i),
                         [&] {
                             std::unique_lock<std::mutex> locker(holdMutex);
                             holdChanged.wait_for(locker, std::chrono::milliseconds(HangLimit::ms), [&] { return tried; });
                         },
                         Qt::DirectConnection);
    if (!fx.runToEnd(2 * HangLimit::ms))
        return 5;
    int ran = 0;
    for (int k = 0; k < m.nbJobs(); ++k)
        ran += m.jobSet(k)->size() > 0 ? 1 : 0;
    std::fputs(ChildReport::field("ran", QString::number(ran)).constData(), stdout);
    std::fputs(ChildReport::field("notRun", notRun.join('\n')).constData(), stdout);
    std::fputs(ChildReport::field("waited", QString::number(texts(console).filter(" waits: ").size())).constData(), stdout);
    return 0;
}
} // namespace

// The process limit of an ordinary user leaves room for two search threads
// of eight: the jobs wait for each other, and all six run.
void TestOPTManager::searchUnderAProcessLimit()
{
    if (geteuid() != 0)
        QSKIP("only root can give the child a user of its own");
    Fixture fx(ProblemTexts::single("SIZE", "max"));
    REQUIRE_OBJECTIVE(fx);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The leak check at the end needs a thread of its own.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(limitedChild)});
    QVERIFY(child.waitForStarted(HangLimit::ms));
    QVERIFY(child.waitForFinished(3 * HangLimit::ms));
    QCOMPARE(child.exitCode(), 0);
    const QMap<QByteArray, QString> report = ChildReport::fields(child.readAllStandardOutput());
    QCOMPARE(report.value("notRun"), QString());
    QCOMPARE(report.value("ran"), QString("6"));
    QVERIFY(report.value("waited").toInt() > 0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], limitedChild) == 0)
        return searchUnderALimit(argc, argv);
    QCoreApplication app(argc, argv);
    TestOPTManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_optmanager.moc"
