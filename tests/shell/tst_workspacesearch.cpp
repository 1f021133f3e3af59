#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/tablebuild.h"
#include "analysiskit.h"
#include "common/progressbar.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "optimizer/optmanager.h"
#include "graph/graphboard.h"
#include "optimizer/optimalsolutions.h"
#include "optimizer/optimizer.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "hanglimit.h"
#include "problemtexts.h"
#include "randomgraphs.h"
#include "childreport.h"
#include "processusers.h"
#include "shell/console.h"
#include "stderrcapture.h"
#include "threadrefusal.h"

#include <QAction>
#include <QCheckBox>
#include <QSplitter>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSemaphore>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBox>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Counts a signal of the search's thread on this one, where it is read: a
// signal spy would be written by the search's thread while this one reads.
struct SignalCount {
    QObject scope;
    int count = 0;
    template <typename Signal>
    SignalCount(OPTManager *m, Signal signal)
    {
        QObject::connect(m, signal, &scope, [this] { ++count; }, Qt::QueuedConnection);
    }
};
} // namespace

// A short search started from the workspace, seen from the GUI.
class TestWorkspaceSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchReachesBoardAndTables();
    void waitingGraphs_data();
    void waitingGraphs();
    void endOfSearchLog_data();
    void endOfSearchLog();
    void searchWithoutThreadsSaysSo();
    void searchUnderAProcessLimitKeepsTables_data();
    void searchUnderAProcessLimitKeepsTables();
    void tablesWithoutThreadsKeepGraphs_data();
    void tablesWithoutThreadsKeepGraphs();
    void cancelAfterHaltKeepsGraphs_data();
    void cancelAfterHaltKeepsGraphs();
    void screenshot();

private:
    QSpinBox *optimizationBox(int row) const;
    QWidget *optimizationControl(int row, int column) const;
    QPushButton *explorerButton(const QString &text) const;
    void choose(const QString &entry, QPoint at);
    // A short search of orders 5 and 6 run to its end; the graphs it found, in job order.
    QVector<QString> runToEnd();
    // "Auto add Graphs", the waiting count and "Add graphs" of the Optimization
    // page, for a problem that reports SIZE, with "Auto add Graphs" unticked.
    struct AddControls {
        QCheckBox *autoAdd;
        QLabel *label;
        QPushButton *add;
    };
    AddControls untickAutoAdd();

    QTemporaryDir home;
    QString startDir;
    BuildCalculus calculus;
    MainWidget *w = nullptr;
};

void TestWorkspaceSearch::initTestCase()
{
    QVERIFY(home.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_workspacesearch"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path()));
    w = new MainWidget(&calculus);
}

void TestWorkspaceSearch::cleanupTestCase()
{
    delete w;
    QDir::setCurrent(startDir);
}

QSpinBox *TestWorkspaceSearch::optimizationBox(int row) const
{
    return qobject_cast<QSpinBox *>(optimizationControl(row, 1));
}

QWidget *TestWorkspaceSearch::optimizationControl(int row, int column) const
{
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    return grid->itemAtPosition(row, column)->widget();
}

QPushButton *TestWorkspaceSearch::explorerButton(const QString &text) const
{
    for (QPushButton *b : w->toolBox()->widget(3)->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QVector<QString> TestWorkspaceSearch::runToEnd()
{
    optimizationBox(0)->setValue(5);
    optimizationBox(1)->setValue(6);
    optimizationBox(8)->setValue(1);
    optimizationBox(10)->setValue(2);
    OPTManager *m = w->jobManager();
    const SignalCount complete(m, &OPTManager::signal_optimization_complete);
    w->slot_start_vns();
    if (!QTest::qWaitFor([&] { return complete.count > 0; }, HangLimit::ms) || !m->join(HangLimit::ms))
        return {QStringLiteral("no end")};
    QCoreApplication::processEvents();
    if (!AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}))
        return {QStringLiteral("no end of the rebuilds")};
    QVector<QString> found;
    for (int k = 0; k < m->nbJobs(); ++k)
        found += m->jobSet(k)->graphs();
    return found;
}

TestWorkspaceSearch::AddControls TestWorkspaceSearch::untickAutoAdd()
{
    if (!w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))))
        return {nullptr, nullptr, nullptr};
    w->problem()->getInvariants().first()->setInReport(true);
    AddControls c{qobject_cast<QCheckBox *>(optimizationControl(2, 0)), qobject_cast<QLabel *>(optimizationControl(3, 0)),
                  qobject_cast<QPushButton *>(optimizationControl(3, 1))};
    if (c.autoAdd && c.autoAdd->isChecked())
        c.autoAdd->click();
    return c;
}

