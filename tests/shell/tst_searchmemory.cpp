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
} // namespace

// A search of orders 5 to 32 in both senses on 16 threads, in the program
// itself (built without a sanitizer, which cannot run under an address-space
// limit) as an ordinary user under a memory limit: the search ends, with a
// box for the jobs memory ran out in, and the run goes on until SIGTERM ends
// it; or the run ends with a message that says the session was saved, and
// when. It never crashes, and the next start brings back the session the run
// saved last.
class TestSearchMemory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void searchUnderLimit_data();
    void searchUnderLimit();

private:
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

void TestSearchMemory::searchUnderLimit()
{
    QFETCH(QString, platform);
    QFETCH(int, megabytes);
    if (platform == "xcb" && displayName.isEmpty())
        QSKIP("No X display server (Xvfb) on this machine.");
    // The session of a quit with "Reload environment" ticked.
    QString problemText;
    {
        DialogRecorder dialogs;
        MainWidget w(calculus.get());
        w.slot_set_reload(true);
        QVERIFY(w.problem()->openString(ProblemTexts::single(QStringLiteral("ENERGY"), QStringLiteral("maxmin"))));
        QVERIFY(w.problem()->needOptimization());
        QVERIFY(GraphFixtures::load(*w.graph(), QStringLiteral("Petersen")));
        problemText = w.problem()->saveString();
        QVERIFY(w.quit());
    }
    const QString settingsFile = QSettings().fileName();
    const QString problemFile = Problem::autosavePath(ShellSandbox::dataFolder());
    const QString graphFile = Graph::autosavePath(ShellSandbox::dataFolder());
    LimitedProgram child;
    child.user = program.user;
    child.resource = RLIMIT_AS;
    child.limit = rlim_t(megabytes) * 1000 * 1024;
    QVERIFY(child.prepare(*sandbox, platform, displayName, hangMs));
    QProcessEnvironment environment = child.processEnvironment();
    // Orders 5 to 32, 16 threads, 2 s a job.
    environment.insert(QStringLiteral("QVN_SEARCH"), QStringLiteral("5 32 16 2"));
    program.addTo(environment);
    child.setProcessEnvironment(environment);
    child.setReadChannel(QProcess::StandardError);
    child.start(program.path, QStringList());
    QVERIFY(child.waitForStarted(hangMs));

    // Up to the search's end, or the run's.
    QByteArray told;
    QDateTime searchStarted;
    while (!told.contains("driver: search ended") && child.waitForReadyRead(hangMs)) {
        told += child.readAllStandardError();
        if (!searchStarted.isValid() && told.contains("driver: search starts"))
            searchStarted = QDateTime::currentDateTime();
    }
    const bool searched = told.contains("driver: search ended");
    // The boxes of the search's end are open: the signal closes them.
    if (child.state() == QProcess::Running && child.processId() > 0)
        ::kill(pid_t(child.processId()), SIGTERM);
    const bool ended = child.state() == QProcess::NotRunning || child.waitForFinished(hangMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    told += child.readAllStandardError();
    const QString said = QString::fromLocal8Bit(told);
    QVERIFY2(ended, qPrintable("the run hangs: " + said));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("ended by signal %1: ").arg(child.exitCode()) + said));

    const bool started = told.contains("QVN running\n");
    const bool refused = !started && child.exitCode() == 1
                         && (said.contains("Quelvan cannot start: ") || said.contains("Quelvan ran out of memory while starting"));
    const bool kept = said.contains("Quelvan: the session was saved at ");
    if (!started) {
        // Too little for the start itself (it needs about 145 MB with its
        // libraries): nothing was written.
        QVERIFY2(refused && megabytes < 200, qPrintable(said));
        return;
    }
    QVERIFY2(searchStarted.isValid(), qPrintable(said));
    if (searched) {
        // To the end of the search, then to the signal; a job memory ran out
        // in is named in the box.
        QVERIFY2(child.exitCode() == 0 && said.contains(" terminated."), qPrintable(said));
        const QRegularExpression failed(QStringLiteral("Memory ran out in \\d+ of the search's 56 jobs: [^\n]*"));
        const QRegularExpressionMatch match = failed.match(said);
        if (match.hasMatch())
            QVERIFY2(said.contains(QStringLiteral("driver: box \"Optimization\": ") + match.captured(0)), qPrintable(said));
    } else {
        // The run ended for want of memory, saving the session first.
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(said.contains("Quelvan ran out of memory"), qPrintable(said));
        QVERIFY2(kept, qPrintable(said));
    }
    // Written at the end, after the search started.
    for (const QString &file : {settingsFile, problemFile, graphFile})
        QVERIFY2(modified(file) >= searchStarted.addSecs(-1), qPrintable(file + ": " + said));

    // The next start brings the session back as the run saved it, without a
    // question.
    QSettings().sync();
    const QString graphText = QSettings().value(QStringLiteral("graph")).toString();
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    QVERIFY(dialogs.requests.isEmpty());
}

QTEST_MAIN(TestSearchMemory)
#include "tst_searchmemory.moc"
