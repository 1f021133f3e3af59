#include "dialogrecorder.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "limitedprogram.h"
#include "processusers.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"
#include "shellsandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The program's own names: the store and the data folder the program itself uses.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
// Long enough for any machine: a run that has not come this far by then never will.
const int hangMs = 180000;

QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// What a failure shows of the program's words: Qt Test keeps only the first
// kilobyte of a message, and how the run ended is in their last lines.
QString ending(const QString &said)
{
    const int kept = 700;
    return said.size() <= kept ? said : QStringLiteral("...") + said.right(kept);
}
} // namespace

// A search of orders 5 to 32 in both senses on 16 threads, in the program
// itself (built without a sanitizer, which cannot run under an address-space
// limit) as an ordinary user under a memory limit: the search runs with the
// threads the room allows and ends, with a box for the jobs memory ran out
// in or that could not run, and the run goes on until SIGTERM ends it. It
// never crashes, and the next start brings back the session the run saved
// last. The same under a limit on open files, and on CPU time.
class TestSearchMemory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void searchUnderLimit_data();
    void searchUnderLimit();
    void searchUnderFileLimit_data();
    void searchUnderFileLimit();
    void searchUnderCpuLimit();

private:
    struct Run {
        bool made = false;
        bool ended = false;
        bool crashed = false;
        bool searched = false;
        int exitCode = -1;
        QString said;
        QString problemText;
        QDateTime searchStarted;
    };
    Run runSearch(const QString &platform, int resource, rlim_t limit, bool softOnly, const QProcessEnvironment &extra);
    void checkSessionKept(const Run &run);

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<OwnDisplay> display;
    QString displayName;
    // The program's copy that the other user runs.
    ProcessUsers::ProgramCopy program;
};

void TestSearchMemory::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("Runs the program as another user: needs root.");
    sandbox.reset(new ShellSandbox(QLatin1String(application)));
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    calculus.reset(new BuildCalculus);
    // An idle user: its process count is the program's alone. The build tree
    // may lie where only its owner may enter (a clone in root's home, of mode 700).
    const QString why = program.make(QStringLiteral(QVN_SEARCH_PROGRAM), 61000 + uid_t(getpid() % 4000), sandbox->cwd.path());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    display.reset(new OwnDisplay(hangMs));
    displayName = display->name;
}

void TestSearchMemory::cleanupTestCase()
{
    display.reset();
}

void TestSearchMemory::init()
{
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
}

void TestSearchMemory::searchUnderLimit_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("megabytes");
    for (int megabytes : {150, 170, 190, 210, 250, 290, 330, 400, 500})
        QTest::newRow(qPrintable(QStringLiteral("offscreen, %1 MB").arg(megabytes))) << "offscreen" << megabytes;
    for (int megabytes : {170, 190, 220, 240, 250, 290, 330, 400})
        QTest::newRow(qPrintable(QStringLiteral("X display, %1 MB").arg(megabytes))) << "xcb" << megabytes;
}

// One run of the program under `resource` (soft limit `limit`, the hard
// one left as it is when `softOnly`): the session of a quit, a search
// pressed, and SIGTERM once the search ended, unless the run ended first.
TestSearchMemory::Run TestSearchMemory::runSearch(const QString &platform, int resource, rlim_t limit, bool softOnly,
                                                 const QProcessEnvironment &extra)
{
    Run run;
    {
        DialogRecorder dialogs;
        MainWidget w(calculus.get());
        w.slot_set_reload(true);
        if (!w.problem()->openString(ProblemTexts::single(QStringLiteral("ENERGY"), QStringLiteral("maxmin")))
            || !w.problem()->needOptimization() || !GraphFixtures::load(*w.graph(), QStringLiteral("Petersen")))
            return run;
        run.problemText = w.problem()->saveString();
        w.quit();
    }
    LimitedProgram child;
    child.user = program.user;
    child.resource = resource;
    child.limit = limit;
    child.softOnly = softOnly;
    if (!child.prepare(*sandbox, platform, displayName, hangMs))
        return run;
    QProcessEnvironment environment = child.processEnvironment();
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    program.addTo(environment);
    child.setProcessEnvironment(environment);
    child.setReadChannel(QProcess::StandardError);
    child.start(program.path, QStringList());
    if (!child.waitForStarted(hangMs))
        return run;

    // Up to the search's end, or the run's.
    QByteArray told;
    while (!told.contains("driver: search ended") && child.waitForReadyRead(hangMs)) {
        told += child.readAllStandardError();
        if (!run.searchStarted.isValid() && told.contains("driver: search starts"))
            run.searchStarted = QDateTime::currentDateTime();
    }
    run.searched = told.contains("driver: search ended");
    // The boxes of the search's end are open: the signal closes them.
    if (child.state() == QProcess::Running && child.processId() > 0)
        ::kill(pid_t(child.processId()), SIGTERM);
    run.ended = child.state() == QProcess::NotRunning || child.waitForFinished(hangMs);
    if (!run.ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    told += child.readAllStandardError();
    run.said = QString::fromLocal8Bit(told);
    run.crashed = child.exitStatus() != QProcess::NormalExit;
    run.exitCode = child.exitCode();
    run.made = true;
    return run;
}

// Written after the search started, and brought back by the next start as
// the run saved it, without a question.
void TestSearchMemory::checkSessionKept(const Run &run)
{
    const QString settingsFile = QSettings().fileName();
    const QString problemFile = Problem::autosavePath(ShellSandbox::dataFolder());
    const QString graphFile = Graph::autosavePath(ShellSandbox::dataFolder());
    for (const QString &file : {settingsFile, problemFile, graphFile})
        QVERIFY2(modified(file) >= run.searchStarted.addSecs(-1), qPrintable(file + ": " + ending(run.said)));
    QSettings().sync();
    const QString graphText = QSettings().value(QStringLiteral("graph")).toString();
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), run.problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    QVERIFY(dialogs.requests.isEmpty());
}

