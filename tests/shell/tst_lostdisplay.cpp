#include "common/countedsavefile.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "hanglimit.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "shell/mainwidget.h"
#include "shellsandbox.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The program's own names, so that a workspace of the test reads what the
// program kept.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
// Rows of three cells: more than a piece of the copy takes.
const int tableRows = 1100;

// An X server of the test's own, on a display it picks.
class XServer
{
public:
    ~XServer() { end(); }

    // Empty once it runs; else why it could not be started.
    QString start()
    {
        server.setProgram(QStringLiteral("Xvfb"));
        server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24")});
        server.start();
        if (!server.waitForStarted(HangLimit::ms))
            return QStringLiteral("Xvfb could not be started: ") + server.errorString();
        QByteArray said;
        while (!said.contains('\n') && server.waitForReadyRead(HangLimit::ms))
            said += server.readAllStandardOutput();
        if (!said.contains('\n'))
            return QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(server.readAllStandardError());
        display = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
        return QString();
    }

    // The server ends, and with it every connection to it.
    void end()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(HangLimit::ms))
            server.kill();
        server.waitForFinished(-1);
    }

    QString display;

private:
    QProcess server;
};

// Every file of `folder` and of its folders, but `except`.
QStringList filesBut(const QString &folder, const QString &except)
{
    QStringList files = FileKit::tree(folder);
    files.removeAll(except);
    return files;
}
} // namespace

// The display lost while a long table of the report prints, as Qt's X
// connection ends it (exit(1) on the window's thread), during the copy of
// the text, within Qt's layout of the table and once pages are painted,
// nested and not: the run ends without a crash, the file printed to keeps
// its bytes, nothing is left beside it, and the session is kept. exit()
// called by any other code stops the print the same way. A kill leaves the
// print's temporary, which the next start removes. The program runs in
// child processes (a copy with a driver, and the program itself), on X
// servers of the test's own.
class TestLostDisplay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void endsCleanly_data();
    void endsCleanly();
    void killLeftForNextStart();
    void noNoteSaid();

private:
    // A session the next start brings back, for the end to replace.
    void storeSession();
    // The driver's copy of the program, printing at `stage` `depth` tables
    // deep, ending as `end` says, on `display` (offscreen when empty); as
    // root, with `readOnly` (when given) a read-only mount in its view.
    void startDriven(QProcess &child, const QString &stage, int depth, const QString &end, const QString &display,
                     const QString &readOnly = QString());
    // Waits until the driven print is held; what the child said on
    // standard error.
    QByteArray waitHeld(QProcess &child, const QString &stage);

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    QString problemText;
};

void TestLostDisplay::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(application)));
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    calculus.reset(new BuildCalculus);
    XServer probe;
    const QString why = probe.start();
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server to lose: ") + why));
}

void TestLostDisplay::init()
{
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
    for (const QString &name : QDir(sandbox->cwd.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(sandbox->cwd.filePath(name));
    FileKit::write(sandbox->cwd.filePath(QStringLiteral("report.pdf")), "older");
}

void TestLostDisplay::storeSession()
{
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    w.slot_set_reload(true);
    problemText = w.problem()->saveString();
    QVERIFY(w.quit());
}

void TestLostDisplay::startDriven(QProcess &child, const QString &stage, int depth, const QString &end,
                                  const QString &display, const QString &readOnly)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox->data.path());
    if (display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        // The X platform's keyboard library copies its names with strndup()
        // from buffers that are no C strings, which strict string checks
        // take for an overflow.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!asan.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":strict_string_checks=0"));
    }
    environment.insert(QStringLiteral("QVN_DRIVE"), QStringLiteral("%1 %2 %3 %4").arg(stage).arg(depth).arg(tableRows).arg(end));
    environment.insert(QStringLiteral("QVN_DRIVE_PDF"), sandbox->cwd.filePath(QStringLiteral("report.pdf")));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(sandbox->cwd.path());
    if (readOnly.isEmpty()) {
        child.start(QStringLiteral(QVN_DRIVE_PROGRAM), QStringList());
    } else {
        // Ends in exec: a kill of the child reaches the program.
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                     QStringLiteral("-c"),
                     QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 97\nexec \"$2\""),
                     QStringLiteral("sh"), readOnly, QStringLiteral(QVN_DRIVE_PROGRAM)});
    }
    QVERIFY(child.waitForStarted(HangLimit::ms));
}

