#include "dialogrecorder.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "limitedprogram.h"
#include "processusers.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"
#include "shell/updatesite.h"
#include "shellsandbox.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The program's own names: the store and the data folder the program itself uses.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
// Long enough for any machine: a start that has not come this far by then never will.
const int hangMs = 120000;

} // namespace

// The start of the program itself (built without a sanitizer, which cannot
// run under an address-space limit) under the limits of a shared login node
// or a batch job: it runs and ends on SIGTERM, or refuses with a message; it
// never hangs, aborts or crashes, and the stored session stays whole.
class TestStartLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void startUnderLimit_data();
    void startUnderLimit();
    void signalWhileStartHeld();

private:
    QProcessEnvironment programEnvironment(const QString &platform) const;

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<OwnDisplay> display;
    QString displayName;
    // The program's copy that the other user runs.
    ProcessUsers::ProgramCopy program;
};

void TestStartLimits::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("Runs the program as another user: needs root.");
    sandbox.reset(new ShellSandbox(QLatin1String(application)));
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    calculus.reset(new BuildCalculus);
    // An idle user: its process count is the program's alone. The build tree
    // may lie where only its owner may enter (a clone in root's home, of mode 700).
    const QString why = program.make(QStringLiteral(QVN_PLAIN_PROGRAM), 60000 + uid_t(getpid() % 4000), sandbox->cwd.path());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // An X display of its own for the rows on one.
    display.reset(new OwnDisplay(hangMs));
    displayName = display->name;
}

void TestStartLimits::cleanupTestCase()
{
    display.reset();
}

// The program's store and data folder are the sandbox's.
QProcessEnvironment TestStartLimits::programEnvironment(const QString &platform) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox->data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return environment;
}

void TestStartLimits::init()
{
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
}

void TestStartLimits::startUnderLimit_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("resource");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("updateDirectory");
    // "runs", "refuses", or "either" where the machine decides.
    QTest::addColumn<QString>("outcome");
    const QString offscreen = QStringLiteral("offscreen");
    const QString x = QStringLiteral("xcb");
    // The program alone, then one and two threads beside it.
    QTest::newRow("offscreen, 1 process") << offscreen << int(RLIMIT_NPROC) << qint64(1) << false << "runs";
    QTest::newRow("offscreen, 2 processes") << offscreen << int(RLIMIT_NPROC) << qint64(2) << false << "runs";
    QTest::newRow("offscreen, 3 processes") << offscreen << int(RLIMIT_NPROC) << qint64(3) << false << "runs";
    // The network object's threads, then their stacks, cannot be made.
    QTest::newRow("offscreen, 1 process, update directory")
        << offscreen << int(RLIMIT_NPROC) << qint64(1) << true << "refuses";
    QTest::newRow("offscreen, stacks of 64 GB, update directory")
        << offscreen << int(RLIMIT_STACK) << (qint64(64) << 30) << true << "either";
    // Too little for the start, then just about enough.
    for (int megabytes : {80, 90, 100, 110, 130, 160})
        QTest::newRow(qPrintable(QStringLiteral("offscreen, %1 MB").arg(megabytes)))
            << offscreen << int(RLIMIT_AS) << qint64(megabytes) * 1000 * 1024 << false << "either";
    for (int megabytes : {250, 300, 350, 400, 450})
        QTest::newRow(qPrintable(QStringLiteral("offscreen, %1 MB").arg(megabytes)))
            << offscreen << int(RLIMIT_AS) << qint64(megabytes) * 1000 * 1024 << false << "runs";
    // On a display: Qt's reader of the X connection, its D-Bus link of
    // accessibility, and the OpenGL probe that once left too little memory.
    QTest::newRow("X display, 1 process") << x << int(RLIMIT_NPROC) << qint64(1) << false << "refuses";
    QTest::newRow("X display, 3 processes") << x << int(RLIMIT_NPROC) << qint64(3) << false << "runs";
    for (int megabytes : {250, 280, 290, 300, 310, 350, 450})
        QTest::newRow(qPrintable(QStringLiteral("X display, %1 MB").arg(megabytes)))
            << x << int(RLIMIT_AS) << qint64(megabytes) * 1000 * 1024 << false << "runs";
    // Too few open files for the window and the files its saves and dialogs
    // keep (a start that went on failed to read whole files, or ended inside
    // Qt); then just about enough, and enough.
    for (const QString &platform : {offscreen, x}) {
        const QString name = platform == offscreen ? QStringLiteral("offscreen") : QStringLiteral("X display");
        for (int files : {8, 12, 16, 24})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 open files").arg(name).arg(files)))
                << platform << int(RLIMIT_NOFILE) << qint64(files) << false << "refuses";
        for (int files : {28, 32, 36})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 open files").arg(name).arg(files)))
                << platform << int(RLIMIT_NOFILE) << qint64(files) << false << "either";
        for (int files : {48, 64})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 open files").arg(name).arg(files)))
                << platform << int(RLIMIT_NOFILE) << qint64(files) << false << "runs";
    }
    QTest::newRow("offscreen, 40 open files, update directory")
        << offscreen << int(RLIMIT_NOFILE) << qint64(40) << true << "runs";
}