void TestSearchMemory::searchUnderLimit()
{
    QFETCH(QString, platform);
    QFETCH(int, megabytes);
    if (platform == "xcb" && displayName.isEmpty())
        QSKIP("No X display server (Xvfb) on this machine.");
    QProcessEnvironment extra;
    // Orders 5 to 32, 16 threads, 2 s a job.
    extra.insert(QStringLiteral("QVN_SEARCH"), QStringLiteral("5 32 16 2"));
    const Run run = runSearch(platform, RLIMIT_AS, rlim_t(megabytes) * 1000 * 1024, false, extra);
    QVERIFY(run.made);
    const QString &said = run.said;
    QVERIFY2(run.ended, qPrintable("the run hangs: " + ending(said)));
    QVERIFY2(!run.crashed, qPrintable(QStringLiteral("ended by signal %1: ").arg(run.exitCode) + ending(said)));

    const bool started = said.contains("QVN running\n");
    if (!started) {
        // Too little for the start itself (it needs about 145 MB with its
        // libraries): nothing was written.
        const bool refused = run.exitCode == 1
                             && (said.contains("Quelvan cannot start: ")
                                 || said.contains("Quelvan ran out of memory while starting"));
        QVERIFY2(refused && megabytes < 200, qPrintable(ending(said)));
        return;
    }
    QVERIFY2(run.searchStarted.isValid(), qPrintable(ending(said)));
    // The search runs with as many threads as the room allows, or is
    // refused; memory that runs short halts it: the run goes on to the
    // signal. A job memory ran out in, or one not run, is named in a box.
    QVERIFY2(run.searched && run.exitCode == 0 && said.contains(" terminated."),
             qPrintable(QStringLiteral("status %1: ").arg(run.exitCode) + ending(said)));
    QVERIFY2(!said.contains("Quelvan ran out of memory"), qPrintable(ending(said)));
    const QRegularExpression failed(QStringLiteral("Memory ran out in \\d+ of the search's 56 jobs: [^\n]*"));
    const QRegularExpressionMatch match = failed.match(said);
    if (match.hasMatch())
        QVERIFY2(said.contains(QStringLiteral("driver: box \"Optimization\": ") + match.captured(0)), qPrintable(ending(said)));
    checkSessionKept(run);
}

void TestSearchMemory::searchUnderFileLimit_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("offscreen, 36 files, a file dialog") << "offscreen" << 36 << true;
    QTest::newRow("offscreen, 48 files") << "offscreen" << 48 << false;
    QTest::newRow("X display, 36 files, a file dialog") << "xcb" << 36 << true;
    QTest::newRow("X display, 48 files, a file dialog") << "xcb" << 48 << true;
    QTest::newRow("X display, 64 files") << "xcb" << 64 << false;
}

// Orders 25 to 32 in both senses on 16 threads under a limit on open files
// (every thread opens one for its event loop), with a file dialog opened
// while the search runs: the jobs wait for threads that the files allow,
// every job runs, and SIGTERM keeps the session.
void TestSearchMemory::searchUnderFileLimit()
{
    QFETCH(QString, platform);
    QFETCH(int, files);
    QFETCH(bool, dialog);
    if (platform == "xcb" && displayName.isEmpty())
        QSKIP("No X display server (Xvfb) on this machine.");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QVN_SEARCH"), QStringLiteral("25 32 16 2"));
    if (dialog)
        extra.insert(QStringLiteral("QVN_SEARCH_DIALOG"), QStringLiteral("1"));
    const Run run = runSearch(platform, RLIMIT_NOFILE, rlim_t(files), false, extra);
    QVERIFY(run.made);
    const QString &said = run.said;
    QVERIFY2(run.ended && !run.crashed, qPrintable(QStringLiteral("status %1: ").arg(run.exitCode) + ending(said)));
    QVERIFY2(run.searched && run.exitCode == 0 && said.contains(" terminated."),
             qPrintable(QStringLiteral("status %1: ").arg(run.exitCode) + ending(said)));
    QVERIFY2(said.contains("driver: log: Search done: 16 jobs ran"), qPrintable(ending(said)));
    if (dialog)
        QVERIFY2(said.contains("driver: dialog open"), qPrintable(ending(said)));
    checkSessionKept(run);
}

// A soft limit on CPU time, the hard one left unlimited: the search's
// threads reach it, the run keeps the session as a quit does and ends.
void TestSearchMemory::searchUnderCpuLimit()
{
    QProcessEnvironment extra;
    // Jobs of 60 s: the limit comes first.
    extra.insert(QStringLiteral("QVN_SEARCH"), QStringLiteral("25 32 16 60"));
    const Run run = runSearch(QStringLiteral("offscreen"), RLIMIT_CPU, 6, true, extra);
    QVERIFY(run.made);
    const QString &said = run.said;
    QVERIFY2(run.ended && !run.crashed, qPrintable(QStringLiteral("status %1: ").arg(run.exitCode) + ending(said)));
    QVERIFY2(run.searchStarted.isValid(), qPrintable(ending(said)));
    QVERIFY2(said.contains("Quelvan reached its soft limit on CPU time (ulimit -S -t)"), qPrintable(ending(said)));
    QVERIFY2(run.exitCode == 0 && said.contains(" terminated."), qPrintable(ending(said)));
    checkSessionKept(run);
}

QTEST_MAIN(TestSearchMemory)
#include "tst_searchmemory.moc"
