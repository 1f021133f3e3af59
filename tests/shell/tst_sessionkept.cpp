#include "shell/mainwidget.h"

#include "boardmeasure.h"
#include "childreport.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/console.h"
#include "shell/endsignals.h"
#include "shell/mainwindow.h"
#include "shell/preferencewindow.h"
#include "shell/sessionfolder.h"
#include "shell/sessionstamp.h"
#include "shellsandbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTimerEvent>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
using ChildReport::field;
using ChildReport::fields;
const char *const childStoreVariable = "QVN_SESSION_CHILD_STORE";
// Set for a child that runs as the program does, ended by a signal.
const char *const childEndVariable = "QVN_SESSION_CHILD_END";
// Set for a child that starts, says what it brought back, ticks once and ends.
const char *const childRestartVariable = "QVN_SESSION_CHILD_RESTART";
// Set for a child whose settings cannot be written.
const char *const childRefusedVariable = "QVN_SESSION_CHILD_REFUSED";
// Set, to n, for a child start killed at its n-th write of the settings.
const char *const childKillAtVariable = "QVN_SESSION_CHILD_KILL_AT";
// Set, to the folder to choose as working directory ("KEPT": the one the
// "Last session" question names), for a child killed once it has answered.
const char *const childAnswerVariable = "QVN_SESSION_CHILD_ANSWER";
// The buttons that child gives to its questions, in order ("No,Yes").
const char *const childButtonVariable = "QVN_SESSION_CHILD_BUTTON";
const char *const applicationName = "tst_sessionkept";

QVariant stored(const char *key)
{
    return QSettings().value(QLatin1String(key));
}

// Whether dir holds the session whole: the problem text byte for byte and the graph.
bool holdsSession(const QString &dir, const QString &problemText, const QString &graphText)
{
    QFile file(Problem::autosavePath(dir));
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != problemText.toLatin1())
        return false;
    Graph saved(QStringLiteral("saved"), false);
    saved.setAutosaveDir(dir);
    return saved.autoload() && saved.graphData() == graphText;
}

// Spoils the autosave file at path the way a row names it; false when that
// cannot be had here (a mode that does not stop root).
bool spoil(const QString &path, const QString &how, const QString &earlier)
{
    if (how == "whole")
        return true;
    if (how == "missing")
        return QFile::remove(path);
    if (how == "folder")
        return QFile::remove(path) && QDir().mkpath(path);
    if (how == "earlier")
        return QFile::remove(path) && QFile::copy(earlier, path);
    QFile file(path);
    if (how == "unreadable") {
        QFile::setPermissions(path, QFileDevice::Permissions());
        return !file.open(QIODevice::ReadOnly);
    }
    if (how == "cut")
        return file.resize(file.size() / 2);
    if (how == "garbage")
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("\x01garbage\tno save\n") > 0;
    return false;
}

// A second run of the program on the same settings and folders: it restores,
// its settings reach the disk as in any run that got going, and it is then
// killed with SIGKILL, so neither quit nor any destructor runs.
bool runKilled(const QString &store)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childStoreVariable), store);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QByteArray out;
    while (!out.contains("restored\n") && child.waitForReadyRead(300000))
        out += child.readAllStandardOutput();
    child.kill();
    child.waitForFinished(-1);
    return out.contains("restored\n") && child.exitStatus() == QProcess::CrashExit;
}

// Puts a session on the boards: a one-objective problem and a named graph
// with vertex i at (10 i, 5 i). False when either is refused.
bool putSession(MainWidget &w, const QString &invariant, const QString &sense, const QString &graphName)
{
    if (!w.problem()->openString(ProblemTexts::single(invariant, sense)) || !GraphFixtures::load(*w.graph(), graphName))
        return false;
    for (int i = 0; i < w.graph()->getBestNbNodes(); ++i)
        w.graph()->setNodePosition(i, 10.0 * i, 5.0 * i);
    return true;
}

void tick(MainWidget &w)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&w, &event);
}

// Spoils the settings file the way a row names it.
bool spoilSettings(const QString &path, const QString &how)
{
    QFile file(path);
    if (how == "emptied")
        return file.resize(0);
    if (how == "folder")
        return file.remove() && QDir().mkpath(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    file.close();
    const int start = text.indexOf("\nproblem=") + int(qstrlen("\nproblem="));
    const int end = text.indexOf('\n', start);
    const int record = text.indexOf("<NEW>", start) + int(qstrlen("<NEW>"));
    if (start < int(qstrlen("\nproblem=")) || end < 0 || record >= end)
        return false;
    QByteArray spoilt;
    if (how == "problem key cut")
        spoilt = text.left((start + end) / 2);
    else if (how == "cut at a record")
        spoilt = text.left(record);
    else if (how == "problem line cut")
        spoilt = text.left((start + end) / 2) + text.mid(end);
    else
        return false;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(spoilt) == spoilt.size();
}

// A child run on the same settings and folders, with `variables` set; false
// unless it ends normally with code 0. Its output is given.
bool runChild(const QString &store, const QStringList &variables, QProcess &child, QByteArray &out,
              int signalAfterChange = 0)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childStoreVariable), store);
    for (const QString &name : variables)
        environment.insert(name, QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (signalAfterChange != 0) {
        while (!out.contains("changed\n") && child.waitForReadyRead(300000))
            out += child.readAllStandardOutput();
        if (!out.contains("changed\n") || ::kill(pid_t(child.processId()), signalAfterChange) != 0)
            return false;
    }
    const bool ended = child.waitForFinished(300000);
    out += child.readAllStandardOutput();
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// A start in a process of its own, as after the program ended (a store keeps
// in memory what it could not write): it says what it brought back and which
// boxes it showed, then saves once, as its first tick does.
int childRestart(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    ShellSandbox::refuseSettingsWrites(qEnvironmentVariableIsSet(childRefusedVariable));
    DialogRecorder dialogs;
    BuildCalculus calculus;
    MainWidget w(&calculus);
    QStringList boxes;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        boxes << box.text;
    QByteArray out = field("problem", w.problem()->saveString()) + field("graph", w.graph()->graphData());
    out += field("x3", QString::number(w.graph()->getBestNbNodes() > 3 ? w.graph()->node(3).x : -1.0));
    out += field("reload", QString::number(int(w.reloadFlag()) + 2 * int(w.preferences()->reloadBox()->isChecked())));
    out += field("wd", w.workingDirectory()) + field("boxes", boxes.join(QStringLiteral("\n--\n")));
    tick(w);
    std::fputs(out.constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// A run as the program makes it, catching the end signals: it takes a change
// of both boards, says so, and waits for its end. It then says how many
// boxes it showed.
int childEnd(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    DialogRecorder dialogs;
    EndSignals endSignals;
    int code = 1;
    {
        MainWindow *window = new MainWindow;
        QObject::connect(&endSignals, &EndSignals::signal_end, window, &MainWindow::endBySignal);
        endSignals.start();
        window->show();
        if (!putSession(*window->workspace(), QStringLiteral("ORDER"), QStringLiteral("min"),
                        QStringLiteral("Petersen")))
            return 2;
        MainWidget *w = window->workspace();
        const QByteArray kept = field("problem", w->problem()->saveString()) + field("graph", w->graph()->graphData());
        std::fputs((kept + "changed\n").constData(), stdout);
        std::fflush(stdout);
        code = QCoreApplication::exec();
    }
    std::printf("boxes %d\n", int(dialogs.requests.size()));
    std::fflush(stdout);
    return code;
}

// A start killed at its n-th write of the settings; a start that makes
// fewer writes ends normally.
int childKilledStart(const QString &store, int n)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    DialogRecorder dialogs;
    BuildCalculus calculus;
    ShellSandbox::killAtSettingsWrite(n);
    {
        MainWidget workspace(&calculus);
    }
    return 0;
}

// A child on the same settings and folders, with these variables set:
// whether it ended killed. Its output is given.
bool runToKill(const QString &store, const QMap<const char *, QString> &variables, QByteArray &out)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childStoreVariable), store);
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        environment.insert(QLatin1String(it.key()), it.value());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    child.waitForFinished(-1);
    out = child.readAllStandardOutput();
    return child.exitStatus() == QProcess::CrashExit;
}