QByteArray TestLostDisplay::waitHeld(QProcess &child, const QString &stage)
{
    const QByteArray held = "driver: held " + stage.toLatin1() + '\n';
    QByteArray told;
    child.setReadChannel(QProcess::StandardError);
    while (!told.contains(held) && child.waitForReadyRead(HangLimit::ms))
        told += child.readAllStandardError();
    return told;
}

void TestLostDisplay::endsCleanly_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("depth");
    // "server": the X server ends; "window": the window is killed
    // (XKillClient, as xdotool windowkill does); "exit": exit() called
    // on the window's thread by code of no display's.
    QTest::addColumn<QString>("end");
    for (const char *stage : {"copy", "layout", "page"})
        for (int depth : {0, 2}) {
            const bool killed = QLatin1String(stage) == QLatin1String("layout") && depth == 2;
            QTest::addRow("%s, %s, %d deep", killed ? "the window killed" : "the server ends", stage, depth)
                << QString::fromLatin1(stage) << depth << QString::fromLatin1(killed ? "window" : "server");
        }
    QTest::newRow("exit() elsewhere, layout") << QStringLiteral("layout") << 0 << QStringLiteral("exit");
}

void TestLostDisplay::endsCleanly()
{
    QFETCH(QString, stage);
    QFETCH(int, depth);
    QFETCH(QString, end);
    storeSession();
    XServer x;
    const QString why = x.start();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QProcess child;
    startDriven(child, stage, depth, end == QLatin1String("exit") ? end : QStringLiteral("outside"), x.display);
    QByteArray told = waitHeld(child, stage);
    QVERIFY2(told.contains("driver: held " + stage.toLatin1()), told.constData());
    if (end == QLatin1String("server")) {
        x.end();
    } else if (end == QLatin1String("window")) {
        const int at = told.indexOf("driver: window ");
        const QByteArray id = told.mid(at + 15, told.indexOf('\n', at) - at - 15);
        QProcess kill;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        kill.setProcessEnvironment(environment);
        kill.start(QStringLiteral("xdotool"), {QStringLiteral("windowkill"), QString::fromLatin1(id)});
        QVERIFY2(kill.waitForFinished(HangLimit::ms) && kill.exitCode() == 0,
                 qPrintable(QStringLiteral("xdotool (scripts/install-deps.sh installs it): ") + kill.errorString()
                            + QString::fromLocal8Bit(kill.readAllStandardError())));
    }
    const bool ended = child.waitForFinished(HangLimit::ms);
    told += child.readAllStandardError();
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    QVERIFY2(ended, told.constData());
    // Qt's own end on a broken connection, and that of exit(1): no crash,
    // no report of the sanitizers.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 1,
             qPrintable(QStringLiteral("status %1: ").arg(child.exitCode()) + QString::fromLocal8Bit(told)));
    QCOMPARE(FileKit::read(sandbox->cwd.filePath(QStringLiteral("report.pdf"))), QByteArray("older"));
    QCOMPARE(filesBut(sandbox->cwd.path(), QStringLiteral("report.pdf")), QStringList());
    const QStringList notes = QDir(ShellSandbox::dataFolder()).entryList({QStringLiteral(".qvnnote-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(notes, QStringList());
    if (end == QLatin1String("exit"))
        return;
    // The board as the display went, which no autosave had kept.
    const QString graph = QString::fromUtf8(QByteArray::fromBase64(child.readAllStandardOutput().trimmed().mid(6)));
    QVERIFY(!graph.isEmpty());
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.graph()->graphData(), graph);
    QCOMPARE(w.problem()->saveString(), problemText);
}

// A print killed within its layout leaves its temporary beside the file
// and the note that names it; the next start of the program removes both,
// and neither the file printed to nor a temporary it did not note.
void TestLostDisplay::killLeftForNextStart()
{
    QProcess child;
    startDriven(child, QStringLiteral("layout"), 0, QStringLiteral("outside"), QString());
    const QByteArray told = waitHeld(child, QStringLiteral("layout"));
    QVERIFY2(told.contains("driver: held layout"), told.constData());
    child.kill();
    child.waitForFinished(-1);
    const QStringList left = filesBut(sandbox->cwd.path(), QStringLiteral("report.pdf"));
    QCOMPARE(left.size(), 1);
    QVERIFY2(CountedSaveFile::isTemporary(left.first()), qPrintable(left.first()));
    const QDir data(ShellSandbox::dataFolder());
    QCOMPARE(data.entryList({QStringLiteral(".qvnnote-*")}, QDir::Files | QDir::Hidden).size(), 1);
    // A file of the same kind of name that no note names.
    const QString other = CountedSaveFile::temporaryName(QStringLiteral("other.pdf"));
    FileKit::write(sandbox->cwd.filePath(other), "not noted");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox->data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(sandbox->cwd.path());
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(QVN_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted(HangLimit::ms));
    QByteArray said;
    while (!said.contains("QVN running\n") && program.waitForReadyRead(HangLimit::ms))
        said += program.readAllStandardError();
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(HangLimit::ms));
    said += program.readAllStandardError();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, said.constData());
    QCOMPARE(FileKit::read(sandbox->cwd.filePath(QStringLiteral("report.pdf"))), QByteArray("older"));
    QCOMPARE(filesBut(sandbox->cwd.path(), QStringLiteral("report.pdf")), QStringList(other));
    QCOMPARE(data.entryList({QStringLiteral(".qvnnote-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A data folder that takes no file (a read-only mount, a managed home): the
// print's temporary can have no note, so the log says, as the print begins,
// which file a crash or a kill would leave and that no start removes it; a
// kill leaves just that file.
void TestLostDisplay::noNoteSaid()
{
    const QString data = ShellSandbox::dataFolder();
    QVERIFY(QDir().mkpath(data));
    const QByteArray dataPath = QFile::encodeName(data);
    QProcess child;
    if (::geteuid() == 0) {
        // Root writes in a folder of any permissions.
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            QSKIP("A read-only mount for root needs unshare(1).");
        startDriven(child, QStringLiteral("layout"), 0, QStringLiteral("outside"), QString(), data);
    } else {
        QVERIFY(::chmod(dataPath.constData(), 0555) == 0);
        startDriven(child, QStringLiteral("layout"), 0, QStringLiteral("outside"), QString());
    }
    const QByteArray told = waitHeld(child, QStringLiteral("layout"));
    child.kill();
    child.waitForFinished(-1);
    ::chmod(dataPath.constData(), 0700);
    if (child.exitCode() == 97)
        QSKIP("No read-only mount could be made here.");
    QVERIFY2(told.contains("driver: held layout"), told.constData());
    const int at = told.indexOf("driver: log ") + 12;
    const QString log = QString::fromUtf8(QByteArray::fromBase64(told.mid(at, told.indexOf('\n', at) - at)));
    const QStringList left = filesBut(sandbox->cwd.path(), QStringLiteral("report.pdf"));
    QCOMPARE(left.size(), 1);
    QVERIFY2(CountedSaveFile::isTemporary(left.first()), qPrintable(left.first()));
    QCOMPARE(QDir(data).entryList({QStringLiteral(".qvnnote-*")}, QDir::Files | QDir::Hidden), QStringList());
    const QString pdf = sandbox->cwd.filePath(QStringLiteral("report.pdf"));
    const QString line = QStringLiteral("A crash or a kill before the write of %1 ends leaves %2, which no start will "
                                        "remove, for no note of it can be made in %3: permission denied")
                             .arg(pdf, sandbox->cwd.filePath(left.first()), data);
    QVERIFY2(log.contains(line), qPrintable(log));
    QCOMPARE(FileKit::read(pdf), QByteArray("older"));
}

QTEST_MAIN(TestLostDisplay)
#include "tst_lostdisplay.moc"
