#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "limitedprogram.h"
#include "processusers.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"
#include "shell/sessionstamp.h"
#include "shellsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The program's own names: the store and the data folder the program itself uses.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
// Long enough for any machine: a start that has not come this far by then never will.
const int hangMs = 120000;

bool isFifo(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A one-objective problem and the Petersen graph, vertex i at (10 i, 5 i).
bool putSession(MainWidget &w)
{
    if (!w.problem()->openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("max")))
        || !GraphFixtures::load(*w.graph(), QStringLiteral("Petersen")))
        return false;
    for (int i = 0; i < w.graph()->getBestNbNodes(); ++i)
        w.graph()->setNodePosition(i, 10.0 * i, 5.0 * i);
    return true;
}
} // namespace

// A FIFO, a socket or a device where the start reads (an autosave file, its
// side file, the settings file or its lock): the start never waits on it. It
// names it in its box, goes on to the next copy of the session, and ends on
// SIGTERM; the settings file is neither read nor replaced.
class TestNoFileStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void restoreGoesOn_data();
    void restoreGoesOn();
    void restoreOfTooLargeGraphSaysWhy();
    void programStarts_data();
    void programStarts();

private:
    void storeSession(const QString &wd);
    QString place(const QString &where) const;

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    QString settingsFile;
    QString problemText;
    QString graphText;
};

void TestNoFileStart::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(application)));
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    calculus.reset(new BuildCalculus);
    // Named before any file stands in its place: a store made then would wait on it.
    settingsFile = QSettings().fileName();
}

void TestNoFileStart::init()
{
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
}

// What a row put in place of the store's files goes before the next row reads the store.
void TestNoFileStart::cleanup()
{
    for (const QString &path : {settingsFile, settingsFile + ".lock"})
        if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
            QFile::remove(path);
    for (const QString &dir : {ShellSandbox::dataFolder(), sandbox->cwd.path()}) {
        for (const char *name : {".qvnpb", ".qvngr", ".qvnsave"})
            if (!QFileInfo(dir + "/" + name).isFile())
                QFile::remove(dir + "/" + name);
        for (const QString &kept : QDir(dir).entryList({"Quelvan session kept *"}, QDir::Dirs))
            QDir(dir + "/" + kept).removeRecursively();
    }
    ShellSandbox::clearSettings();
}

QString TestNoFileStart::place(const QString &where) const
{
    return where == "working directory" ? sandbox->cwd.path() : ShellSandbox::dataFolder();
}

// A session kept by a quit with "Reload environment" ticked: the keys and the
// autosave files of the working directory, when one is given, else of the data folder.
void TestNoFileStart::storeSession(const QString &wd)
{
    DialogRecorder dialogs;
    if (!wd.isEmpty())
        QSettings().setValue("wd", wd);
    MainWidget w(calculus.get());
    w.slot_set_reload(true);
    QVERIFY(putSession(w));
    problemText = w.problem()->saveString();
    graphText = w.graph()->graphData();
    QVERIFY(w.quit());
    QVERIFY(dialogs.requests.isEmpty());
}

void TestNoFileStart::restoreGoesOn_data()
{
    QTest::addColumn<QString>("file");  // ".qvnpb", ".qvngr", ".qvnsave"
    QTest::addColumn<QString>("where"); // "data folder" or "working directory"
    QTest::addColumn<QString>("kind");
    for (const char *where : {"data folder", "working directory"})
        for (const char *file : {".qvnpb", ".qvngr", ".qvnsave"})
            for (const char *kind : {"FIFO", "socket", "device"})
                QTest::newRow(qPrintable(QString("%1 %2, %3").arg(where, file, kind))) << file << where << kind;
}

// The start reads every copy of the session: one that is no file is named
// in its box as such, and the session comes back from the next copy.
void TestNoFileStart::restoreGoesOn()
{
    QFETCH(QString, file);
    QFETCH(QString, where);
    QFETCH(QString, kind);
    const QString dir = place(where);
    storeSession(where == "working directory" ? dir : QString());
    const QString path = dir + "/" + file;
    QVERIFY(QFile::remove(path));
    QVERIFY(FileKit::makeNoFile(path, kind));

    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
    QStringList told;
    for (const DialogSeam::Request &box : dialogs.requests)
        told << box.text;
    const QString all = told.join("\n--\n");
    // The side file only dates the copies: the files it dated serve all the same.
    if (file != ".qvnsave")
        QVERIFY2(all.contains(path + ": not a regular file"), qPrintable(all));
    QVERIFY2(!all.contains(path) || all.contains(path + ": not a regular file"), qPrintable(all));
    QVERIFY2(!all.contains("Unable to load"), qPrintable(all));
}

// The settings keys hold the last session whole, with a graph of 33
// vertices: one box says the problem did not come back, which copy could not
// be loaded, why, and where it was kept; no bare box comes first.
void TestNoFileStart::restoreOfTooLargeGraphSaysWhy()
{
    const QString problem = ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("max"));
    const QString graph = "33 " + QString(33 * 32 / 2, QLatin1Char('0'));
    {
        QSettings settings;
        settings.setValue("reload", true);
        settings.setValue("problem", problem);
        settings.setValue("graph", graph);
        settings.setValue("autosave", SessionStamp::of(5, problem.toUtf8(), graph.toUtf8()).text());
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    DialogRecorder dialogs;
    MainWidget w(calculus.get());
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QString("Error"));
    const QString text = boxes.first().text;
    QVERIFY2(text.startsWith("Unable to load problem \n")
                 && text.contains("\n" + settingsFile
                                  + ": cannot be loaded (a graph of 33 vertices, more than the 32 this build takes); "
                                    "kept aside in "),
             qPrintable(text));
}