// Whether a start killed at its n-th write of the settings was killed.
bool runKilledAt(const QString &store, int n)
{
    QByteArray out;
    return runToKill(store, {{childKillAtVariable, QString::number(n)}}, out);
}

// The keys and files that hold the session, as they are now.
QStringList sessionCopies(const QString &wd)
{
    QSettings settings;
    QStringList copies{settings.value("problem").toString(), settings.value("graph").toString(),
                       settings.value("autosave").toString()};
    for (const QString &dir : {wd, ShellSandbox::dataFolder()})
        for (const QString &path : {Problem::autosavePath(dir), Graph::autosavePath(dir), dir + "/.qvnsave"})
            copies << QString::fromLatin1(FileKit::read(path).toHex());
    return copies;
}

// A run killed right after its answers: the "Last session" question of its
// start, when asked, then the working directory chosen, when one is given.
// With a kill point (QVN_SESSION_CHILD_KILL_AT), it is killed at that write
// of the settings counted from the first thing asked, when the answers make
// that many. Says what the boards hold after each answer.
int childAnswer(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    const QString folder = qEnvironmentVariable(childAnswerVariable);
    QStringList buttons = qEnvironmentVariable(childButtonVariable).split(QLatin1Char(','));
    const int killAt = qEnvironmentVariableIntValue(childKillAtVariable);
    bool asked = false;
    QString kept;
    DialogSeam::setHandler([&](const DialogSeam::Request &request) {
        if (!asked)
            ShellSandbox::killAtSettingsWrite(killAt);
        asked = true;
        DialogSeam::Answer reply;
        reply.button = QMessageBox::Ok;
        if (request.kind == DialogSeam::Question)
            reply.button = buttons.first() == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No;
        if (request.kind == DialogSeam::Question && request.title == QLatin1String("Last session"))
            kept = request.text.section(QStringLiteral("kept aside in "), 1).section(QStringLiteral(" (choose"), 0, 0);
        if (request.kind == DialogSeam::Question && buttons.size() > 1)
            buttons.removeFirst();
        if (request.kind == DialogSeam::ExistingDirectory)
            reply.fileName = folder == QLatin1String("KEPT") ? kept : folder;
        return reply;
    });
    BuildCalculus calculus;
    MainWidget w(&calculus);
    const auto say = [&w](const char *problem, const char *graph) {
        std::fputs((field(problem, w.problem()->saveString()) + field(graph, w.graph()->graphData())).constData(),
                   stdout);
        std::fflush(stdout);
    };
    say("startProblem", "startGraph");
    if (!folder.isEmpty()) {
        w.preferences()->changeWdButton()->click();
        say("chosenProblem", "chosenGraph");
    }
    std::fputs("answered\n", stdout);
    std::fflush(stdout);
    ::raise(SIGKILL);
    return 1;
}

// A graph file of `order` vertices, all apart and no edge, as a later
// release that takes more vertices may write it.
QByteArray graphFileOfOrder(int order)
{
    QByteArray text = QByteArray::number(order) + "\n7\n";
    for (int v = 0; v < order; ++v)
        text += QByteArray::number(v) + '\t' + QByteArray::number(10 * v) + "\t0\n";
    for (int k = 0; k < order * order; ++k)
        text += "0\t";
    return text;
}

// Every file below dir, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : FileKit::tree(dir))
        files.insert(name, FileKit::read(dir + QLatin1Char('/') + name));
    return files;
}

// The folders kept aside in dir.
QStringList keptFolders(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("Quelvan session kept *")}, QDir::Dirs | QDir::Hidden);
}

int childRun(const QString &store)
{
    ShellSandbox::joinStore(QLatin1String(applicationName), store);
    DialogRecorder dialogs;
    BuildCalculus calculus;
    MainWidget workspace(&calculus);
    QCoreApplication::processEvents();
    std::fputs("restored\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}
} // namespace

// A session kept across restarts: a run that ends early, autosave files that
// cannot be used, a working directory missing at start, and a quit that can
// keep nothing.
class TestSessionKept : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void restartBringsBackLastSession_data();
    void restartBringsBackLastSession();
    void missingDirectoryComesBack();
    void quitThatKeepsNothing_data();
    void quitThatKeepsNothing();
    void newestCopyComesBack_data();
    void newestCopyComesBack();
    void preferenceKeptWithoutSettings();
    void endSignalKeepsSession_data();
    void endSignalKeepsSession();
    void stoppedRestoreKeepsSession_data();
    void stoppedRestoreKeepsSession();
    void answerKeptWhenRunEnds_data();
    void answerKeptWhenRunEnds();
    void twoRunsAnswerApart_data();
    void twoRunsAnswerApart();
    void unloadableCopyKeptAside_data();
    void unloadableCopyKeptAside();
    void copyLeftOutKeptAside_data();
    void copyLeftOutKeptAside();

private:
    std::unique_ptr<MainWidget> start() { return std::unique_ptr<MainWidget>(new MainWidget(calculus.get())); }
    QString warningsText(const DialogRecorder &dialogs) const;
    // A run with "Reload environment" ticked that puts a session on the
    // boards, saves it at `ticks` ticks and quits; gives its texts.
    void quitWithSession(int ticks, QString &problemText, QString &graphText);

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<QTemporaryDir> workDir;
};

void TestSessionKept::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(applicationName)));
    calculus.reset(new BuildCalculus);
}

void TestSessionKept::init()
{
    ShellSandbox::clearSettings();
    workDir.reset(new QTemporaryDir);
    QDir(ShellSandbox::dataFolder()).removeRecursively();
    QFile::remove(ShellSandbox::dataFolder());
    QDir().mkpath(ShellSandbox::dataFolder());
}

void TestSessionKept::cleanup()
{
    ShellSandbox::refuseSettingsWrites(false);
    // A row may leave a folder in place of the settings file.
    const QString settingsFile = QSettings().fileName();
    if (QFileInfo(settingsFile).isDir())
        QDir().rmdir(settingsFile);
    workDir.reset();
}

QString TestSessionKept::warningsText(const DialogRecorder &dialogs) const
{
    QStringList texts;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        texts << box.title + ": " + box.text;
    return texts.join("\n--\n");
}

void TestSessionKept::quitWithSession(int ticks, QString &problemText, QString &graphText)
{
    DialogRecorder dialogs;
    auto w = start();
    w->slot_set_reload(true);
    QVERIFY(putSession(*w, "SIZE", "max", "paw"));
    for (int i = 0; i < ticks; ++i)
        tick(*w);
    problemText = w->problem()->saveString();
    graphText = w->graph()->graphData();
    QVERIFY(w->quit());
}

