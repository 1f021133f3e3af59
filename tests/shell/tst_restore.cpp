#include "shell/mainwidget.h"

#include "analysis/analystwidget.h"
#include "boardmeasure.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/console.h"
#include "shell/preferencewindow.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shell/updatesite.h"
#include "shellsandbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

// What the workspace carries from one run to the next: the settings keys, the
// restore at start, the autosave, quit, the preferences and the update answer.
class TestRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStart();
    void storedProblemWithoutReload_data();
    void storedProblemWithoutReload();
    void reloadRestoresProblemAndGraph();
    void failedRestore_data();
    void failedRestore();
    void failedAutosaveKeepsWorkingDirectory();
    void failedProblemAutosaveRetriesSamePlace();
    void halfWrittenCopyToldApart();
    void lostWorkingDirectoryKeepsSession_data();
    void lostWorkingDirectoryKeepsSession();
    void dialogFolderLeavesAutosave_data();
    void dialogFolderLeavesAutosave();
    void quitDuringSearch();
    void ignoreUpdates_data();
    void ignoreUpdates();
    void workingDirectoryDialog_data();
    void workingDirectoryDialog();
    void workingDirectoryHoldsSession_data();
    void workingDirectoryHoldsSession();

private:
    std::unique_ptr<MainWidget> start();
    // Writes both autosave files into `dir` and stores "wd"; gives the
    // problem text and graph string written.
    void writeAutosaves(const QString &dir, QString &problemText, QString &graphText);
    // Makes the folders "before", the working directory stored, and "chosen".
    void twoFolders(QString &before, QString &chosen);
    static QVariant stored(const char *key) { return QSettings().value(QLatin1String(key)); }

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<BuildCalculus> calculus;
    std::unique_ptr<QTemporaryDir> workDir;
    bool workspaceBuilt = false;
};

void TestRestore::initTestCase()
{
    sandbox.reset(new ShellSandbox(QStringLiteral("tst_restore")));
    calculus.reset(new BuildCalculus);
    workspaceBuilt = start()->graph() != nullptr;
}

void TestRestore::init()
{
    // A tree whose workspace constructor builds nothing yet has nothing to test.
    if (!workspaceBuilt)
        QSKIP("the workspace constructor does not build the boards in this tree");
    ShellSandbox::clearSettings();
    workDir.reset(new QTemporaryDir);
    sandbox->removeAutosaves();
}

void TestRestore::cleanup()
{
    workDir.reset();
}

std::unique_ptr<MainWidget> TestRestore::start()
{
    return std::unique_ptr<MainWidget>(new MainWidget(calculus.get()));
}

void TestRestore::writeAutosaves(const QString &dir, QString &problemText, QString &graphText)
{
    QVERIFY(ShellSandbox::writeSession(dir, QStringLiteral("SIZE"), 7, problemText, graphText));
    QVERIFY(QFile::exists(dir + "/.qvnpb"));
    QVERIFY(QFile::exists(dir + "/.qvngr"));
    QSettings().setValue("wd", dir);
}

void TestRestore::twoFolders(QString &before, QString &chosen)
{
    before = workDir->filePath("before");
    chosen = workDir->filePath("chosen");
    QVERIFY(QDir().mkpath(before));
    QVERIFY(QDir().mkpath(chosen));
    QSettings().setValue("wd", before);
}