// Chooses the entry of the white board's menu as if opened at the point.
void TestWorkspaceSearch::choose(const QString &entry, QPoint at)
{
    w->slot_problem_context_menu(at);
    w->addComponentMenu()->hide();
    QList<QMenu *> menus = {w->addComponentMenu()};
    while (!menus.isEmpty()) {
        QMenu *menu = menus.takeFirst();
        for (QAction *a : menu->actions()) {
            if (a->menu())
                menus.append(a->menu());
            else if (a->text() == entry)
                return a->trigger();
        }
    }
    QFAIL(qPrintable(entry));
}

namespace {
// Holds the next search's thread where it starts until open(), or until the
// gate goes; a search made on the GUI thread is not held but noted.
struct StartGate {
    struct State {
        QSemaphore reached;
        QSemaphore go;
        std::atomic<bool> onGuiThread{false};
    };
    // Shared with the search's thread, which may come after the gate went.
    std::shared_ptr<State> state = std::make_shared<State>();
    QMetaObject::Connection held;

    explicit StartGate(OPTManager *m)
    {
        const std::shared_ptr<State> s = state;
        held = QObject::connect(m, &OPTManager::signal_optimization_starts, m, [s] {
            if (QThread::currentThread() == qApp->thread()) {
                s->onGuiThread = true;
                return;
            }
            s->reached.release();
            s->go.tryAcquire(1, HangLimit::ms);
        }, Qt::DirectConnection);
    }
    ~StartGate() { open(); }
    void open()
    {
        QObject::disconnect(held);
        state->go.release();
    }
};
} // namespace

void TestWorkspaceSearch::searchReachesBoardAndTables()
{
    DialogRecorder dialogs;
    Problem *p = w->problem();
    // Maximise the number of edges and report it, composed from the board's menu.
    choose(QStringLiteral("SIZE"), QPoint(80, 80));
    choose(QStringLiteral("MAXIMIZE"), QPoint(320, 60));
    choose(QStringLiteral("REPORT"), QPoint(90, 230));
    QCOMPARE(p->getInvariants().size(), 1);
    QCOMPARE(p->getZItems().size(), 1);
    QCOMPARE(p->getReports().size(), 1);
    p->link1(p->getInvariants().first(), p->getZItems().first());
    p->link1(p->getInvariants().first(), p->getReports().first());
    QVERIFY(p->needOptimization());

    optimizationBox(0)->setValue(6);
    optimizationBox(1)->setValue(7);
    optimizationBox(8)->setValue(1);
    optimizationBox(10)->setValue(2);
    OPTManager *m = w->jobManager();
    m->setSeed(7);

    QList<int> boardOrders;
    bool boardOffGui = false;
    const QMetaObject::Connection shown = connect(w->graph(), &Graph::signal_display_changed, this, [&] {
        boardOffGui = boardOffGui || QThread::currentThread() != qApp->thread();
        boardOrders.append(w->graph()->getBestNbNodes());
    }, Qt::DirectConnection);
    QStringList labels;
    const QMetaObject::Connection counted = connect(m, &OPTManager::signal_jobs_remaining, this, [&] {
        labels.append(w->jobsLabel()->isHidden() ? QStringLiteral("hidden") : w->jobsLabel()->text());
    });
    const SignalCount complete(m, &OPTManager::signal_optimization_complete);
    // The search's thread waits at its start until this one has looked, so
    // that it still runs when asked however late this thread comes.
    StartGate gate(m);
    w->slot_start_vns();
    QVERIFY(!gate.state->onGuiThread);
    QVERIFY(m->isRunning());
    QVERIFY(gate.state->reached.tryAcquire(1, HangLimit::ms));
    gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(complete.count > 0, HangLimit::ms);
    QTRY_VERIFY_WITH_TIMEOUT(w->graphTable()->nbRows() > 0 && w->vertexTable()->nbRows() > 0, HangLimit::ms);
    QVERIFY(m->join(HangLimit::ms));
    disconnect(shown);
    disconnect(counted);

    QVERIFY(dialogs.requests.isEmpty());
    QVERIFY(!boardOffGui);
    QVERIFY(boardOrders.contains(6) || boardOrders.contains(7));
    const int order = w->graph()->getBestNbNodes();
    QVERIFY(order == 6 || order == 7);
    // Two jobs on two threads: the label counts down, then hides.
    QCOMPARE(labels, QStringList({"2 jobs remaining", "1 job remaining", "hidden"}));
    // One graph per job at least; the monitor page was opened and the boards unlocked again.
    QVERIFY(w->graphTable()->nbRows() >= 2);
    // The vertex table has one row per vertex of each graph (orders 6 and 7).
    QVERIFY(w->vertexTable()->nbRows() >= 13);
    QCOMPARE(w->toolBox()->currentIndex(), 7);
    QVERIFY(w->whiteBoard()->isEnabled());
    QVERIFY(w->graphBoard()->isEnabled());
}