void TestStartLimits::startUnderLimit()
{
    QFETCH(QString, platform);
    QFETCH(int, resource);
    QFETCH(qint64, limit);
    QFETCH(bool, updateDirectory);
    QFETCH(QString, outcome);
    if (platform == "xcb" && displayName.isEmpty())
        QSKIP("No X display server (Xvfb) on this machine.");
    // A session kept by a quit with "Reload environment" ticked.
    QString problemText;
    QString graphText;
    {
        DialogRecorder dialogs;
        MainWidget w(calculus.get());
        w.slot_set_reload(true);
        QVERIFY(w.problem()->openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min"))));
        QVERIFY(GraphFixtures::load(*w.graph(), QStringLiteral("Petersen")));
        problemText = w.problem()->saveString();
        graphText = w.graph()->graphData();
        QVERIFY(w.quit());
        QVERIFY(dialogs.requests.isEmpty());
    }
    // Nothing answers there: only the making of the network object matters.
    QSettings().setValue(UpdateSite::settingsKey(), updateDirectory ? "https://127.0.0.1:1/u/" : "");
    // The user's own folders: the program's store, data folder and home.
    LimitedProgram child;
    child.user = program.user;
    child.resource = resource;
    child.limit = rlim_t(limit);
    QVERIFY(child.prepare(*sandbox, platform, displayName, hangMs));
    QProcessEnvironment environment = child.processEnvironment();
    // As a desktop session may have it: the program probes no OpenGL whatever it says.
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_glx"));
    program.addTo(environment);
    child.setProcessEnvironment(environment);
    child.setReadChannel(QProcess::StandardError);
    child.start(program.path, QStringList());
    QVERIFY(child.waitForStarted(hangMs));

    QByteArray told;
    while (!told.contains("QVN running\n") && child.waitForReadyRead(hangMs))
        told += child.readAllStandardError();
    // Sent whether the start came this far or not: it ends every start.
    const bool started = told.contains("QVN running\n");
    const pid_t pid = pid_t(child.processId());
    if (child.state() == QProcess::Running && pid > 0)
        ::kill(pid, SIGTERM);
    // Not waited for when it has ended already: that wait says false.
    const bool ended = child.state() == QProcess::NotRunning || child.waitForFinished(hangMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    told += child.readAllStandardError();
    QVERIFY2(ended, qPrintable("the start hangs: " + told));
    // A crash, an abort, or a signal the start did not hear in time.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("ended by signal %1: ").arg(child.exitCode()) + told));
    const bool ran = started && child.exitCode() == 0 && told.contains(" terminated.");
    const bool refused = (child.exitCode() == 1 && !told.contains(" terminated.")
                          && (told.contains("Quelvan cannot start: ") || told.contains("Quelvan ran out of memory")))
                         // The smallest limits leave the system's loader no room for the libraries.
                         || (child.exitCode() == 127 && told.contains("error while loading shared libraries"));
    const QString status = QString::number(child.exitCode()) + QLatin1Char(' ') + QString::fromLocal8Bit(told);
    if (outcome == "runs")
        QVERIFY2(ran, qPrintable(status));
    else if (outcome == "refuses")
        QVERIFY2(refused, qPrintable(status));
    else
        QVERIFY2(ran || refused, qPrintable(status));

    // The next start brings the session back; one given up in its restore
    // first asks whether to bring it back.
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::Yes);
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    for (const DialogSeam::Request &box : dialogs.requests)
        QCOMPARE(box.title, QString("Last session"));
}

// Whether the kernel shows process `pid` waiting for a file lock.
bool waitsOnLock(qint64 pid)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.value(1) == "->" && fields.contains(QByteArray::number(pid)))
            return true;
    }
    return false;
}

// A start held in a call that does not return (here a lock another process
// holds, as a network folder that stopped answering would hold a read) still
// ends on SIGTERM within seconds, and writes nothing.
void TestStartLimits::signalWhileStartHeld()
{
    QString problemText;
    QString graphText;
    QVERIFY(ShellSandbox::writeSession(ShellSandbox::dataFolder(), QStringLiteral("ORDER"), 6, problemText, graphText));
    {
        QSettings settings;
        settings.setValue("reload", true);
        settings.setValue("problem", problemText);
        settings.setValue("graph", graphText);
    }
    // Every start marks the data folder as in use, waiting for whoever holds the mark alone.
    const QByteArray mark = QFile::encodeName(ShellSandbox::dataFolder() + QStringLiteral("/.qvnrun"));
    const int holder = ::open(mark.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX), 0);

    QProcess child;
    child.setProcessEnvironment(programEnvironment(QStringLiteral("offscreen")));
    child.setWorkingDirectory(sandbox->cwd.path());
    child.start(QStringLiteral(QVN_PLAIN_PROGRAM), QStringList());
    QVERIFY(child.waitForStarted(hangMs));
    QTRY_VERIFY_WITH_TIMEOUT(child.state() != QProcess::Running || waitsOnLock(child.processId()), hangMs);
    QCOMPARE(child.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    // The lock stays held meanwhile: the program ends without its wait returning.
    const bool ended = child.waitForFinished(hangMs);
    ::close(holder);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    QVERIFY(ended);
    const QByteArray told = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), int(SIGTERM));
    QVERIFY2(told.contains("could not act on the end signal"), told.constData());

    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::Yes);
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
}

QTEST_MAIN(TestStartLimits)
#include "tst_startlimits.moc"