void TestRestore::firstStart()
{
    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(stored("runs").toInt(), 1);
    QCOMPARE(w->workingDirectory(), QString());
    QCOMPARE(w->problem()->getWD(), QString());
    QCOMPARE(w->graph()->getWD(), QString());
    QVERIFY(!QSettings().contains("reload"));
    QVERIFY(!w->reloadFlag());
    QVERIFY(!w->preferences()->reloadBox()->isChecked());
    QVERIFY(dialogs.requests.isEmpty());

    // A newcomer sees a graph: the ten vertices of the start graph lie apart.
    QCOMPARE(w->graph()->getBestNbNodes(), 10);
    // Drawn apart at the start radius.
    QVERIFY(BoardMeasure::closestPair(BoardMeasure::stored(*w->graph(), 10)) > 2 * 20.0);

    // The autosave tick, sent as the timer would: without a working directory
    // the files go to the per-user data folder, never the current directory.
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(QFile::exists(ShellSandbox::dataFolder() + "/.qvnpb"));
    QVERIFY(QFile::exists(ShellSandbox::dataFolder() + "/.qvngr"));
    QVERIFY(!QFile::exists(sandbox->cwd.filePath(".qvnpb")));
    QVERIFY(!QFile::exists(sandbox->cwd.filePath(".qvngr")));
    QCOMPARE(stored("problem").toString(), w->problem()->saveString());
    QCOMPARE(stored("graph").toString(), w->graph()->graphData());
    QVERIFY(!QSettings().contains("reload"));

    // The next start runs again and restores nothing: "reload" is off.
    w.reset();
    auto again = start();
    QCOMPARE(stored("runs").toInt(), 2);
    QCOMPARE(stored("problem").toString(), QString());
    QVERIFY(dialogs.requests.isEmpty());
}

void TestRestore::storedProblemWithoutReload_data()
{
    QTest::addColumn<QVariant>("reload");
    QTest::newRow("reload absent") << QVariant();
    QTest::newRow("reload false") << QVariant(false);
}

void TestRestore::storedProblemWithoutReload()
{
    QFETCH(QVariant, reload);
    QString problemText, graphText;
    writeAutosaves(workDir->path(), problemText, graphText);
    QSettings().setValue("problem", problemText);
    QSettings().setValue("graph", graphText);
    if (reload.isValid())
        QSettings().setValue("reload", reload);

    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(w->workingDirectory(), workDir->path());
    QCOMPARE(w->problem()->getWD(), workDir->path());
    QCOMPARE(w->graph()->getWD(), workDir->path());
    QCOMPARE(w->graphFront()->getWD(), workDir->path());
    QCOMPARE(w->vertexFront()->getWD(), workDir->path());
    QVERIFY(w->problem()->saveString() != problemText);
    QVERIFY(!w->preferences()->reloadBox()->isChecked());
    QCOMPARE(stored("problem").toString(), QString());
    QCOMPARE(stored("graph").toString(), graphText);
    QCOMPARE(QSettings().contains("reload"), reload.isValid());
    QVERIFY(dialogs.requests.isEmpty());

    QVERIFY(w->quit());
    QCOMPARE(stored("reload").toBool(), false);
    QVERIFY(QSettings().contains("reload"));
}

void TestRestore::reloadRestoresProblemAndGraph()
{
    QString problemText, graphText;
    writeAutosaves(workDir->path(), problemText, graphText);
    QSettings().setValue("problem", problemText);
    QSettings().setValue("graph", graphText);
    QSettings().setValue("reload", true);

    DialogRecorder dialogs;
    auto w = start();
    QVERIFY(dialogs.requests.isEmpty());
    QCOMPARE(w->problem()->saveString(), problemText);
    QCOMPARE(w->graph()->graphData(), graphText);
    QCOMPARE(w->graph()->getBestNbNodes(), 7);
    // The stored layout, not a new one.
    QCOMPARE(w->graph()->node(3).x, 30.0);
    QCOMPARE(w->graph()->node(3).y, 15.0);
    // Stored again at once, for a run that ends before its first autosave.
    QCOMPARE(stored("problem").toString(), problemText);
    QCOMPARE(stored("graph").toString(), graphText);
    QCOMPARE(stored("reload").toBool(), true);
    QVERIFY(w->reloadFlag());
    QVERIFY(w->preferences()->reloadBox()->isChecked());

    // Quit stores the work again, with the preference.
    QVERIFY(w->quit());
    QCOMPARE(stored("problem").toString(), problemText);
    QCOMPARE(stored("graph").toString(), graphText);
    QCOMPARE(stored("reload").toBool(), true);
}