void TestWorkspaceSearch::waitingGraphs_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("a load, then Add graphs") << "load";
    QTest::newRow("Clear database") << "clear database";
    QTest::newRow("the Explorer's Clear, then Add graphs") << "clear";
}

// "Auto add Graphs" unticked: the graphs a search found wait, and the label
// and the "Add graphs" button say what the button will add.
void TestWorkspaceSearch::waitingGraphs()
{
    QFETCH(QString, then);
    DialogRecorder dialogs;
    const AddControls c = untickAutoAdd();
    QCheckBox *autoAdd = c.autoAdd;
    QLabel *label = c.label;
    QPushButton *add = c.add;
    QVERIFY(autoAdd && label && add && !autoAdd->isChecked());
    QCOMPARE(add->text(), QStringLiteral("Add graphs"));
    const QVector<QString> found = runToEnd();
    QVERIFY(!found.isEmpty());
    const QString waiting = QString::number(found.size()) + QStringLiteral(" graphs waiting");
    QCOMPARE(label->text(), waiting);
    QVERIFY(add->isEnabled());
    QCOMPARE(w->graphFront()->getGraphs().size(), 0);
    QTextEdit *log = w->console()->textArea();
    const auto lastLines = [log](int count) {
        const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
        return lines.mid(lines.size() - count);
    };
    QCOMPARE(lastLines(2), QStringList({QStringLiteral("Nb Sols = ") + QString::number(found.size()),
                                        waiting + QStringLiteral(": press Add graphs")}));

    QStringList expected;
    if (then == QLatin1String("load")) {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("list.g6"));
        const QStringList lines = {"Bw", "C^", "C~"};
        QVERIFY(AnalysisKit::writeFile(list, lines.join('\n').toLatin1() + '\n'));
        Graph scratch(QStringLiteral("scratch"), false);
        for (const QString &g6 : lines) {
            QVERIFY(scratch.loadg6(g6, false));
            expected << scratch.currentGraphData();
        }
        dialogs.queueFileName(list);
        explorerButton(QStringLiteral("Load"))->click();
        QVERIFY(AnalysisKit::finishLoad(*w->loader()));
        QVERIFY(AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}));
        QCOMPARE(w->graphFront()->getGraphs(), expected);
        QCOMPARE(label->text(), waiting);
        QVERIFY(add->isEnabled());
    } else if (then == QLatin1String("clear database")) {
        w->slot_clear_analyst();
        QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
        QVERIFY(!add->isEnabled());
    } else {
        explorerButton(QStringLiteral("Clear"))->click();
        QCOMPARE(label->text(), waiting);
        QVERIFY(add->isEnabled());
    }
    if (add->isEnabled()) {
        for (const QString &g : found)
            expected << g;
        add->click();
        QVERIFY(AnalysisKit::finishBuilds({w->graphFront(), w->vertexFront()}));
        const QString n = QString::number(found.size());
        QCOMPARE(lastLines(1), QStringList(n + QStringLiteral(" graphs found, ") + n + QStringLiteral(" in the table")));
    }
    QCOMPARE(w->graphFront()->getGraphs(), expected);
    QCOMPARE(w->vertexFront()->getGraphs(), expected);
    QCOMPARE(w->graphTable()->nbRows(), expected.size());
    QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
    QVERIFY(!add->isEnabled());
    autoAdd->click();
    QVERIFY(autoAdd->isChecked());
}

void TestWorkspaceSearch::endOfSearchLog_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("objective without argument") << "MAXIMIZE" << "the objective is in error on";
    QTest::newRow("maximise a matrix") << "ADJACENCY MAXIMIZE" << "the objective is in error on";
    QTest::newRow("constraint no graph meets") << "ORDER < ORDER, SIZE MAXIMIZE" << "the constraints are violated by";
    QTest::newRow("feasible") << "SIZE MAXIMIZE" << "";
}

