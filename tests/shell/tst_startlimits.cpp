#include "dialogrecorder.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"
#include "shellsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The program's own names: the store and the data folder the program itself uses.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
// Long enough for any machine: a start that has not come this far by then never will.
const int hangMs = 120000;

// The program as a researcher on a shared machine starts it: under an
// ordinary user (root ignores the process limit) and the limits of a row,
// set between the fork and the program's first instruction.
class LimitedProgram : public QProcess
{
public:
    uid_t user = 0;
    QVector<QPair<int, rlim_t> > limits;

protected:
    void setupChildProcess() override
    {
        for (const auto &limit : qAsConst(limits)) {
            const rlimit value{limit.second, limit.second};
            if (setrlimit(limit.first, &value) != 0)
                _exit(120);
        }
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
            _exit(121);
    }
};

// A user no process runs as: its process count is the program's alone.
uid_t idleUser()
{
    QSet<uint> busy;
    QDirIterator procs(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (procs.hasNext()) {
        QFile status(procs.next() + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Uid:"))
                busy.insert(line.mid(4).simplified().split(' ').value(0).toUInt());
    }
    uid_t user = 60000 + uid_t(getpid() % 4000);
    while (busy.contains(user))
        ++user;
    return user;
}
} // namespace

// The start of the program itself under the limits of a shared login node or
// a batch job: it runs and ends on a signal, or refuses with a message; it
// never hangs or aborts, and the stored session stays whole.
class TestStartLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startUnderLimit_data();
    void startUnderLimit();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    uid_t user = 0;
};

void TestStartLimits::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("Runs the program as another user: needs root.");
    sandbox.reset(new ShellSandbox(QLatin1String(application)));
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    calculus.reset(new BuildCalculus);
    user = idleUser();
}

void TestStartLimits::init()
{
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
}

void TestStartLimits::startUnderLimit_data()
{
    QTest::addColumn<int>("resource");
    QTest::addColumn<qint64>("limit");
    // The program alone, then one and two threads beside it.
    for (int processes : {1, 2, 3})
        QTest::newRow(qPrintable(QStringLiteral("%1 processes").arg(processes)))
            << int(RLIMIT_NPROC) << qint64(processes);
}

void TestStartLimits::startUnderLimit()
{
    QFETCH(int, resource);
    QFETCH(qint64, limit);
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
    // The user's own folders: the program's store, data folder and home.
    const QString runtime = sandbox->cwd.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess chown;
    chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(user), sandbox->store.path(),
                                          sandbox->data.path(), sandbox->cwd.path()});
    QVERIFY(chown.waitForFinished(hangMs));
    QCOMPARE(chown.exitCode(), 0);

    LimitedProgram child;
    child.user = user;
    child.limits.append({resource, rlim_t(limit)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), sandbox->cwd.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox->data.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The leak check at the end needs a task of its own, which the limit refuses.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(sandbox->cwd.path());
    child.setReadChannel(QProcess::StandardError);
    child.start(QStringLiteral(QVN_PROGRAM), QStringList());
    QVERIFY(child.waitForStarted(hangMs));

    QByteArray told;
    while (!told.contains("QVN running\n") && child.waitForReadyRead(hangMs))
        told += child.readAllStandardError();
    // Sent whether the start came this far or not: it ends every start.
    const bool started = told.contains("QVN running\n");
    ::kill(pid_t(child.processId()), SIGTERM);
    const bool ended = child.waitForFinished(hangMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    told += child.readAllStandardError();
    QVERIFY2(ended, qPrintable("the start hangs: " + told));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(started && child.exitCode() == 0 && told.contains(" terminated."),
             qPrintable(QString::number(child.exitCode()) + QLatin1Char(' ') + told));

    // The next start brings the session back.
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    QVERIFY(dialogs.requests.isEmpty());
}

QTEST_MAIN(TestStartLimits)
#include "tst_startlimits.moc"