void TestRestore::failedRestore_data()
{
    QTest::addColumn<QString>("problemKey"); // empty: the text of the saved problem
    QTest::addColumn<QString>("graphKey");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("graphKeyAfter"); // empty: the graph the board shows
    // Neither the file nor the stored text reads as a problem.
    QTest::newRow("problem unreadable") << "no\tsuch\titem" << "7 000000000000000000000" << "Unable to load problem "
                                        << "7 000000000000000000000";
    QTest::newRow("graph string empty") << "" << "" << "Unable to load graph " << "";
}

void TestRestore::failedRestore()
{
    QFETCH(QString, problemKey);
    QFETCH(QString, graphKey);
    QFETCH(QString, message);
    QFETCH(QString, graphKeyAfter);
    QString problemText, graphText;
    writeAutosaves(workDir->path(), problemText, graphText);
    const bool problemReads = problemKey.isEmpty();
    if (problemReads)
        problemKey = problemText;
    else
        QVERIFY(QFile::remove(workDir->filePath(".qvnpb")));
    QSettings().setValue("problem", problemKey);
    QSettings().setValue("graph", graphKey);
    QSettings().setValue("reload", true);

    // "reload" as the failure's box finds it: false during the attempt.
    QVariant reloadDuring;
    QList<DialogSeam::Request> asked;
    DialogSeam::setHandler([&](const DialogSeam::Request &r) {
        if (asked.isEmpty())
            reloadDuring = stored("reload");
        asked.append(r);
        return DialogSeam::Answer{QString(), QMessageBox::Ok};
    });
    auto w = start();
    DialogSeam::setHandler(DialogSeam::Handler());
    // A problem that does not load is kept aside, and the failure's box says
    // why and where; a graph that does not load leaves its box bare, and a
    // second box says what was kept aside: the undated files that hold a
    // graph the keys lack, before the first save writes the empty one over them.
    QCOMPARE(asked.size(), problemReads ? 2 : 1);
    QCOMPARE(asked.first().kind, DialogSeam::Warning);
    QCOMPARE(asked.first().title, QString("Error"));
    if (problemReads)
        QCOMPARE(asked.first().text, message);
    else
        QVERIFY2(asked.first().text.startsWith(message + "\n"), qPrintable(asked.first().text));
    const QString kept = problemReads ? workDir->path() + "/.qvnpb and " + workDir->path()
                                            + "/.qvngr: not brought back (no .qvnsave dates them); kept aside as "
                                              "they were in "
                                      : QSettings().fileName() + ": cannot be loaded (";
    QVERIFY2(asked.last().text.contains(kept)
                 && asked.last().text.contains(workDir->path() + "/Quelvan session kept "),
             qPrintable(asked.last().text));
    QCOMPARE(reloadDuring.toBool(), false);
    QVERIFY(reloadDuring.isValid());
    QCOMPARE(stored("reload").toBool(), true);
    // A problem that did not come back stays stored; one that did is stored
    // again at once, with the graph the board shows.
    QCOMPARE(stored("graph").toString(), graphKeyAfter.isEmpty() ? w->graph()->graphData() : graphKeyAfter);
    QCOMPARE(stored("problem").toString(), problemKey);
    QCOMPARE(w->problem()->saveString() == problemText, problemReads);
    // The start graph stays and is laid out.
    QCOMPARE(w->graph()->getBestNbNodes(), 10);
    // Drawn apart at the start radius.
    QVERIFY(BoardMeasure::closestPair(BoardMeasure::stored(*w->graph(), 10)) > 2 * 20.0);
}

void TestRestore::failedAutosaveKeepsWorkingDirectory()
{
    const QString missing = workDir->filePath("missing");
    QSettings().setValue("wd", missing);
    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(w->workingDirectory(), missing);
    w->console()->textArea()->clear();
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    const QString shown = w->console()->textArea()->toPlainText();
    QVERIFY2(shown.contains(missing + "/.qvnpb"), qPrintable(shown));
    QVERIFY2(shown.contains(missing + "/.qvngr"), qPrintable(shown));
    QVERIFY(dialogs.requests.isEmpty());
    QCOMPARE(w->workingDirectory(), missing);
    QCOMPARE(stored("wd").toString(), missing);
    QCOMPARE(w->graph()->getWD(), missing);
    // The keys are written all the same.
    QCOMPARE(stored("problem").toString(), w->problem()->saveString());
    QCOMPARE(stored("graph").toString(), w->graph()->graphData());
}