// The log says what reached the table, and why nothing did.
void TestWorkspaceSearch::endOfSearchLog()
{
    QFETCH(QString, problem);
    QFETCH(QString, reason);
    Problem *p = w->problem();
    p->clear();
    if (problem.contains(QLatin1String("ORDER"))) {
        Calculus *order = BuildCalculus::makeCalculus(QStringLiteral("ORDER"), true);
        Calculus *less = BuildCalculus::makeCalculus(QStringLiteral("<"), true);
        p->addInvariantItem(order);
        p->addConstraintItem(less);
        p->link1(order, less);
        p->link2(order, less);
    }
    Calculus *z = BuildCalculus::makeCalculus(QStringLiteral("MAXIMIZE"), true);
    p->addZItem(z);
    const QStringList words = problem.split(QLatin1Char(' '));
    if (words.size() > 1) {
        Calculus *arg = BuildCalculus::makeCalculus(words.at(words.size() - 2), true);
        p->addInvariantItem(arg);
        p->link1(arg, z);
    }
    QTextEdit *log = w->console()->textArea();
    const QVector<QString> found = runToEnd();
    QVERIFY(!found.isEmpty());
    const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
    const int end = lines.lastIndexOf(QStringLiteral("Nb Sols = ") + QString::number(found.size()));
    QVERIFY(end >= 0);
    const QStringList tail = lines.mid(end + 1);
    const QString n = QString::number(found.size());
    if (reason.isEmpty()) {
        QCOMPARE(tail, QStringList(n + QStringLiteral(" graphs found, ") + n + QStringLiteral(" in the table")));
        QCOMPARE(w->graphTable()->nbRows(), found.size());
    } else {
        QCOMPARE(tail, QStringList(n + QStringLiteral(" graphs found, none in the table: ") + reason + QLatin1Char(' ') + n));
        QCOMPARE(w->graphTable()->nbRows(), 0);
    }
}

// Run when no thread can be made: a box and the log name the jobs that did
// not run and why, and the tables stay as they were.
void TestWorkspaceSearch::searchWithoutThreadsSaysSo()
{
    DialogRecorder dialogs;
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    optimizationBox(0)->setValue(5);
    optimizationBox(1)->setValue(6);
    const QStringList stored = w->graphFront()->getGraphs();
    {
        ThreadRefusal refusal;
        captureStderr([&] { w->slot_start_vns(); });
    }
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Optimization"));
    QCOMPARE(boxes.first().text, QStringLiteral("The search could not run: a thread could not be made: not enough memory "
                                                "for its stack. None of its 2 jobs ran. Jobs not run: order 5 (max); "
                                                "order 6 (max). The tables and the graphs a search starts from are as "
                                                "they were."));
    QVERIFY(w->console()->textArea()->toPlainText().contains(boxes.first().text));
    QVERIFY(!w->jobManager()->isRunning());
    QCoreApplication::processEvents();
    QCOMPARE(w->graphFront()->getGraphs(), stored);
}