void TestSessionKept::restartBringsBackLastSession_data()
{
    QTest::addColumn<QString>("wdState");    // "set", "missing" or "none"
    QTest::addColumn<QString>("problemFile"); // how the last save's problem file is found
    QTest::addColumn<QString>("graphFile");
    QTest::addColumn<QString>("dataFolder"); // what the data folder holds besides: "nothing" or "earlier graph"
    QTest::addColumn<QString>("between");    // a run between: "none", "ended" (no quit) or "killed"
    QTest::addColumn<QStringList>("told");   // in the one box (WD, DATA: the folders); empty: no box
    QTest::addColumn<bool>("fromKeys");      // the box says the session came from the settings
    QTest::addColumn<bool>("layoutKept");

    const QStringList none;
    const QString kept = QStringLiteral("from the copy kept in the settings");
    QTest::newRow("a: a restore, then a run killed") << "set" << "whole" << "whole" << "nothing" << "killed" << none
                                                     << false << true;
    QTest::newRow("a: a restore, then a run ended without quit")
        << "set" << "whole" << "whole" << "nothing" << "ended" << none << false << true;

    const QStringList reasons = {"garbage", "damaged", "cut", "damaged", "folder", "cannot be read",
                                 "unreadable", "cannot be read", "missing", "missing", "earlier", "not the last save"};
    for (int i = 0; i < reasons.size(); i += 2) {
        QTest::newRow(qPrintable("b: problem file " + reasons[i]))
            << "set" << reasons[i] << "whole" << "nothing" << "none"
            << QStringList{"WD/.qvnpb: " + reasons[i + 1], kept} << true << true;
        QTest::newRow(qPrintable("b: graph file " + reasons[i]))
            << "set" << "whole" << reasons[i] << "nothing" << "none"
            << QStringList{"WD/.qvngr: " + reasons[i + 1], kept} << true << false;
    }
    QTest::newRow("b: both files damaged, then a run killed")
        << "set" << "garbage" << "cut" << "nothing" << "killed"
        << QStringList{"WD/.qvnpb: damaged", "WD/.qvngr: damaged", kept} << true << false;
    // An earlier release keeps its session in the keys; its files lie elsewhere.
    QTest::newRow("b: an earlier release's keys, no autosave files")
        << "set" << "missing" << "missing" << "nothing" << "none" << none << false << false;
    QTest::newRow("b: an earlier release's keys, no working directory, no autosave files")
        << "none" << "missing" << "missing" << "nothing" << "none" << none << false << false;
    QTest::newRow("b: no working directory, problem file cut")
        << "none" << "cut" << "whole" << "nothing" << "none" << QStringList{"DATA/.qvnpb: damaged", kept} << true
        << true;

    const QString missing = QStringLiteral("The working directory WD is missing");
    const QString autosavedInData = QStringLiteral("autosaved in DATA");
    QTest::newRow("c: working directory missing")
        << "missing" << "whole" << "whole" << "nothing" << "none" << QStringList{missing, kept, autosavedInData}
        << true << false;
    QTest::newRow("c: working directory missing, data folder holds an earlier graph")
        << "missing" << "whole" << "whole" << "earlier graph" << "none"
        << QStringList{missing, "DATA/.qvngr: not the last save", kept, autosavedInData} << true << false;
    QTest::newRow("c: working directory missing, then a run ended without quit")
        << "missing" << "whole" << "whole" << "nothing" << "ended" << QStringList{missing, kept, autosavedInData}
        << true << false;
}

// The next start brings back the last session whole, whatever became of its
// autosave files, says once which files could not be used and why, and keeps
// the session for the start after it.
void TestSessionKept::restartBringsBackLastSession()
{
    QFETCH(QString, wdState);
    QFETCH(QString, problemFile);
    QFETCH(QString, graphFile);
    QFETCH(QString, dataFolder);
    QFETCH(QString, between);
    QFETCH(QStringList, told);
    QFETCH(bool, fromKeys);
    QFETCH(bool, layoutKept);

    const QString data = ShellSandbox::dataFolder();
    const QString wd = wdState == "none" ? QString() : workDir->filePath("runs");
    const QString place = wd.isEmpty() ? data : wd;
    QVERIFY(QDir().mkpath(place));
    QString problemText, graphText, earlierProblem, earlierGraph;
    const QString scratch = workDir->filePath("earlier");
    QVERIFY(QDir().mkpath(scratch));
    QVERIFY(ShellSandbox::writeSession(scratch, "ORDER", 6, earlierProblem, earlierGraph));
    QVERIFY(ShellSandbox::writeSession(place, "SIZE", 7, problemText, graphText));
    if (!spoil(Problem::autosavePath(place), problemFile, Problem::autosavePath(scratch))
        || !spoil(Graph::autosavePath(place), graphFile, Graph::autosavePath(scratch)))
        QSKIP("this spoilt file cannot be had here (modes do not stop root)");
    if (dataFolder == "earlier graph") {
        // The same problem, saved there before the graph moved on.
        QString sameProblem, otherGraph;
        QVERIFY(ShellSandbox::writeSession(data, "SIZE", 6, sameProblem, otherGraph));
        QCOMPARE(sameProblem, problemText);
    }
    if (wdState == "missing")
        QVERIFY(QDir(wd).removeRecursively());
    {
        QSettings settings;
        if (!wd.isEmpty())
            settings.setValue("wd", wd);
        settings.setValue("problem", problemText);
        settings.setValue("graph", graphText);
        settings.setValue("reload", true);
    }

    if (between == "killed") {
        QVERIFY(runKilled(sandbox->store.path()));
    } else if (between == "ended") {
        DialogRecorder dialogs;
        auto w = start();
        QCOMPARE(w->problem()->saveString(), problemText);
    }

    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(w->problem()->saveString(), problemText);
    QCOMPARE(w->graph()->graphData(), graphText);
    if (layoutKept) {
        QCOMPARE(w->graph()->node(3).x, 30.0);
        QCOMPARE(w->graph()->node(3).y, 15.0);
    } else {
        // Laid out apart, not all on one point.
        QVERIFY(BoardMeasure::closestPair(BoardMeasure::stored(*w->graph(), 7)) > 2 * 20.0);
    }
    QVERIFY(w->reloadFlag());
    QVERIFY(w->preferences()->reloadBox()->isChecked());
    QCOMPARE(stored("reload").toBool(), true);
    // Kept at once for a run that ends early.
    QCOMPARE(stored("problem").toString(), problemText);
    QCOMPARE(stored("graph").toString(), graphText);

    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    const QString shown = warningsText(dialogs);
    QCOMPARE(boxes.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(boxes.first().title, QString("Warning"));
        for (QString part : told) {
            part.replace("WD", wd).replace("DATA", data);
            QVERIFY2(shown.contains(part), qPrintable(part + "\nnot in\n" + shown));
        }
        QCOMPARE(shown.contains("copy kept in the settings"), fromKeys);
    }

    // The next save writes the session whole where the work is autosaved.
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY((!wd.isEmpty() && holdsSession(wd, problemText, graphText)) || holdsSession(data, problemText, graphText));
}

// A working directory missing at start takes the newest session again once it
// is back, and the start after that brings it back from there without a word.
void TestSessionKept::missingDirectoryComesBack()
{
    const QString wd = workDir->filePath("stick");
    const QString away = workDir->filePath("stick.away");
    QVERIFY(QDir().mkpath(wd));
    QString problemText, graphText;
    QVERIFY(ShellSandbox::writeSession(wd, "SIZE", 7, problemText, graphText));
    {
        QSettings settings;
        settings.setValue("wd", wd);
        settings.setValue("problem", problemText);
        settings.setValue("graph", graphText);
        settings.setValue("reload", true);
    }
    QVERIFY(QDir().rename(wd, away));

    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    QVERIFY(dialogs.of(DialogSeam::Warning).first().text.contains(wd));
    QCOMPARE(w->problem()->saveString(), problemText);
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(holdsSession(ShellSandbox::dataFolder(), problemText, graphText));

    // Back with the files of the session before this run; the next save
    // writes the newest there.
    QVERIFY(QDir().rename(away, wd));
    for (int i = 0; i < 5; ++i)
        w->graph()->setNodePosition(i, 100.0 + i, 50.0 + i);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(holdsSession(wd, problemText, graphText));
    w.reset();

    auto again = start();
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    QCOMPARE(again->problem()->saveString(), problemText);
    QCOMPARE(again->graph()->graphData(), graphText);
    QCOMPARE(again->graph()->node(3).x, 103.0);
}

void TestSessionKept::quitThatKeepsNothing_data()
{
    QTest::addColumn<bool>("filesFail");
    QTest::addColumn<bool>("settingsFail");
    QTest::newRow("d: neither the files nor the settings") << true << true;
    QTest::newRow("d: the settings only") << true << false;
    QTest::newRow("d: the files only") << false << true;
}