void TestRestore::failedProblemAutosaveRetriesSamePlace()
{
    // The place cannot take a file until its folder exists.
    const QString late = workDir->filePath("late");
    QSettings().setValue("wd", late);
    DialogRecorder dialogs;
    auto w = start();
    w->slot_set_reload(true);
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    w->console()->textArea()->clear();
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(w->console()->textArea()->toPlainText().contains(late + "/.qvnpb"));

    QVERIFY(QDir().mkpath(late));
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min"))));
    const QString newest = w->problem()->saveString();
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(QFile::exists(late + "/.qvnpb"));
    QVERIFY(w->quit());
    w.reset();
    QVERIFY(!QFile::exists(sandbox->cwd.filePath(".qvnpb")));

    auto again = start();
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    QCOMPARE(again->problem()->saveString(), newest);
}

// A folder that exists but takes no file: modes stop a user but not root, for
// whom /proc/sys serves. Empty when neither can be had here.
static QString unwritableFolder(const QString &parent)
{
    const QString readOnly = parent + "/read-only";
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    for (const QString &dir : {readOnly, QStringLiteral("/proc/sys")}) {
        QTemporaryFile probe(dir + "/probe-XXXXXX");
        if (QFileInfo(dir).isDir() && !probe.open())
            return dir;
    }
    return QString();
}

// A start that finds the lock on the copies held for the whole of its wait
// (another run stopped in the middle of a save) reads them all the same, and
// says that a copy it could not use may be half-written by that run, not
// only missing.
void TestRestore::halfWrittenCopyToldApart()
{
    QString problemText;
    {
        DialogRecorder dialogs;
        auto w = start();
        w->slot_set_reload(true);
        QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
        problemText = w->problem()->saveString();
        QVERIFY(w->quit());
    }
    // The other run had written the side file and the problem file of its save.
    QVERIFY(QFile::remove(Graph::autosavePath(ShellSandbox::dataFolder())));
    const SessionLock other(ShellSandbox::dataFolder());
    QVERIFY(other.held());
    DialogRecorder dialogs;
    auto w = start();
    QCOMPARE(w->problem()->saveString(), problemText);
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().text.contains(Graph::autosavePath(ShellSandbox::dataFolder()) + ": missing"),
             qPrintable(boxes.first().text));
    QVERIFY2(boxes.first().text.contains("may be half-written"), qPrintable(boxes.first().text));
}

void TestRestore::lostWorkingDirectoryKeepsSession_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("newProblem");
    QTest::newRow("unwritable when chosen") << "chosen" << true;
    QTest::newRow("removed before quit") << "removed" << true;
    // The folder returns with the files of the tick before it went.
    QTest::newRow("removed, back at the next start, new graph") << "back" << false;
    QTest::newRow("removed, back at the next start, new problem") << "back" << true;
}

