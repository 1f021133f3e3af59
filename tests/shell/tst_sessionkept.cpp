#include "shell/mainwidget.h"

#include "boardmeasure.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/preferencewindow.h"
#include "shellsandbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>
#include <QTimerEvent>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {
const char *const childStoreVariable = "QVN_SESSION_CHILD_STORE";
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

private:
    std::unique_ptr<MainWidget> start() { return std::unique_ptr<MainWidget>(new MainWidget(calculus.get())); }
    QString warningsText(const DialogRecorder &dialogs) const;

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

// A quit after which no whole copy of the session is on disk says so before
// the window goes; one that keeps either copy says nothing.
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
    QCOMPARE(boxes.size(), keptNothing ? 1 : 0);
    if (keptNothing) {
        const QString text = boxes.first().text;
        QCOMPARE(boxes.first().title, QString("Warning"));
        for (const QString &part : {wd, data, settingsFile, QStringLiteral("not kept")})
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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString childStore = qEnvironmentVariable(childStoreVariable);
    if (!childStore.isEmpty())
        return childRun(childStore);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSessionKept test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionkept.moc"