// A quit whose settings cannot be written says so before the window goes:
// where the session is kept, or that no whole copy of it is on disk. One that
// keeps the settings says nothing.
void TestSessionKept::quitThatKeepsNothing()
{
    QFETCH(bool, filesFail);
    QFETCH(bool, settingsFail);
    const QString wd = workDir->filePath("runs");
    const QString data = ShellSandbox::dataFolder();
    QVERIFY(QDir().mkpath(wd));
    QSettings().setValue("wd", wd);
    DialogRecorder dialogs;
    auto w = start();
    w->slot_set_reload(true);
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    const QString problemText = w->problem()->saveString();

    if (filesFail) {
        // A file where each folder should be: nothing is written there, not even by root.
        for (const QString &dir : {wd, data}) {
            QVERIFY(QDir(dir).removeRecursively());
            QFile stand(dir);
            QVERIFY(stand.open(QIODevice::WriteOnly));
        }
    }
    const QString settingsFile = QSettings().fileName();
    if (settingsFail) {
        QVERIFY(QFile::remove(settingsFile));
        QVERIFY(QDir().mkpath(settingsFile));
    }
    QVERIFY(w->quit());
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    const bool keptNothing = filesFail && settingsFail;
    QCOMPARE(boxes.size(), settingsFail ? 1 : 0);
    if (settingsFail) {
        const QString text = boxes.first().text;
        QCOMPARE(boxes.first().title, QString("Warning"));
        const QStringList parts = keptNothing
                                      ? QStringList{wd, data, settingsFile, QStringLiteral("not kept")}
                                      : QStringList{"settings could not be saved: ", settingsFile,
                                                    "; the session is kept in " + wd + "/.qvnpb, " + wd + "/.qvngr"};
        for (const QString &part : parts)
            QVERIFY2(text.contains(part), qPrintable(part + "\nnot in\n" + text));
    }
    w.reset();
    if (settingsFail)
        QVERIFY(QDir().rmdir(settingsFile));
    if (filesFail) {
        QVERIFY(QFile::remove(data));
        QVERIFY(QDir().mkpath(data));
    }
    if (!filesFail || settingsFail)
        return;
    // The settings kept the session: the next start brings it back.
    auto again = start();
    QCOMPARE(again->problem()->saveString(), problemText);
}

void TestSessionKept::newestCopyComesBack_data()
{
    QTest::addColumn<bool>("withWd");
    QTest::addColumn<QString>("lastSave"); // how the later session was saved
    QTest::addColumn<QString>("spoil");    // what became of a file after it
    QTest::addColumn<QString>("back");     // which session comes back: "later", "earlier" or "nothing"
    QTest::addColumn<QStringList>("told"); // in the box at the restart (PLACE, SETTINGS); empty: no box

    const QString fromPlace = QStringLiteral("The last session was brought back from the autosave files in PLACE.");
    const QStringList none;
    QTest::newRow("a: settings refused") << true << "settings refused" << "none" << "later" << none;
    QTest::newRow("a: settings refused, no working directory")
        << false << "settings refused" << "none" << "later" << none;
    QTest::newRow("a: settings refused, a new working directory")
        << true << "settings refused, new working directory" << "none" << "later" << none;
    QTest::newRow("a: a folder in place of the settings file")
        << true << "settings a folder" << "none" << "later" << QStringList{"SETTINGS: cannot be read", fromPlace};
    QTest::newRow("a: settings refused, the newer files damaged")
        << true << "settings refused" << "problem file cut" << "earlier"
        << QStringList{"PLACE/.qvnpb: damaged", "from the copy kept in the settings"};

    const QStringList damaged{"SETTINGS: damaged", fromPlace};
    QTest::newRow("b: settings cut in the problem key") << true << "quit" << "problem key cut" << "later" << damaged;
    QTest::newRow("b: settings cut at a record boundary") << true << "quit" << "cut at a record" << "later" << damaged;
    QTest::newRow("b: the problem line cut, the lines after it kept")
        << true << "quit" << "problem line cut" << "later" << damaged;
    QTest::newRow("b: settings cut, no working directory")
        << false << "quit" << "problem key cut" << "later" << damaged;
    QTest::newRow("b: settings emptied") << true << "quit" << "emptied" << "later"
                                         << QStringList{"SETTINGS: empty", fromPlace};
    QTest::newRow("b: settings emptied, no working directory")
        << false << "quit" << "emptied" << "later" << QStringList{"SETTINGS: empty", fromPlace};
    QTest::newRow("b: a folder in place of the settings file")
        << true << "quit" << "folder" << "later" << QStringList{"SETTINGS: cannot be read", fromPlace};
    // No copy whole by its stamp: none that reads here, so nothing comes back.
    QTest::newRow("b: settings cut at a record boundary, the files damaged too")
        << true << "quit" << "cut at a record, problem file cut" << "nothing"
        << QStringList{"Unable to load problem ", "SETTINGS: damaged", "PLACE/.qvnpb: damaged"};
    // An earlier release writes the keys and the files without stamps: what
    // still reads comes back, said, rather than be overwritten at the next tick.
    const QString unchecked = QStringLiteral("No copy of the last session could be checked whole: the session was "
                                             "brought back from ");
    const QString earlier = QStringLiteral(": written by an earlier release");
    QTest::newRow("an earlier release wrote last, without stamps")
        << true << "quit" << "earlier release" << "earlier"
        << QStringList{"SETTINGS" + earlier, "PLACE/.qvnpb" + earlier, "PLACE/.qvngr" + earlier,
                       unchecked + "the autosave files in PLACE as it reads"};
    QTest::newRow("an earlier release wrote last, then its problem file was cut")
        << true << "quit" << "earlier release, problem file cut" << "earlier"
        << QStringList{"SETTINGS" + earlier, "PLACE/.qvnpb: damaged", "PLACE/.qvngr" + earlier,
                       unchecked + "the copy kept in the settings"};
    // It empties the keys at start and leaves our stamp beside them.
    QTest::newRow("an earlier release started since") << true << "quit" << "earlier release start" << "later"
                                                      << QStringList{"SETTINGS" + earlier, fromPlace};
}