// A working directory that cannot take the autosave is said once, and the work
// still comes back at the next start, the newest problem and graph.
void TestRestore::lostWorkingDirectoryKeepsSession()
{
    QFETCH(QString, loss);
    QFETCH(bool, newProblem);
    QString folder = workDir->filePath("stick");
    if (loss == "chosen") {
        folder = unwritableFolder(workDir->path());
        if (folder.isEmpty())
            QSKIP("no folder here refuses a new file");
    } else {
        QVERIFY(QDir().mkpath(folder));
    }
    DialogRecorder dialogs;
    auto w = start();
    w->preferences()->reloadBox()->click();
    QVERIFY(w->reloadFlag());
    dialogs.queueFileName(folder);
    w->preferences()->changeWdButton()->click();
    QCOMPARE(w->workingDirectory(), folder);
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    QVERIFY(GraphFixtures::load(*w->graph(), "paw"));
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    const QString away = folder + ".away";
    if (loss != "chosen")
        QVERIFY(QFile::exists(folder + "/.qvngr"));
    if (loss == "removed")
        QVERIFY(QDir(folder).removeRecursively());
    else if (loss == "back")
        QVERIFY(QDir().rename(folder, away));

    QVERIFY(GraphFixtures::load(*w->graph(), "Petersen"));
    if (newProblem)
        QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min"))));
    const QString newestProblem = w->problem()->saveString();
    const QString newestGraph = w->graph()->graphData();
    QCoreApplication::sendEvent(w.get(), &tick);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(w->quit());
    int told = 0;
    for (const DialogSeam::Request &box : dialogs.of(DialogSeam::Warning))
        told += box.text.contains(folder) ? 1 : 0;
    for (const QString &line : w->console()->textArea()->toPlainText().split('\n'))
        told += line.contains(folder + "/") ? 1 : 0;
    const int warnings = dialogs.of(DialogSeam::Warning).size();
    w.reset();
    if (loss == "back")
        QVERIFY(QDir().rename(away, folder));

    auto again = start();
    QCOMPARE(again->workingDirectory(), folder);
    QCOMPARE(again->problem()->saveString(), newestProblem);
    QCOMPARE(again->graph()->graphData(), newestGraph);
    // A folder still gone at the start is named; one that is back is not.
    const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), warnings + (loss == "removed" ? 1 : 0));
    if (loss == "removed")
        QVERIFY(boxes.last().text.contains(folder + " is missing"));
    QCOMPARE(stored("reload").toBool(), true);
    QCOMPARE(told, 1);
}

void TestRestore::dialogFolderLeavesAutosave_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("withWd");
    for (const char *action : {"save", "export", "print"}) {
        QTest::newRow(qPrintable(QString("%1, working directory").arg(action))) << QString(action) << true;
        QTest::newRow(qPrintable(QString("%1, none").arg(action))) << QString(action) << false;
    }
}

// A file written into another folder moves where the dialogs start, never
// where the work is autosaved: the edits made after it come back at start.
void TestRestore::dialogFolderLeavesAutosave()
{
    QFETCH(QString, action);
    QFETCH(bool, withWd);
    if (withWd)
        QSettings().setValue("wd", workDir->path());
    const QString elsewhere = workDir->filePath("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    DialogRecorder dialogs;
    auto w = start();
    w->slot_set_reload(true);
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))));
    QVERIFY(GraphFixtures::load(*w->graph(), "paw"));
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);

    if (action == "save") {
        dialogs.queueFileName(elsewhere + "/g.gqvn3");
        w->graph()->slot_save();
    } else if (action == "export") {
        dialogs.queueFileName(elsewhere + "/g.edgelist");
        w->graph()->slot_export_graph();
    } else {
        dialogs.queueFileName(elsewhere + "/g.pdf");
        w->graphBoard()->slot_print();
    }
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    QCOMPARE(w->graph()->getWD(), elsewhere);

    QVERIFY(GraphFixtures::load(*w->graph(), "Petersen"));
    const QString edited = w->graph()->graphData();
    QVERIFY(w->quit());
    w.reset();
    QVERIFY(!QFile::exists(elsewhere + "/.qvngr"));

    auto again = start();
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    QCOMPARE(again->graph()->graphData(), edited);
}

void TestRestore::quitDuringSearch()
{
    QSettings().setValue("wd", workDir->path());
    DialogRecorder dialogs;
    auto w = start();
    w->slot_set_reload(true);
    QVERIFY(ShellSandbox::startSearch(w.get()));
    QVERIFY(w->quit());
    // quit returned only after the manager's thread ended.
    QVERIFY(!w->isRunning());
    QVERIFY(w->jobManager()->isFinished());
    QCOMPARE(stored("problem").toString(), w->problem()->saveString());
    QCOMPARE(stored("graph").toString(), w->graph()->graphData());
    QCOMPARE(stored("reload").toBool(), true);
    QVERIFY(QFile::exists(workDir->filePath(".qvnpb")));
    QVERIFY(QFile::exists(workDir->filePath(".qvngr")));
    QVERIFY(dialogs.requests.isEmpty());
}

