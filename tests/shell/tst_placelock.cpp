#include "shell/mainwidget.h"

#include "childreport.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "processusers.h"
#include "problemtexts.h"
#include "shell/console.h"
#include "shellsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTextEdit>
#include <QTimerEvent>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
const char *const applicationName = "tst_placelock";
const char *const storeVariable = "QVN_PLACELOCK_STORE";
const char *const refusedVariable = "QVN_PLACELOCK_REFUSED";

void tick(MainWidget &w)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&w, &event);
}

QString boxesOf(const DialogRecorder &dialogs)
{
    QStringList boxes;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        boxes << box.text;
    return boxes.join(QLatin1Char('\n'));
}

// Every folder kept aside below root, at any depth.
QStringList keptBelow(const QString &root)
{
    QStringList folders;
    QDirIterator it(root, {QStringLiteral("Quelvan session kept *")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    return folders;
}
// A run in a process of its own (a store keeps in memory what it could not
// write, which a later start in the same process would find): it puts a
// session on the board, ticks twice and quits, then says what it holds,
// its log and the boxes of its quit.
int childRun(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    DialogRecorder dialogs;
    BuildCalculus calculus;
    MainWidget w(&calculus);
    if (!w.problem()->openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min")))
        || !GraphFixtures::load(*w.graph(), QStringLiteral("Petersen")))
        return 1;
    ShellSandbox::refuseSettingsWrites(qEnvironmentVariableIsSet(refusedVariable));
    // What the quit says, not the start.
    dialogs.requests.clear();
    tick(w);
    tick(w);
    if (!w.quit(true))
        return 1;
    const QByteArray out = ChildReport::field("problem", w.problem()->saveString())
                           + ChildReport::field("graph", w.graph()->graphData())
                           + ChildReport::field("log", w.console()->textArea()->toPlainText())
                           + ChildReport::field("boxes", boxesOf(dialogs));
    std::fputs(out.constData(), stdout);
    std::fflush(stdout);
    return 0;
}
} // namespace

// The lock that tells which run writes where the session is kept
// (".qvnplace" in the data folder) cannot be made for another reason than
// another run's hold: the run alone is no run beside another. It says once
// which file and why, and keeps the session where it can: the working
// directory, the data folder, the settings; a quit that can keep it nowhere
// says so.
class TestPlaceLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keptWhereItCan_data();
    void keptWhereItCan();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<QTemporaryDir> workDir;
};

void TestPlaceLock::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(applicationName)));
    calculus.reset(new BuildCalculus);
}

void TestPlaceLock::init()
{
    ShellSandbox::clearSettings();
    QFile::remove(ShellSandbox::dataFolder());
    QDir(ShellSandbox::dataFolder()).removeRecursively();
    QDir().mkpath(ShellSandbox::dataFolder());
    workDir.reset(new QTemporaryDir);
}

void TestPlaceLock::cleanup()
{
    QFile::remove(ShellSandbox::dataFolder());
    for (const QString &path :
         {sandbox->store.path(), QFileInfo(QSettings().fileName()).path(), QSettings().fileName()})
        FileKit::setOwners(path, 0, 0, 0700);
}

void TestPlaceLock::keptWhereItCan_data()
{
    // "place": what stands where the lock file would be made ("a folder"
    // named ".qvnplace"; "no data folder": a file of the data folder's
    // name, and a working directory below a file, so that neither takes a
    // file); "settings": whether the settings take a write; "back": whether
    // the next start brings the session back; "quitSays": what the quit says.
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("settingsWritable");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("quitSays");
    QTest::newRow("a folder in its stead") << "a folder" << true << "a folder has that name" << true << "";
    QTest::newRow("a folder in its stead, the settings take no write")
        << "a folder" << false << "a folder has that name" << true << "settings could not be saved";
    QTest::newRow("no folder takes a file") << "no data folder" << true << "the folder does not exist" << true << "";
    // As a researcher runs it: the per-user folder and the working
    // directory are another user's, closed to this one (root ignores that).
    QTest::newRow("an ordinary user in folders closed to it")
        << "closed folders" << true << "permission denied" << true << "";
    QTest::newRow("no folder and no settings take a file")
        << "no data folder" << false << "the folder does not exist" << false
        << "This session is not kept for the next start";
}