// The newest whole copy of the session comes back, whichever place holds it:
// the settings keys, the working directory's files or the data folder's. A
// copy that is cut or damaged, or older, never replaces it, neither at the
// restart nor at the next tick; settings that cannot be written are said
// once in the log and in a box at the quit.
void TestSessionKept::newestCopyComesBack()
{
    QFETCH(bool, withWd);
    QFETCH(QString, lastSave);
    QFETCH(QString, spoil);
    QFETCH(QString, back);
    QFETCH(QStringList, told);

    const QString wd = withWd ? workDir->filePath("runs") : QString();
    const QString moved = workDir->filePath("moved");
    const QString place = lastSave.endsWith("new working directory") ? moved : withWd ? wd : ShellSandbox::dataFolder();
    QVERIFY(QDir().mkpath(moved));
    if (withWd) {
        QVERIFY(QDir().mkpath(wd));
        QSettings().setValue("wd", wd);
    }
    const QString settingsFile = QSettings().fileName();

    DialogRecorder dialogs;
    QString earlierProblem, earlierGraph, laterProblem, laterGraph;
    QList<QByteArray> earlierFiles;
    {
        auto w = start();
        w->slot_set_reload(true);
        QVERIFY(putSession(*w, "SIZE", "max", "paw"));
        earlierProblem = w->problem()->saveString();
        earlierGraph = w->graph()->graphData();
        tick(*w);
        earlierFiles = {FileKit::read(Problem::autosavePath(place)), FileKit::read(Graph::autosavePath(place))};
        w->console()->textArea()->clear();
        if (lastSave.startsWith("settings refused"))
            ShellSandbox::refuseSettingsWrites(true);
        if (lastSave == "settings a folder")
            QVERIFY(QFile::remove(settingsFile) && QDir().mkpath(settingsFile));
        if (lastSave.endsWith("new working directory")) {
            dialogs.queueFileName(moved);
            w->preferences()->changeWdButton()->click();
        }
        QVERIFY(putSession(*w, "ORDER", "min", "Petersen"));
        laterProblem = w->problem()->saveString();
        laterGraph = w->graph()->graphData();
        tick(*w);
        tick(*w);
        const QString log = w->console()->textArea()->toPlainText();
        QVERIFY(w->quit());
        const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
        if (lastSave == "quit") {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(log.count("settings could not be saved: "), 1);
            QCOMPARE(boxes.size(), 1);
            const QString kept = "; the session is kept in " + place + "/.qvnpb, " + place + "/.qvngr";
            QVERIFY2(boxes.first().text.startsWith("settings could not be saved: "), qPrintable(boxes.first().text));
            QVERIFY2(boxes.first().text.contains(settingsFile + ")" + kept), qPrintable(boxes.first().text));
        }
    }
    if (spoil == "earlier release start") {
        QSettings settings;
        settings.setValue("problem", QString());
        settings.setValue("graph", QString());
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    } else if (spoil.startsWith("earlier release")) {
        // It writes the keys and the files as it always did, leaving our stamps as they were.
        QVERIFY(FileKit::write(Problem::autosavePath(place), earlierFiles.value(0))
                && FileKit::write(Graph::autosavePath(place), earlierFiles.value(1)));
        QSettings settings;
        settings.setValue("problem", earlierProblem);
        settings.setValue("graph", earlierGraph);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    } else if (spoil != "none" && spoil != "problem file cut") {
        QVERIFY(spoilSettings(settingsFile, spoil.section(", ", 0, 0)));
    }
    if (spoil.endsWith("problem file cut")) {
        QFile file(Problem::autosavePath(place));
        QVERIFY(file.resize(file.size() / 2));
    }

    const bool later = back == "later";
    const QString problemText = later ? laterProblem : earlierProblem;
    const QString graphText = later ? laterGraph : earlierGraph;
    const bool settingsUnreadable = lastSave == "settings a folder" || spoil == "folder";
    QStringList variables{QLatin1String(childRestartVariable)};
    if (lastSave.startsWith("settings refused"))
        variables << QLatin1String(childRefusedVariable);
    // Settings that stay as they are take a second start: the files' copy,
    // newer than the keys still, comes back again.
    const bool settingsStay = lastSave != "quit" || spoil == "folder";
    for (int run = 0; run < (settingsStay ? 2 : 1); ++run) {
        QProcess child;
        QByteArray out;
        QVERIFY(runChild(sandbox->store.path(), variables, child, out));
        const QMap<QByteArray, QString> found = fields(out);
        const QString boxes = found.value("boxes");
        if (back == "nothing") {
            // The start's own board, and one box: the failure and why.
            QVERIFY(!found.value("problem").startsWith("ORDER") && !found.value("problem").startsWith("SIZE"));
            QCOMPARE(boxes.count("\n--\n"), 0);
            for (QString part : told) {
                part.replace("PLACE", place).replace("SETTINGS", settingsFile);
                QVERIFY2(boxes.contains(part), qPrintable(part + "\nnot in\n" + boxes));
            }
            break;
        }
        QCOMPARE(found.value("problem"), problemText);
        QCOMPARE(found.value("graph"), graphText);
        // With its layout, from the files, unless the keys alone held it.
        if (later)
            QCOMPARE(found.value("x3"), QString("30"));
        // The preference and its box.
        QCOMPARE(found.value("reload"), QString("3"));
        QCOMPARE(found.value("wd"), place == ShellSandbox::dataFolder() ? QString() : place);
        // Said at the restart; a settings file that still cannot be read, at every start.
        const QStringList parts = run == 0 || settingsUnreadable ? told : QStringList();
        QVERIFY2(boxes.isEmpty() == parts.isEmpty() && !boxes.contains("\n--\n"), qPrintable(boxes));
        // What an earlier release wrote whole is not called damaged.
        if (spoil.startsWith("earlier release") && !spoil.endsWith("cut"))
            QVERIFY2(!boxes.contains("damaged"), qPrintable(boxes));
        for (QString part : parts) {
            part.replace("PLACE", place).replace("SETTINGS", settingsFile);
            QVERIFY2(boxes.contains(part), qPrintable(part + "\nnot in\n" + boxes));
        }
        // Its tick kept it where the work is autosaved.
        QVERIFY(holdsSession(place, problemText, graphText));
    }
}

// A preference changed while the settings cannot be written is said once and
// kept by the autosave files for the next start.
void TestSessionKept::preferenceKeptWithoutSettings()
{
    DialogRecorder dialogs;
    {
        auto w = start();
        w->preferences()->reloadBox()->click();
        QVERIFY(w->reloadFlag());
        QVERIFY(putSession(*w, "SIZE", "max", "paw"));
        tick(*w);
        ShellSandbox::refuseSettingsWrites(true);
        w->console()->textArea()->clear();
        w->preferences()->reloadBox()->click();
        QVERIFY(!w->reloadFlag());
        tick(*w);
        QCOMPARE(w->console()->textArea()->toPlainText().count("settings could not be saved: "), 1);
        QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    }
    // A run that ends without quit: the change was kept when it was made.
    QProcess child;
    QByteArray out;
    QVERIFY(runChild(sandbox->store.path(), {QLatin1String(childRestartVariable), QLatin1String(childRefusedVariable)},
                     child, out));
    QCOMPARE(fields(out).value("reload"), QString("0"));
    QCOMPARE(fields(out).value("boxes"), QString());
}

void TestSessionKept::endSignalKeepsSession_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// A run ended by SIGTERM, SIGHUP or SIGINT (Ctrl+C) keeps its session as a quit does, without
// a question or a box, and the next start brings back its last change.
void TestSessionKept::endSignalKeepsSession()
{
    QFETCH(int, signalNumber);
    const QString wd = workDir->filePath("runs");
    QVERIFY(QDir().mkpath(wd));
    {
        QSettings settings;
        settings.setValue("wd", wd);
        settings.setValue("reload", true);
    }
    QProcess child;
    QByteArray out;
    QVERIFY2(runChild(sandbox->store.path(), {QLatin1String(childEndVariable)}, child, out, signalNumber),
             out.constData());
    QVERIFY2(out.contains("boxes 0\n"), out.constData());
    const QMap<QByteArray, QString> changed = fields(out);

    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(w->problem()->saveString(), changed.value("problem"));
    QCOMPARE(w->graph()->graphData(), changed.value("graph"));
    QCOMPARE(w->graph()->node(3).x, 30.0);
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
}

void TestSessionKept::stoppedRestoreKeepsSession_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("killedStarts"); // starts in a row killed at the same write
    QTest::newRow("brought back") << int(QMessageBox::Yes) << 1;
    QTest::newRow("started empty") << int(QMessageBox::No) << 1;
    // A session whose restore brings the program down each time is left by starting empty.
    QTest::newRow("started empty after a restore brought back and stopped again") << int(QMessageBox::No) << 2;
}