void TestNoFileStart::programStarts_data()
{
    QTest::addColumn<QString>("file"); // in place of which the FIFO stands
    QTest::addColumn<bool>("reload");
    QTest::addColumn<bool>("asUser");
    for (bool asUser : {false, true}) {
        const QString who = asUser ? ", an ordinary user" : "";
        for (const char *file : {".qvnpb", ".qvngr", ".qvnsave"}) {
            QTest::newRow(qPrintable(QString(file) + who)) << file << false << asUser;
            QTest::newRow(qPrintable(QString(file) + ", restoring" + who)) << file << true << asUser;
        }
        QTest::newRow(qPrintable("settings file" + who)) << "settings" << true << asUser;
        QTest::newRow(qPrintable("settings lock file" + who)) << "settings lock" << true << asUser;
    }
}

// The program itself, with a FIFO in place of one file it reads at its start:
// it reaches its window (or the restore's box), and SIGTERM ends it with
// status 0. A FIFO in place of the settings file or its lock is left as it
// is, and the session is still kept in the autosave files.
void TestNoFileStart::programStarts()
{
    QFETCH(QString, file);
    QFETCH(bool, reload);
    QFETCH(bool, asUser);
    uid_t user = 0;
    if (asUser) {
        if (::geteuid() != 0)
            QSKIP("Runs the program as another user: needs root.");
        user = ProcessUsers::idleUser(61000 + uid_t(getpid() % 4000));
    }
    storeSession(QString());
    if (!reload) {
        QSettings settings;
        settings.setValue("reload", false);
        settings.sync();
    }
    const QString data = ShellSandbox::dataFolder();
    const int runs = QSettings().value("runs").toInt();
    const bool settingsRow = file.startsWith("settings");
    const QString fifo = file == "settings" ? settingsFile : file == "settings lock" ? settingsFile + ".lock" : data + "/" + file;
    // The settings file goes with its keys: the session is in the autosave files too.
    if (file != "settings lock")
        QVERIFY(QFile::remove(fifo));
    QVERIFY(FileKit::makeNoFile(fifo, "FIFO"));

    // The user's own folders, and a run there.
    std::unique_ptr<QProcess> child;
    if (asUser) {
        if (!ProcessUsers::canReach(user, QStringLiteral(QVN_PROGRAM), X_OK))
            QSKIP("The program's folder is closed to other users.");
        auto *limited = new LimitedProgram;
        child.reset(limited);
        limited->user = user;
        // The process limit as it stands: no limit is what the rows are about.
        rlimit processes{};
        QCOMPARE(getrlimit(RLIMIT_NPROC, &processes), 0);
        limited->limit = processes.rlim_cur;
        QVERIFY(limited->prepare(*sandbox, QStringLiteral("offscreen"), QString(), hangMs));
    } else {
        const QString runtime = sandbox->cwd.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        child.reset(new QProcess);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", sandbox->store.path());
        environment.insert("XDG_DATA_HOME", sandbox->data.path());
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("HOME", sandbox->cwd.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child->setProcessEnvironment(environment);
        child->setWorkingDirectory(sandbox->cwd.path());
    }
    child->start(QStringLiteral(QVN_PROGRAM), QStringList());
    QVERIFY(child->waitForStarted(hangMs));

    // The window, or the restore's box that names the FIFO: the settings of
    // this start, with "reload" written back after the restore.
    QByteArray told;
    const auto atBox = [&] {
        if (settingsRow || !reload || file == ".qvnsave")
            return false;
        const QByteArray text = FileKit::read(settingsFile);
        return text.contains("\nruns=" + QByteArray::number(runs + 1) + '\n') && text.contains("\nreload=true\n")
               && !text.contains("restoring=");
    };
    const bool reached = QTest::qWaitFor(
        [&] {
            told += child->readAllStandardError();
            return told.contains("QVN running\n") || atBox() || child->state() == QProcess::NotRunning;
        },
        hangMs);
    const bool running = child->state() == QProcess::Running;
    if (running)
        ::kill(pid_t(child->processId()), SIGTERM);
    const bool ended = child->state() == QProcess::NotRunning || child->waitForFinished(hangMs);
    if (!ended) {
        child->kill();
        child->waitForFinished(-1);
    }
    told += child->readAllStandardError();
    QVERIFY2(reached && running, qPrintable("the start did not get going: " + QString::fromLocal8Bit(told)));
    QVERIFY2(ended, qPrintable("the run did not end: " + QString::fromLocal8Bit(told)));
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QVERIFY2(child->exitCode() == 0 && told.contains(" terminated."), told.constData());

    if (settingsRow) {
        // Named, left as it is; the run kept the session in the data folder.
        QVERIFY2(told.contains(QDir::toNativeSeparators(fifo).toLocal8Bit() + " is a FIFO (named pipe), not a regular "
                                                                                "file: the settings were not read"),
                 told.constData());
        QVERIFY(isFifo(fifo));
        QVERIFY(QFile::remove(fifo));
    }
    // Without "Reload environment" the start began empty, and that is the session now.
    if (!reload)
        return;
    // The next start brings the session back.
    DialogRecorder dialogs;
    QSettings().setValue("reload", true);
    MainWidget w(calculus.get());
    QCOMPARE(w.problem()->saveString(), problemText);
    QCOMPARE(w.graph()->graphData(), graphText);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestNoFileStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nofilestart.moc"