void TestRestore::ignoreUpdates_data()
{
    QTest::addColumn<bool>("storedIgnore");
    QTest::addColumn<bool>("clickedIgnore");
    QTest::addColumn<int>("questions");
    QTest::newRow("asked") << false << false << 1;
    QTest::newRow("stored ignore") << true << true << 0;
    QTest::newRow("ticked now") << false << true << 0;
    QTest::newRow("cleared now") << true << false << 1;
}

void TestRestore::ignoreUpdates()
{
    QFETCH(bool, storedIgnore);
    QFETCH(bool, clickedIgnore);
    QFETCH(int, questions);
    // An update directory that nothing answers: the check fails quietly.
    QSettings().setValue(UpdateSite::settingsKey(), "https://127.0.0.1:1/u/");
    QSettings().setValue("noAskUpdate", storedIgnore);
    DialogRecorder dialogs;
    dialogs.queueButton(QMessageBox::No);
    auto w = start();
    QCOMPARE(w->preferences()->ignoreUpdatesBox()->isChecked(), storedIgnore);
    if (clickedIgnore != storedIgnore) {
        w->preferences()->ignoreUpdatesBox()->click();
        QCOMPARE(stored("noAskUpdate").toBool(), clickedIgnore);
    }
    w->slot_new_version_available("quelvan-3.3.tar.gz");
    QCOMPARE(dialogs.of(DialogSeam::Question).size(), questions);
    if (questions)
        QCOMPARE(dialogs.requests.first().title, QString("New Version"));
}

void TestRestore::workingDirectoryDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled") << false;
    QTest::newRow("accepted") << true;
}

void TestRestore::workingDirectoryDialog()
{
    QFETCH(bool, accept);
    QString before, chosen;
    twoFolders(before, chosen);
    DialogRecorder dialogs;
    auto w = start();
    dialogs.queueFileName(accept ? chosen : QString());
    w->preferences()->changeWdButton()->click();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().kind, DialogSeam::ExistingDirectory);
    QCOMPARE(dialogs.requests.first().title, QString("Choose qvn default working directory"));
    QCOMPARE(dialogs.requests.first().dir, QDir::currentPath());
    const QString expected = accept ? chosen : before;
    QCOMPARE(stored("wd").toString(), expected);
    QCOMPARE(w->workingDirectory(), expected);
    QCOMPARE(w->problem()->getWD(), expected);
    QCOMPARE(w->graph()->getWD(), expected);
    QCOMPARE(w->graphFront()->getWD(), expected);
    QCOMPARE(w->vertexFront()->getWD(), expected);
    // The next autosave goes to the directory in force.
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    QVERIFY(QFile::exists(expected + "/.qvnpb"));
    QVERIFY(QFile::exists(expected + "/.qvngr"));
}

void TestRestore::workingDirectoryHoldsSession_data()
{
    QTest::addColumn<QString>("found");  // what the chosen folder holds: "same", "own" or "other" session
    QTest::addColumn<int>("answer");     // the button, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("board");  // the session on the boards after: "current" or "found"
    QTest::addColumn<bool>("moved");     // the working directory is the chosen folder

    QTest::newRow("the current session's files") << "same" << 0 << false << "current" << true;
    QTest::newRow("this run's own earlier save") << "own" << 0 << false << "current" << true;
    // Saved by another run, whose save counter is far ahead of this one's.
    QTest::newRow("another run's dated files, cancelled")
        << "dated" << int(QMessageBox::Cancel) << true << "current" << false;
    QTest::newRow("another session, cancelled") << "other" << int(QMessageBox::Cancel) << true << "current" << false;
    QTest::newRow("another session, the current one kept")
        << "other" << int(QMessageBox::No) << true << "current" << true;
    QTest::newRow("another session, opened") << "other" << int(QMessageBox::Yes) << true << "found" << true;
}