// A start killed at any of its writes leaves the last session for the next
// one: that start asks, when the kill came during the restore, whether to
// bring it back or to start empty, and until it has its answer nothing (a
// tick, a quit, a preference) writes over the copies. Started empty, the
// session is first kept aside in the folder the question names.
void TestSessionKept::stoppedRestoreKeepsSession()
{
    QFETCH(int, answer);
    QFETCH(int, killedStarts);
    const QString wd = workDir->filePath("runs");
    QVERIFY(QDir().mkpath(wd));
    int asked = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 20, "a start writes the settings no more than a few times");
        ShellSandbox::clearSettings();
        for (const QString &dir : {wd, ShellSandbox::dataFolder()})
            for (const QString &path : {Problem::autosavePath(dir), Graph::autosavePath(dir), dir + "/.qvnsave"})
                QFile::remove(path);
        QSettings().setValue("wd", wd);
        QString problemText, graphText;
        quitWithSession(0, problemText, graphText);
        // A killed start that finds the guard brings the session back (its boxes say yes).
        bool killed = false;
        for (int i = 0; i < killedStarts; ++i)
            killed = runKilledAt(sandbox->store.path(), n);

        // The next start, its question answered after a tick, a quit and a
        // preference change have tried to save.
        const QStringList before = sessionCopies(wd);
        QList<DialogSeam::Request> questions;
        QStringList whileAsked;
        DialogSeam::setHandler([&](const DialogSeam::Request &request) {
            DialogSeam::Answer reply;
            reply.button = QMessageBox::Ok;
            if (request.kind != DialogSeam::Question)
                return reply;
            questions << request;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (MainWidget *w = qobject_cast<MainWidget *>(widget)) {
                    tick(*w);
                    w->slot_set_reload(true);
                    w->quit(false);
                }
            }
            whileAsked = sessionCopies(wd);
            reply.button = QMessageBox::StandardButton(answer);
            return reply;
        });
        QString kept;
        {
            auto w = start();
            DialogSeam::setHandler(DialogSeam::Handler());
            QVERIFY(questions.size() <= 1);
            if (!questions.isEmpty()) {
                ++asked;
                const QString text = questions.first().text;
                QVERIFY2(text.contains("The last start stopped while it was bringing the session back."),
                         qPrintable(text));
                QCOMPARE(whileAsked, before);
                if (answer == QMessageBox::No) {
                    kept = text.section("kept aside in ", 1).section(" (choose", 0, 0);
                    QVERIFY2(kept.startsWith(wd + "/"), qPrintable(text));
                }
            }
            const bool back = w->problem()->saveString() == problemText && w->graph()->graphData() == graphText;
            QVERIFY2(back == kept.isEmpty(), qPrintable(QString("killed at write %1").arg(n)));
            QVERIFY(w->reloadFlag());
            tick(*w);
            QVERIFY(w->quit());
        }
        {
            DialogRecorder dialogs;
            auto w = start();
            QVERIFY(dialogs.of(DialogSeam::Question).isEmpty());
            if (kept.isEmpty()) {
                QCOMPARE(w->problem()->saveString(), problemText);
                QCOMPARE(w->graph()->graphData(), graphText);
            } else {
                QVERIFY(w->problem()->saveString() != problemText);
                QVERIFY(holdsSession(kept, problemText, graphText));
                // Chosen as working directory, the folder kept aside opens the session.
                dialogs.queueFileName(kept);
                dialogs.queueButton(QMessageBox::Yes);
                w->preferences()->changeWdButton()->click();
                QCOMPARE(w->problem()->saveString(), problemText);
                QCOMPARE(w->graph()->graphData(), graphText);
                QCOMPARE(w->graph()->node(3).x, 30.0);
            }
        }
        if (!killed)
            break;
    }
    // The kills that came while the restore ran.
    QVERIFY(asked >= 2);
}

void TestSessionKept::answerKeptWhenRunEnds_data()
{
    // "last session": the start finds a restore cut short and asks; "empty",
    // "lower", "higher": a working directory chosen that holds no session, or
    // another one saved at a lower or a higher counter than the current one;
    // "kept": after "No" to "Last session", the folder it kept chosen.
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("buttons"); // to the questions, in order
    // What the boards hold after the answers: "current" (as before), "found"
    // (the chosen folder's) or "empty" (the start's own).
    QTest::addColumn<QString>("after");
    // Killed between the settings and the folder's files, once the settings took the answer.
    QTest::addColumn<bool>("cutBeforeFiles");

    QTest::newRow("Last session, brought back") << "last session" << "Yes" << "current" << false;
    QTest::newRow("Last session, started empty") << "last session" << "No" << "empty" << false;
    QTest::newRow("Last session started empty, the kept folder opened") << "kept" << "No,Yes" << "found" << false;
    QTest::newRow("a folder without a session") << "empty" << "Yes" << "current" << false;
    QTest::newRow("a session saved at a lower counter, opened") << "lower" << "Yes" << "found" << false;
    QTest::newRow("a session saved at a lower counter, the current one kept") << "lower" << "No" << "current" << false;
    QTest::newRow("a session saved at a higher counter, opened") << "higher" << "Yes" << "found" << false;
    QTest::newRow("a session saved at a higher counter, the current one kept")
        << "higher" << "No" << "current" << false;
    QTest::newRow("a session saved at a higher counter, opened, cut before the folder's files")
        << "higher" << "Yes" << "found" << true;
    QTest::newRow("a session saved at a higher counter, the current one kept, cut before the folder's files")
        << "higher" << "No" << "current" << true;
}

// An answer is on disk when it is given: a run killed at any write of its
// answer, or right after it, brings back at the next start what the boards
// held before the answer or after it, without a word, and never a session
// the answer refused. Every session there was before the answer stays whole
// somewhere the program reads or named, also after that start's quit.
void TestSessionKept::answerKeptWhenRunEnds()
{
    QFETCH(QString, scene);
    QFETCH(QString, buttons);
    QFETCH(QString, after);
    QFETCH(bool, cutBeforeFiles);
    const bool lastSession = scene == "last session" || scene == "kept";
    const QString data = ShellSandbox::dataFolder();
    const QString before = workDir->filePath("before");
    const QString chosen = workDir->filePath("chosen");
    // Every folder the sessions may be kept in, and the folders kept aside inside them.
    const auto heldSomewhere = [&](const QString &problemText, const QString &graphText) {
        for (const QString &root : {before, chosen, data}) {
            QStringList dirs{root};
            for (const QString &name : QDir(root).entryList({"Quelvan session kept *"}, QDir::Dirs))
                dirs << root + "/" + name;
            for (const QString &dir : dirs)
                if (holdsSession(dir, problemText, graphText))
                    return true;
        }
        return false;
    };

    bool answered = false;
    for (int n = 1; !answered; ++n) {
        QVERIFY2(n < 20, "an answer writes the settings no more than a few times");
        ShellSandbox::clearSettings();
        for (const QString &dir : {before, chosen, data})
            QVERIFY(QDir(dir).removeRecursively() && QDir().mkpath(dir));
        if (!lastSession)
            QSettings().setValue("wd", before);
        // The current session, saved at a few counters.
        QString currentProblem, currentGraph;
        quitWithSession(3, currentProblem, currentGraph);
        QString foundProblem, foundGraph;
        if (lastSession) {
            QSettings settings;
            settings.setValue("reload", false);
            settings.setValue("restoring", true);
        } else if (scene != "empty") {
            QVERIFY(ShellSandbox::writeSession(chosen, "ORDER", 7, foundProblem, foundGraph));
            const SessionStamp stamp = SessionStamp::of(scene == "lower" ? 1 : 1000000,
                                                        FileKit::read(Problem::autosavePath(chosen)),
                                                        FileKit::read(Graph::autosavePath(chosen)));
            QVERIFY(SessionFolder::writeSide(chosen, stamp.counter, true, chosen, {stamp}));
        }
        QMap<QString, QByteArray> folderFiles;
        for (const QString &path : {Problem::autosavePath(chosen), Graph::autosavePath(chosen),
                                    SessionFolder::sidePath(chosen), SessionFolder::sidePath(data)})
            folderFiles.insert(path, FileKit::read(path));

        QByteArray out;
        QVERIFY(runToKill(sandbox->store.path(),
                          {{childAnswerVariable, scene == "kept" ? QString("KEPT") : lastSession ? QString() : chosen},
                           {childButtonVariable, buttons},
                           {childKillAtVariable, QString::number(cutBeforeFiles ? 0 : n)}},
                          out));
        const QMap<QByteArray, QString> told = fields(out);
        answered = out.contains("answered\n");
        if (cutBeforeFiles) {
            QVERIFY(answered);
            for (auto it = folderFiles.constBegin(); it != folderFiles.constEnd(); ++it)
                QVERIFY(it.value().isEmpty() ? QFile::remove(it.key()) || !QFile::exists(it.key())
                                             : FileKit::write(it.key(), it.value()));
        }

        // What the boards may hold at the next start: what they held after
        // the answers; when the kill came among their writes, also what they
        // held before or between them (before the "Last session" answer, the
        // start asks again).
        const QPair<QString, QString> startBoard(told.value("startProblem"), told.value("startGraph"));
        QList<QPair<QString, QString>> may;
        if (after == "empty")
            may << startBoard;
        else if (after == "found" && !lastSession)
            may << qMakePair(foundProblem, foundGraph);
        else
            may << qMakePair(currentProblem, currentGraph);
        if (!answered && !lastSession)
            may << qMakePair(currentProblem, currentGraph);
        if (!answered && told.contains("startProblem"))
            may << startBoard;
        DialogRecorder dialogs;
        // Asked again, the first answer again.
        dialogs.queueButton(buttons.startsWith("Yes") ? QMessageBox::Yes : QMessageBox::No);
        auto w = start();
        const QPair<QString, QString> board(w->problem()->saveString(), w->graph()->graphData());
        const QString where = QString("killed at write %1").arg(n);
        if (dialogs.of(DialogSeam::Question).isEmpty())
            QVERIFY2(may.contains(board), qPrintable(where + ", " + board.first));
        else
            QVERIFY2(lastSession && !told.contains("startProblem"), qPrintable(where + ": asked again"));
        if (!cutBeforeFiles)
            QVERIFY2(dialogs.of(DialogSeam::Warning).isEmpty(), qPrintable(where + ": " + warningsText(dialogs)));
        QVERIFY(w->quit());
        w.reset();
        QVERIFY2(heldSomewhere(currentProblem, currentGraph), qPrintable(where + ": the current session lost"));
        if (!foundProblem.isEmpty())
            QVERIFY2(heldSomewhere(foundProblem, foundGraph), qPrintable(where + ": the folder's session lost"));
    }
}