namespace {
const char *const limitedChild = "--search-under-a-process-limit";

// The child: a researcher of their own user, whose first search puts 12
// graphs in the tables; then one more process of theirs, and a process
// limit that leaves room for `room` more threads (0: not even the search's
// own, 1: no job's), and Run again. Reports what the tables, the list a
// search starts from and the Optimization page hold before and after.
int searchUnderALimit(int argc, char **argv)
{
    const int room = argc > 3 ? std::atoi(argv[3]) : 0;
    const uid_t user = argc > 2 ? uid_t(std::atol(argv[2])) : 0;
    if (user == 0 || setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
        return 3;
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvn-limit-XXXXXX"));
    if (!home.isValid())
        return 4;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_workspacesearch_limit"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QDir::setCurrent(home.path());
    DialogRecorder dialogs;
    BuildCalculus calculus;
    MainWidget w(&calculus);
    if (!w.problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))))
        return 5;
    w.problem()->getInvariants().first()->setInReport(true);
    auto *grid = qobject_cast<QGridLayout *>(w.toolBox()->widget(0)->layout());
    const auto box = [grid](int row) { return qobject_cast<QSpinBox *>(grid->itemAtPosition(row, 1)->widget()); };
    box(1)->setValue(16);
    box(0)->setValue(5);
    box(8)->setValue(0);
    box(9)->setValue(3000);
    box(10)->setValue(1);
    auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(3, 0)->widget());
    auto *add = qobject_cast<QPushButton *>(grid->itemAtPosition(3, 1)->widget());
    OPTManager *m = w.jobManager();
    const auto search = [&w, m] {
        const SignalCount complete(m, &OPTManager::signal_optimization_complete);
        const SignalCount refused(m, &OPTManager::signal_jobs_not_run);
        w.slot_start_vns();
        if (!QTest::qWaitFor([&] { return complete.count > 0 || (refused.count > 0 && !m->isRunning()); }, HangLimit::ms))
            return false;
        m->join();
        QCoreApplication::processEvents();
        return AnalysisKit::finishBuilds({w.graphFront(), w.vertexFront()});
    };
    if (!search())
        return 6;
    const auto state = [&w, label, add] {
        QStringList lines;
        lines << w.graphFront()->getGraphs().join(QLatin1Char(','));
        lines << w.vertexFront()->getGraphs().join(QLatin1Char(','));
        lines << QString::number(w.graphTable()->nbRows());
        lines << QString::number(w.vertexTable()->nbRows());
        const QVector<QString> list = w.loader()->getGraphs();
        lines << QStringList(list.begin(), list.end()).join(QLatin1Char(','));
        lines << label->text() + (add->isEnabled() ? QStringLiteral(", enabled") : QStringLiteral(", disabled"));
        return lines.join(QLatin1Char('\n'));
    };
    const QString before = state();
    const int boxesBefore = dialogs.requests.size();
    // One more process of the same user holds a slot of the limit.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    if (!other.waitForStarted(20000))
        return 7;
    // The soft limit alone, so that it can be lifted again.
    rlimit limit{};
    getrlimit(RLIMIT_NPROC, &limit);
    limit.rlim_cur = rlim_t(ProcessUsers::threadCount() + 1 + room);
    if (setrlimit(RLIMIT_NPROC, &limit) != 0)
        return 8;
    const QString log = w.console()->textArea()->toPlainText();
    const bool ended = search();
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NPROC, &limit);
    other.kill();
    other.waitForFinished(20000);
    if (!ended)
        return 9;
    QStringList boxes;
    for (int i = boxesBefore; i < dialogs.requests.size(); ++i)
        boxes << dialogs.requests.at(i).text;
    std::fputs(ChildReport::field("before", before).constData(), stdout);
    std::fputs(ChildReport::field("after", state()).constData(), stdout);
    std::fputs(ChildReport::field("rows", QString::number(w.graphTable()->nbRows())).constData(), stdout);
    std::fputs(ChildReport::field("boxes", boxes.join(QLatin1Char('\n'))).constData(), stdout);
    std::fputs(ChildReport::field("log", w.console()->textArea()->toPlainText().mid(log.size())).constData(), stdout);
    return 0;
}

} // namespace

void TestWorkspaceSearch::searchUnderAProcessLimitKeepsTables_data()
{
    QTest::addColumn<int>("room");
    QTest::newRow("no thread for the search") << 0;
    QTest::newRow("no thread for its jobs") << 1;
}