void TestPlaceLock::keptWhereItCan()
{
    QFETCH(QString, place);
    QFETCH(bool, settingsWritable);
    QFETCH(QString, reason);
    QFETCH(bool, back);
    QFETCH(QString, quitSays);
    QString w1 = workDir->filePath(QStringLiteral("W1"));
    ProcessUsers::ProgramCopy copy;
    if (place == "closed folders") {
        if (::geteuid() != 0)
            QSKIP("Runs the test as another user: needs root.");
        const QString unreachable = copy.make(QCoreApplication::applicationFilePath(), 61000 + uid_t(::getpid() % 4000),
                                              sandbox->store.path());
        if (!unreachable.isEmpty())
            QSKIP(qPrintable(unreachable));
        QVERIFY(QDir().mkpath(w1));
    } else if (place == "a folder") {
        QVERIFY(QDir().mkpath(ShellSandbox::dataFolder() + QStringLiteral("/.qvnplace")));
        QVERIFY(QDir().mkpath(w1));
    } else {
        QVERIFY(QDir(ShellSandbox::dataFolder()).removeRecursively());
        QVERIFY(FileKit::write(ShellSandbox::dataFolder(), "not a folder"));
        QVERIFY(FileKit::write(workDir->filePath(QStringLiteral("file")), "not a folder"));
        w1 = workDir->filePath(QStringLiteral("file/W1"));
    }
    {
        QSettings settings;
        settings.setValue(QStringLiteral("wd"), w1);
        settings.setValue(QStringLiteral("reload"), true);
    }
    // The store alone is the researcher's; the folders stay root's, of mode 700.
    if (copy.user != 0)
        for (const QString &path :
             {sandbox->store.path(), QFileInfo(QSettings().fileName()).path(), QSettings().fileName()})
            QVERIFY(FileKit::setOwners(path, copy.user, copy.user, 0700));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(storeVariable), sandbox->store.path());
    if (!settingsWritable)
        environment.insert(QLatin1String(refusedVariable), QStringLiteral("1"));
    if (copy.user != 0) {
        environment.insert(QStringLiteral("HOME"), sandbox->store.path());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // The leak checker's list of known leaks may be closed to the researcher.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.remove(QStringLiteral("LSAN_OPTIONS"));
        copy.addTo(environment);
        child.setWorkingDirectory(sandbox->store.path());
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (copy.user != 0)
        child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(copy.user),
                                                 QStringLiteral("--regid=%1").arg(copy.user),
                                                 QStringLiteral("--clear-groups"), copy.path});
    else
        child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QMap<QByteArray, QString> run = ChildReport::fields(child.readAllStandardOutput());
    QVERIFY(keptBelow(workDir->path()).isEmpty());
    QVERIFY(keptBelow(ShellSandbox::dataFolder()).isEmpty());
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QVERIFY2((w.problem()->saveString() == run.value("problem") && w.graph()->graphData() == run.value("graph"))
                 == back,
             qPrintable(run.value("log")));
    const QString told = boxesOf(dialogs);
    QVERIFY2(!told.contains(QStringLiteral("beside another")), qPrintable(told));
    const QString log = run.value("log");
    const QString named = QStringLiteral("Cannot lock ") + ShellSandbox::dataFolder() + QStringLiteral("/.qvnplace (")
                          + reason + QLatin1Char(')');
    QVERIFY2(log.count(named) == 1, qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("Another run")), qPrintable(log));
    const QString quitSaid = run.value("boxes");
    if (quitSays.isEmpty())
        QVERIFY2(quitSaid.isEmpty(), qPrintable(quitSaid));
    else
        QVERIFY2(quitSaid.contains(quitSays), qPrintable(quitSaid));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString store = qEnvironmentVariable(storeVariable);
    if (!store.isEmpty())
        return childRun(store);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPlaceLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placelock.moc"