void TestSessionKept::twoRunsAnswerApart_data()
{
    QTest::addColumn<bool>("openerQuitsFirst");
    QTest::newRow("the run that opened the folder's session quits first") << true;
    QTest::newRow("the run that kept its own session quits first") << false;
}

// Two runs on the same settings and data folder, both with the last session
// back, choose the same working directory holding another session: one opens
// it, the other keeps its own there. Whatever the order of their quits, the
// next start calls no whole copy damaged and brings back the last quit's
// session.
void TestSessionKept::twoRunsAnswerApart()
{
    QFETCH(bool, openerQuitsFirst);
    const QString shared = workDir->filePath("shared");
    QVERIFY(QDir().mkpath(shared));
    QString problemText, graphText;
    quitWithSession(0, problemText, graphText);
    QString otherProblem, otherGraph;
    QVERIFY(ShellSandbox::writeSession(shared, "ORDER", 6, otherProblem, otherGraph));

    DialogRecorder dialogs;
    auto opener = start();
    auto keeper = start();
    dialogs.queueFileName(shared);
    dialogs.queueButton(QMessageBox::Yes);
    opener->preferences()->changeWdButton()->click();
    QCOMPARE(opener->problem()->saveString(), otherProblem);
    dialogs.queueFileName(shared);
    dialogs.queueButton(QMessageBox::No);
    keeper->preferences()->changeWdButton()->click();
    QCOMPARE(dialogs.of(DialogSeam::Question).size(), 2);
    MainWidget *first = openerQuitsFirst ? opener.get() : keeper.get();
    MainWidget *last = openerQuitsFirst ? keeper.get() : opener.get();
    QVERIFY(first->quit());
    QVERIFY(last->quit());
    const QString lastProblem = last->problem()->saveString();
    const QString lastGraph = last->graph()->graphData();
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    opener.reset();
    keeper.reset();

    dialogs.requests.clear();
    auto w = start();
    QVERIFY2(!warningsText(dialogs).contains("damaged"), qPrintable(warningsText(dialogs)));
    QCOMPARE(w->problem()->saveString(), lastProblem);
    QCOMPARE(w->graph()->graphData(), lastGraph);
}

void TestSessionKept::unloadableCopyKeptAside_data()
{
    QTest::addColumn<QString>("unloadable"); // what of the newest copy this build cannot load
    QTest::addColumn<QString>("heldIn");     // "files", "keys", or "both" (then no older copy is left)
    QTest::addColumn<QString>("named");      // the file the box names (WD, SETTINGS)
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("from");       // where the older copy came from; empty: nothing came back

    const QString item = QStringLiteral("LATERITEM is not a valid name in problem description");
    const QString order = QStringLiteral("a graph of 33 vertices");
    const QString keys = QStringLiteral("the copy kept in the settings");
    const QString files = QStringLiteral("the autosave files in WD");
    QTest::newRow("problem of a later release in the files, older copy in the keys")
        << "problem" << "files" << "WD/.qvnpb" << item << keys;
    QTest::newRow("graph of 33 vertices in the files, older copy in the keys")
        << "graph" << "files" << "WD/.qvngr" << order << keys;
    QTest::newRow("problem of a later release in the keys, older copy in the files")
        << "problem" << "keys" << "SETTINGS" << item << files;
    QTest::newRow("graph of 33 vertices in the keys, older copy in the files")
        << "graph" << "keys" << "SETTINGS" << order << files;
    QTest::newRow("problem of a later release, no other copy") << "problem" << "both" << "WD/.qvnpb" << item << "";
    QTest::newRow("graph of 33 vertices, no other copy") << "graph" << "both" << "WD/.qvngr" << order << "";
}

// The newest copy of the session checks whole but this build cannot load it
// (an item of a later release, a graph of more vertices than it takes): it is
// kept aside as it is before anything is written over it, the restore brings
// back the next newest copy that loads, and the box names the file, why, and
// where it was kept. When no copy loads the start begins empty, and nothing
// of the stored session is lost.
void TestSessionKept::unloadableCopyKeptAside()
{
    QFETCH(QString, unloadable);
    QFETCH(QString, heldIn);
    QFETCH(QString, named);
    QFETCH(QString, why);
    QFETCH(QString, from);
    const QString wd = workDir->filePath("runs");
    QVERIFY(QDir().mkpath(wd));
    QSettings().setValue("wd", wd);
    const QString settingsFile = QSettings().fileName();

    DialogRecorder dialogs;
    QString olderProblem, olderGraph;
    {
        auto w = start();
        w->slot_set_reload(true);
        QVERIFY(putSession(*w, "SIZE", "max", "paw"));
        olderProblem = w->problem()->saveString();
        olderGraph = w->graph()->graphData();
        QVERIFY(w->quit());
    }
    SessionStamp older;
    QVERIFY(SessionStamp::fromText(stored("autosave").toString(), older));

    // The newer copy, stamped whole, as a later release writes it.
    Graph petersen(QStringLiteral("later"), false);
    QVERIFY(GraphFixtures::load(petersen, QStringLiteral("Petersen")));
    const bool badGraph = unloadable == "graph";
    const QString newerProblem = ProblemTexts::single(badGraph ? "ORDER" : "LATERITEM", "min");
    const QString newerGraph = badGraph ? "33 " + QString(33 * 32 / 2, QLatin1Char('0')) : petersen.graphData();
    const QByteArray problemFile = newerProblem.toLatin1();
    const QByteArray graphFile = badGraph ? graphFileOfOrder(33) : petersen.autosaveText();
    const qint64 counter = older.counter + 1;
    if (heldIn != "keys") {
        QVERIFY(FileKit::write(Problem::autosavePath(wd), problemFile));
        QVERIFY(FileKit::write(Graph::autosavePath(wd), graphFile));
        QVERIFY(FileKit::write(SessionFolder::sidePath(wd),
                               SessionFolder::sideText(counter, true, wd,
                                                       {SessionStamp::of(counter, problemFile, graphFile)})));
    }
    if (heldIn != "files") {
        QSettings settings;
        settings.setValue("problem", newerProblem);
        settings.setValue("graph", newerGraph);
        settings.setValue("autosave", SessionStamp::of(counter, newerProblem.toUtf8(), newerGraph.toUtf8()).text());
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }

    const QByteArray settingsBefore = FileKit::read(settingsFile);
    dialogs.requests.clear();
    auto w = start();
    const QString shown = warningsText(dialogs);
    if (from.isEmpty()) {
        QVERIFY(!w->problem()->saveString().startsWith("SIZE") && !w->problem()->saveString().startsWith("ORDER"));
        QVERIFY2(shown.contains("Unable to load problem "), qPrintable(shown));
    } else {
        QCOMPARE(w->problem()->saveString(), olderProblem);
        QCOMPARE(w->graph()->graphData(), olderGraph);
        QVERIFY2(shown.contains("brought back from " + QString(from).replace("WD", wd)), qPrintable(shown));
    }
    const QString line = QString(named).replace("WD", wd).replace("SETTINGS", settingsFile)
                         + ": cannot be loaded (" + why;
    QVERIFY2(shown.contains(line), qPrintable(line + "\nnot in\n" + shown));
    QVERIFY2(!shown.contains("damaged"), qPrintable(shown));
    // One folder, named in the box, holds the copy as it was.
    QCOMPARE(keptFolders(wd).size(), 1);
    const QString kept = wd + "/" + keptFolders(wd).first();
    QVERIFY2(shown.contains("; kept aside in " + kept), qPrintable(shown));
    QCOMPARE(FileKit::read(Problem::autosavePath(kept)), problemFile);
    if (heldIn == "keys") {
        // The settings file as it was, before the start wrote a byte.
        QCOMPARE(FileKit::read(kept + "/" + QFileInfo(settingsFile).fileName()), settingsBefore);
    } else {
        QCOMPARE(FileKit::read(Graph::autosavePath(kept)), graphFile);
    }
    const QMap<QString, QByteArray> keptFiles = filesBelow(kept);

    // A run killed before its first tick: the next start brings back what the
    // board showed. The copy brought back is stored as the newest at once, so
    // nothing is asked and nothing kept aside again.
    if (!from.isEmpty()) {
        DialogRecorder again;
        auto next = start();
        QCOMPARE(next->problem()->saveString(), olderProblem);
        QCOMPARE(next->graph()->graphData(), olderGraph);
        QVERIFY2(again.of(DialogSeam::Warning).isEmpty(), qPrintable(warningsText(again)));
        QCOMPARE(keptFolders(wd).size(), 1);
    }
    // Ticks and the quit write the board over the stored copies, never into the kept folder.
    tick(*w);
    QVERIFY(w->quit());
    w.reset();
    QVERIFY(filesBelow(kept) == keptFiles);
    dialogs.requests.clear();
    auto last = start();
    QVERIFY2(dialogs.of(DialogSeam::Warning).isEmpty(), qPrintable(warningsText(dialogs)));
    if (!from.isEmpty())
        QCOMPARE(last->problem()->saveString(), olderProblem);
    QCOMPARE(keptFolders(wd).size(), 1);
}