// A researcher whose process limit another of their processes has reached
// runs a search again: none of its jobs runs, a box says so, and the tables,
// the list a search starts from and the Optimization page stay as they were.
void TestWorkspaceSearch::searchUnderAProcessLimitKeepsTables()
{
    QFETCH(int, room);
    if (geteuid() != 0)
        QSKIP("only root can give the child a user of its own");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The leak check at the end needs a thread of its own.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QDir::rootPath());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const uid_t user = ProcessUsers::idleUser(42000 + uid_t(getpid() % 4000));
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(limitedChild), QString::number(user), QString::number(room)});
    QVERIFY(child.waitForStarted(20000));
    QVERIFY(child.waitForFinished(300000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QMap<QByteArray, QString> report = ChildReport::fields(child.readAllStandardOutput());
    QCOMPARE(report.value("rows"), QString("12"));
    QCOMPARE(report.value("after"), report.value("before"));
    const QString box = report.value("boxes");
    QVERIFY2(box.startsWith("The search could not run: a thread could not be made: too many processes or threads for "
                            "this user (ulimit -u). None of its 12 jobs ran. Jobs not run: order 5 (max); "),
             qPrintable(box));
    QVERIFY2(box.endsWith("order 16 (max). The tables and the graphs a search starts from are as they were."),
             qPrintable(box));
    QVERIFY(report.value("log").contains(box));
}

void TestWorkspaceSearch::tablesWithoutThreadsKeepGraphs_data()
{
    QTest::addColumn<bool>("clear");
    QTest::newRow("Add graphs again") << false;
    QTest::newRow("the Explorer's Clear") << true;
}

// "Add graphs" when no thread can be made for the tables' rebuild: the
// graphs wait again, counted on the Optimization page, and the button adds
// them once threads can be made. The Explorer's Clear drops them, and the
// page then says that nothing waits.
void TestWorkspaceSearch::tablesWithoutThreadsKeepGraphs()
{
    QFETCH(bool, clear);
    DialogRecorder dialogs;
    const AddControls c = untickAutoAdd();
    QCheckBox *autoAdd = c.autoAdd;
    QLabel *label = c.label;
    QPushButton *add = c.add;
    QVERIFY(autoAdd && label && add && !autoAdd->isChecked());
    w->slot_clear_analyst();
    const QVector<QString> found = runToEnd();
    QVERIFY(!found.isEmpty());
    const QString waiting = QString::number(found.size()) + QStringLiteral(" graphs waiting");
    QCOMPARE(label->text(), waiting);
    AnalystWidget::setBuildAtOnce(false);
    const QVector<AnalystWidget *> fronts = {w->graphFront(), w->vertexFront()};
    {
        ThreadRefusal refusal;
        captureStderr([&] {
            add->click();
            QVERIFY(AnalysisKit::finishBuilds(fronts));
        });
    }
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.last().text.contains(QString::number(found.size()) + " graphs being added are kept; they wait: "
                                                                         "press Add graphs"),
             qPrintable(boxes.last().text));
    QCOMPARE(w->graphFront()->getGraphs().size(), 0);
    QCOMPARE(w->vertexFront()->getGraphs().size(), 0);
    QCOMPARE(label->text(), waiting);
    QVERIFY(add->isEnabled());

    if (clear) {
        explorerButton(QStringLiteral("Clear"))->click();
        QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
        QVERIFY(!add->isEnabled());
        AnalystWidget::setBuildAtOnce(false);
        QCOMPARE(w->graphFront()->heldGraphs() + w->vertexFront()->heldGraphs(), 0);
        QCOMPARE(w->graphFront()->getGraphs().size(), 0);
        QCOMPARE(w->vertexFront()->getGraphs().size(), 0);
        QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 2);
        autoAdd->click();
        QVERIFY(autoAdd->isChecked());
        return;
    }
    add->click();
    QVERIFY(AnalysisKit::finishBuilds(fronts));
    AnalystWidget::setBuildAtOnce(false);
    QStringList expected;
    for (const QString &g : found)
        expected << g;
    QCOMPARE(w->graphFront()->getGraphs(), expected);
    QCOMPARE(w->vertexFront()->getGraphs(), expected);
    QCOMPARE(w->graphTable()->nbRows(), found.size());
    QCOMPARE(label->text(), QStringLiteral("0 graphs waiting"));
    QVERIFY(!add->isEnabled());
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 2);
    autoAdd->click();
    QVERIFY(autoAdd->isChecked());
}

void TestWorkspaceSearch::cancelAfterHaltKeepsGraphs_data()
{
    QTest::addColumn<bool>("startRandom");
    QTest::newRow("Add graphs unticked: the start graphs kept") << false;
    QTest::newRow("Add graphs ticked: the graphs found") << true;
}