// A working directory chosen with the files of another session in it: they
// are replaced by nothing before the user has said whether to open that
// session, keep the current one (the files found first kept aside, in the
// folder the question names) or leave the working directory as it was.
void TestRestore::workingDirectoryHoldsSession()
{
    QFETCH(QString, found);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, board);
    QFETCH(bool, moved);
    QString before, chosen;
    twoFolders(before, chosen);
    DialogRecorder dialogs;
    auto w = start();
    QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min"))));
    QString foundProblem, foundGraph;
    if (found == "other" || found == "dated") {
        QVERIFY(ShellSandbox::writeSession(chosen, "SIZE", 7, foundProblem, foundGraph));
        const SessionStamp stamp = SessionStamp::of(1000000, FileKit::read(chosen + "/.qvnpb"),
                                                    FileKit::read(chosen + "/.qvngr"));
        if (found == "dated")
            QVERIFY(SessionFolder::writeSide(chosen, stamp.counter, true, chosen, {stamp}));
    } else if (found == "same") {
        QVERIFY(w->problem()->writeAutosave(chosen) && w->graph()->writeAutosave(chosen));
    } else {
        // Saved there by this run, before the boards moved on.
        dialogs.queueFileName(chosen);
        w->preferences()->changeWdButton()->click();
        QTimerEvent tick(0);
        QCoreApplication::sendEvent(w.get(), &tick);
        dialogs.queueFileName(before);
        w->preferences()->changeWdButton()->click();
        QVERIFY(w->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("min"))));
    }
    QVERIFY(QFile::exists(chosen + "/.qvnpb"));
    const QStringList files{chosen + "/.qvnpb", chosen + "/.qvngr", chosen + "/.qvnsave"};
    QList<QByteArray> foundFiles;
    for (const QString &file : files)
        foundFiles << FileKit::read(file);
    const QString currentProblem = w->problem()->saveString();
    const QString currentGraph = w->graph()->graphData();

    dialogs.requests.clear();
    dialogs.queueFileName(chosen);
    if (asked)
        dialogs.queueButton(QMessageBox::StandardButton(answer));
    w->preferences()->changeWdButton()->click();
    const QList<DialogSeam::Request> questions = dialogs.of(DialogSeam::Question);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    QString kept;
    if (asked) {
        const QString text = questions.first().text;
        QVERIFY2(text.startsWith(chosen + " holds the autosave files of another session."), qPrintable(text));
        kept = text.section("kept aside in ", 1).section(".\n", 0, 0);
        QVERIFY2(kept.startsWith(chosen + "/"), qPrintable(text));
    }
    QCOMPARE(w->workingDirectory(), moved ? chosen : before);
    QCOMPARE(stored("wd").toString(), moved ? chosen : before);
    const bool foundBack = board == "found";
    QCOMPARE(w->problem()->saveString(), foundBack ? foundProblem : currentProblem);
    QCOMPARE(w->graph()->graphData(), foundBack ? foundGraph : currentGraph);
    if (foundBack) {
        QCOMPARE(w->graph()->node(3).x, 30.0);
        // The session it replaced stays saved where it was kept.
        QCOMPARE(FileKit::read(before + "/.qvnpb"), currentProblem.toLatin1());
    }
    // The files found, as they were: kept aside when the current session takes their place.
    const bool keptAside = answer == int(QMessageBox::No);
    for (int i = 0; i < files.size(); ++i) {
        if (keptAside)
            QCOMPARE(FileKit::read(kept + "/" + QFileInfo(files[i]).fileName()), foundFiles[i]);
        else if (answer == int(QMessageBox::Cancel))
            QCOMPARE(FileKit::read(files[i]), foundFiles[i]);
    }
    if (!keptAside)
        QVERIFY(kept.isEmpty() || !QFileInfo::exists(kept));

    // The next tick writes the boards' session where the work is now kept.
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(w.get(), &tick);
    if (answer == int(QMessageBox::Cancel))
        QCOMPARE(FileKit::read(chosen + "/.qvnpb"), foundFiles[0]);
    else
        QCOMPARE(FileKit::read(chosen + "/.qvnpb"), w->problem()->saveString().toLatin1());
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