void TestSessionKept::copyLeftOutKeptAside_data()
{
    QTest::addColumn<QString>("found");    // what the working directory holds, newer than the keys
    QTest::addColumn<bool>("broughtBack"); // that newer session comes back
    QTest::addColumn<QString>("why");      // said beside the folder kept aside, when it is not

    QTest::newRow("a side file of a later layout version") << "version 2" << true << "";
    QTest::newRow("a side file with one more field line") << "one more field" << true << "";
    QTest::newRow("a later side file that dates its copies otherwise")
        << "dated otherwise" << false << "their .qvnsave, of a later release, dates them in a way";
    QTest::newRow("a graph file cut in half beside an intact problem file")
        << "graph cut" << false << "not brought back (.qvngr damaged)";
    QTest::newRow("both files copied from another machine, without a side file")
        << "no side file" << false << "not brought back (no .qvnsave dates them)";
}

// A newer session in the working directory that the start does not bring
// back, and that its first save would write over, is first kept aside as it
// was, byte for byte, in a folder the box names with the reason; one whose
// side file this build reads for what it knows comes back. Either way no
// file the start found is lost: each is still where it was, or kept.
void TestSessionKept::copyLeftOutKeptAside()
{
    QFETCH(QString, found);
    QFETCH(bool, broughtBack);
    QFETCH(QString, why);
    const QString wd = workDir->filePath("runs");
    QVERIFY(QDir().mkpath(wd));
    QSettings().setValue("wd", wd);
    QString olderProblem, olderGraph;
    quitWithSession(1, olderProblem, olderGraph);
    SessionStamp older;
    QVERIFY(SessionStamp::fromText(stored("autosave").toString(), older));

    // The newer session, as another build or another machine left it.
    QString newerProblem, newerGraph;
    QVERIFY(ShellSandbox::writeSession(wd, "ORDER", 8, newerProblem, newerGraph));
    const QByteArray problemFile = FileKit::read(Problem::autosavePath(wd));
    const QByteArray graphFile = FileKit::read(Graph::autosavePath(wd));
    const qint64 counter = older.counter + 5;
    const QByteArray copy = "copy " + SessionStamp::of(counter, problemFile, graphFile).text().toLatin1() + "\n";
    const QByteArray fields = "counter " + QByteArray::number(counter) + "\nreload 1\nwd "
                              + QUrl::toPercentEncoding(wd) + "\n";
    const QString side = SessionFolder::sidePath(wd);
    if (found == "version 2")
        QVERIFY(FileKit::write(side, "Quelvan session 2\n" + fields + "layout graphs\n" + copy));
    else if (found == "one more field")
        QVERIFY(FileKit::write(side, "Quelvan session 1\n" + fields + copy + "machine elsewhere\n"));
    else if (found == "dated otherwise")
        QVERIFY(FileKit::write(side, "Quelvan session 2\n" + fields + "copy " + QByteArray::number(counter)
                                         + " sha3-256:0f 0e\n"));
    else if (found == "graph cut")
        QVERIFY(FileKit::write(side, "Quelvan session 1\n" + fields + copy)
                && FileKit::write(Graph::autosavePath(wd), graphFile.left(graphFile.size() / 2)));
    else
        QVERIFY(QFile::remove(side));
    const QMap<QString, QByteArray> before = filesBelow(wd);

    DialogRecorder dialogs;
    auto w = start();
    const QString shown = warningsText(dialogs);
    const QStringList kept = keptFolders(wd);
    if (broughtBack) {
        QCOMPARE(w->problem()->saveString(), newerProblem);
        QCOMPARE(w->graph()->graphData(), newerGraph);
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        QVERIFY(kept.isEmpty());
    } else {
        QCOMPARE(w->problem()->saveString(), olderProblem);
        QCOMPARE(w->graph()->graphData(), olderGraph);
        QCOMPARE(kept.size(), 1);
        const QString folder = wd + "/" + kept.first();
        QVERIFY2(shown.contains(why) && shown.contains("kept aside as they were in " + folder), qPrintable(shown));
        QVERIFY2(!shown.contains(".qvnsave damaged"), qPrintable(shown));
        // Each file the working directory held, byte for byte.
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            QCOMPARE(FileKit::read(folder + "/" + it.key()), it.value());
    }
    // The first ticks and the quit write over the files found, never into the kept folder.
    const QMap<QString, QByteArray> keptFiles =
        kept.isEmpty() ? QMap<QString, QByteArray>() : filesBelow(wd + "/" + kept.first());
    tick(*w);
    QVERIFY(w->quit());
    w.reset();
    if (!kept.isEmpty())
        QVERIFY(filesBelow(wd + "/" + kept.first()) == keptFiles);
    dialogs.requests.clear();
    auto again = start();
    QCOMPARE(again->problem()->saveString(), broughtBack ? newerProblem : olderProblem);
    QVERIFY2(dialogs.of(DialogSeam::Warning).isEmpty(), qPrintable(warningsText(dialogs)));
    QCOMPARE(keptFolders(wd), kept);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString childStore = qEnvironmentVariable(childStoreVariable);
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childEndVariable))
        return childEnd(childStore);
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childRestartVariable))
        return childRestart(childStore);
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childButtonVariable))
        return childAnswer(childStore);
    if (!childStore.isEmpty() && qEnvironmentVariableIsSet(childKillAtVariable))
        return childKilledStart(childStore, qEnvironmentVariableIntValue(childKillAtVariable));
    if (!childStore.isEmpty())
        return childRun(childStore);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSessionKept test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionkept.moc"