// Cancel in "Building the tables..." while the graphs of a search go to the
// tables: they are nowhere else, so they wait for "Add graphs", the next Run
// starts from them, the log says so and what the tables show, and the tables
// show what they showed. With "Add graphs" unticked the search was halted
// before its job took its start graphs, which come back; the graphs of the
// order it did not search go with the tables, and the log says so too.
void TestWorkspaceSearch::cancelAfterHaltKeepsGraphs()
{
    QFETCH(bool, startRandom);
    DialogRecorder dialogs;
    Problem *p = w->problem();
    QVERIFY(p->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    p->getInvariants().first()->setInReport(true);
    w->slot_clear_analyst();
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    auto *random = qobject_cast<QCheckBox *>(grid->itemAtPosition(6, 1)->widget());
    QVERIFY(random && !random->isChecked());
    if (startRandom)
        random->click();
    QCheckBox *autoAdd = qobject_cast<QCheckBox *>(optimizationControl(2, 0));
    QVERIFY(autoAdd && autoAdd->isChecked());

    // The Explorer's graphs: 12 of order 8 and 2 of order 7, loaded as graph6.
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.g6"));
    Graph scratch(QStringLiteral("scratch"), false);
    QStringList lines;
    for (const QString &g : RandomGraphs::strings(12, 8, 3) + RandomGraphs::strings(2, 7, 4)) {
        QVERIFY(scratch.loadCurrentGraph(g));
        lines << scratch.g6currentGraphData();
    }
    QVERIFY(AnalysisKit::writeFile(list, lines.join('\n').toLatin1() + '\n'));
    QVector<QString> loaded;
    for (const QString &g6 : qAsConst(lines)) {
        QVERIFY(scratch.loadg6(g6, false));
        loaded << scratch.currentGraphData();
    }
    const QVector<AnalystWidget *> fronts = {w->graphFront(), w->vertexFront()};
    dialogs.queueFileName(list);
    explorerButton(QStringLiteral("Load"))->click();
    QVERIFY(AnalysisKit::finishLoad(*w->loader()));
    QVERIFY(AnalysisKit::finishBuilds(fronts));
    QCOMPARE(w->graphFront()->getGraphs().size(), loaded.size());

    // n min never exceeds n max.
    optimizationBox(1)->setValue(8);
    optimizationBox(0)->setValue(8);
    QCOMPARE(optimizationBox(0)->value(), 8);
    QCOMPARE(optimizationBox(1)->value(), 8);
    optimizationBox(8)->setValue(0);
    optimizationBox(9)->setValue(startRandom ? 300 : 0);
    optimizationBox(10)->setValue(1);
    OPTManager *m = w->jobManager();
    m->setSeed(11);
    // The job's thread waits at its first word, before it takes a start
    // graph, until Halt has come.
    struct Gate {
        QSemaphore reached;
        QSemaphore go;
        std::atomic<bool> passed{false};
    };
    const auto gate = std::make_shared<Gate>();
    QVector<QMetaObject::Connection> held;
    if (!startRandom)
        for (int i = 0; i < 16; ++i)
            held << connect(m->getVns(i), qOverload<QString, bool, int, QColor, int>(&Optimizer::signal_console),
                            m->getVns(i), [gate] {
                                if (gate->passed.exchange(true))
                                    return;
                                gate->reached.release();
                                gate->go.tryAcquire(1, HangLimit::ms);
                            }, Qt::DirectConnection);
    // The rebuild's threads wait at their first graph until Cancel has come.
    const auto cancelled = std::make_shared<std::atomic<bool> >(false);
    TableBuild::setGraphSeam([cancelled] {
        QDeadlineTimer hang(HangLimit::ms);
        while (!cancelled->load() && !hang.hasExpired())
            QThread::msleep(1);
    });
    const SignalCount complete(m, &OPTManager::signal_optimization_complete);
    w->slot_start_vns();
    if (!startRandom) {
        QVERIFY(gate->reached.tryAcquire(1, HangLimit::ms));
        w->slot_halt_optimization();
        gate->go.release();
    }
    QTRY_VERIFY_WITH_TIMEOUT(complete.count > 0, HangLimit::ms);
    QVERIFY(m->join(HangLimit::ms));
    for (const QMetaObject::Connection &c : qAsConst(held))
        disconnect(c);
    QTRY_VERIFY_WITH_TIMEOUT(w->graphFront()->isBuilding() && w->vertexFront()->isBuilding(), HangLimit::ms);

    // What the search handed over: the graphs found, then the start graphs of
    // order 8 it did not search.
    QVector<QString> found = m->jobSet(0)->graphs();
    QVector<QString> handed = found;
    if (!startRandom)
        for (const QString &g : loaded.mid(0, 12))
            if (!found.contains(g))
                handed << g;
    QVERIFY(!handed.isEmpty());
    const QVector<QString> before = startRandom ? loaded : QVector<QString>();
    QTextEdit *log = w->console()->textArea();
    const int lineCount = log->toPlainText().split(QLatin1Char('\n')).size();

    w->progressWindow()->cancelButton()->click();
    cancelled->store(true);
    QStringList shown;
    for (const QString &g : before)
        shown << g;
    QCOMPARE(w->graphFront()->getGraphs(), shown);
    QCOMPARE(w->vertexFront()->getGraphs(), shown);
    QCOMPARE(w->graphTable()->nbRows(), before.size());
    QCOMPARE(w->graphFront()->heldGraphs(), handed.size());
    QCOMPARE(w->vertexFront()->heldGraphs(), handed.size());
    QCOMPARE(w->loader()->getGraphs(), before + handed);
    QCOMPARE(optimizationControl(3, 0)->property("text").toString(),
             QString::number(handed.size()) + QStringLiteral(" graphs waiting"));
    QVERIFY(optimizationControl(3, 1)->isEnabled());
    const QString shows = startRandom ? QStringLiteral("It shows its %1 graphs as before.").arg(before.size())
                                      : QStringLiteral("It holds no graphs.");
    const QString told = QStringLiteral(": rebuild cancelled; the %1 graphs of the search wait for Add graphs on the "
                                        "Optimization page, and a Run starts from them too. ")
                             .arg(handed.size())
                         + shows;
    const QStringList after = log->toPlainText().split(QLatin1Char('\n')).mid(lineCount - 1);
    QVERIFY2(after.contains(QStringLiteral("Graph table") + told), qPrintable(after.join('\n')));
    QVERIFY2(after.contains(QStringLiteral("Vertex table") + told), qPrintable(after.join('\n')));
    if (!startRandom)
        QVERIFY(log->toPlainText().contains(QStringLiteral("2 of the graphs the search started from are of orders it "
                                                           "did not search; they were dropped with the tables.")));
    // The stopped rebuilds end on their own, and only then is the seam let go.
    QTRY_VERIFY_WITH_TIMEOUT(w->graphFront()->findChildren<TableBuild *>().isEmpty()
                                 && w->vertexFront()->findChildren<TableBuild *>().isEmpty(),
                             HangLimit::ms);
    TableBuild::setGraphSeam(nullptr);
    QVERIFY(AnalysisKit::finishBuilds(fronts));

    // "Add graphs" brings them.
    qobject_cast<QPushButton *>(optimizationControl(3, 1))->click();
    QVERIFY(AnalysisKit::finishBuilds(fronts));
    for (const QString &g : handed)
        shown << g;
    QCOMPARE(w->graphFront()->getGraphs(), shown);
    QCOMPARE(w->vertexFront()->getGraphs(), shown);
    QCOMPARE(w->graphTable()->nbRows(), shown.size());
    const QString counted = startRandom
                                ? QStringLiteral("%1 graphs found, %1 in the table").arg(found.size())
                                : QStringLiteral("%1 graphs found and %2 start graphs kept, %3 of these in the table")
                                      .arg(found.size())
                                      .arg(handed.size() - found.size())
                                      .arg(handed.size());
    QVERIFY2(log->toPlainText().endsWith(counted), qPrintable(log->toPlainText().right(300)));
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    if (startRandom)
        random->click();
    optimizationBox(9)->setValue(0);
}

// With QVN_WORKSPACE_SHOT set: the whole workspace during a second search
// that adds to the explorer's graphs, saved as PNG under that name.
void TestWorkspaceSearch::screenshot()
{
    const QString target = qEnvironmentVariable("QVN_WORKSPACE_SHOT");
    if (target.isEmpty())
        QSKIP("QVN_WORKSPACE_SHOT not set");
    DialogRecorder dialogs;
    auto *grid = qobject_cast<QGridLayout *>(w->toolBox()->widget(0)->layout());
    qobject_cast<QCheckBox *>(grid->itemAtPosition(6, 1)->widget())->click();
    optimizationBox(1)->setValue(9);
    optimizationBox(8)->setValue(6);
    w->resize(1600, 1000);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->outerSplitter()->setSizes({560, 740});
    w->innerSplitter()->setSizes({420, 580});
    // A placed graph of the largest order, so every vertex the search shows has a place.
    QVERIFY(w->graph()->loadCurrentGraph(QStringLiteral("9 1")));
    w->graph()->best_backup();
    w->slot_place_graph_circle();
    w->slot_start_vns();
    QTest::qWait(3500);
    QVERIFY(w->grab().save(target, "PNG"));
    w->slot_halt_optimization();
    QVERIFY(w->jobManager()->join(HangLimit::ms));
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], limitedChild) == 0)
        return searchUnderALimit(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWorkspaceSearch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_workspacesearch.moc"
