/*
 * Drives the save, export, load and print slots of AnalystWidget with real files in a temporary
 * folder, while a DialogRecorder stands in for the user: a test queues the answers, calls a slot,
 * then checks the bytes on disk and the boxes that were requested. Saves take two paths, written
 * at once or on a thread of their own, and the row limit set through setInlineSaveLimit() picks
 * one; SaveGate holds the second path still so that a test can act in the middle of it. Limit,
 * window delay and start hook are static, shared by the tests, and cleanup() sets them again after
 * each run. Threads, loads, saves and prints finish through the event loop, so results are
 * examined only after a wait.
 */
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "common/allocationfault.h"
#include "common/backgroundsave.h"
#include "common/printrun.h"
#include "filekit.h"
#include "hanglimit.h"
#include "pdfpage.h"
#include "stderrcapture.h"
#include "threadrefusal.h"

#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

// The file slots of the analyst stack, answered through the dialog seam.
Q_DECLARE_METATYPE(std::function<void(QPrinter &)>)

class TestAnalystFiles : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these private slots in the order declared, with init() and cleanup() around
    // each test function and around each row of its data. A slot ending in _data fills the table
    // of the test with the same name, so the two must be renamed together.
    void init();
    void cleanup();
    void saveAllAndUsed();
    void vertexUsedGraphsOnce();
    void g6RoundTrip();
    void emptyStack();
    void cancelledDialogsSilent();
    void unreadableListWarns_data();
    void unreadableListWarns();
    void typedName_data();
    void typedName();
    void failuresWarn_data();
    void failuresWarn();
    void memoryRunsOutWhileSaving_data();
    void memoryRunsOutWhileSaving();
    void longSaveWritesRowsOfItsStart_data();
    void longSaveWritesRowsOfItsStart();
    void longSaveCancelled_data();
    void longSaveCancelled();
    void resultsFile();
    void namesOutsideLatin1_data();
    void namesOutsideLatin1();
    void largePrintAsks_data();
    void largePrintAsks();
    void listPrintLogged_data();
    void listPrintLogged();
    void listPrintSettings_data();
    void listPrintSettings();
    void writtenWithoutThreads_data();
    void writtenWithoutThreads();
    void loadWithoutThreadRefused();

private:
    // Valid only between init() and the next init(), as it builds on the folder of the current
    // run.
    QString path(const QString &name) const { return dir->filePath(name); }
    // Owned here and replaced by init(), which gives each data row an empty folder; tests that
    // compare whole directory listings rely on that.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestAnalystFiles::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its files from
    // disk.
    dir = std::make_unique<QTemporaryDir>();
}

void TestAnalystFiles::cleanup()
{
    // These settings are static and outlive a test. A failed check returns from the test at once,
    // so they are set here, where Qt Test comes by after a failure too, and not at the end of each
    // test.
    AnalystWidget::setInlineSaveLimit(AnalystWidget::INLINE_SAVE_ROWS);
    BackgroundSave::setWindowDelay(1000);
    // The hook set by SaveGate points to a gate on the test's stack, which is gone by now, so it
    // must not stay for the next save.
    BackgroundSave::setStartHook({});
}

namespace {
using SaveSlot = void (AnalystWidget::*)();
// Data rows name a slot by its index here: 0 the results, 1 all graphs, 2 the used graphs, 3
// graph6. Reordering the list changes what those numbers mean in the data tables and which index
// expects the wording for data in failuresWarn().
const QVector<SaveSlot> saveSlots = {&AnalystWidget::slot_save_data, &AnalystWidget::slot_save_graphs,
                                     &AnalystWidget::slot_save_used_graphs, &AnalystWidget::slot_save_graphs_g6};
// Parallel to saveSlots, entry for entry. The slot with the plain name, slot_save_graphs, is the
// one that saves all graphs, while "Save graphs" belongs to slot_save_used_graphs.
const QStringList saveSlotNames = {"Save data", "Save all graphs", "Save graphs", "Export all (g6)"};

// Holds a long save on its own thread once its file is open, until let go.
struct SaveGate {
    // Released by the save when it enters the hook; startHeld() waits for it.
    QSemaphore reached;
    // Acquired by the save inside the hook, so one release() lets one held save go on.
    QSemaphore go;
    SaveGate()
    {
        // A limit of 0 sends even the three small graphs of these tests down the path of a long
        // save.
        AnalystWidget::setInlineSaveLimit(0);
        // With no delay the progress window comes up although there is next to nothing to write.
        BackgroundSave::setWindowDelay(0);
        BackgroundSave::setStartHook([this] {
            reached.release();
            go.acquire();
        });
    }
    // A check that fails in mid-test leaves with the save still blocked in the hook. The many
    // permits free it then, and do no harm when the test has already let it go. The gate has to be
    // declared after the Stack: it is destroyed first, so the save can move on before its widget
    // is torn down.
    ~SaveGate() { go.release(100); }
    // Starts the save of `slot` to `file` and holds it with its window shown.
    bool startHeld(AnalysisKit::Stack &s, int slot, DialogRecorder &dialogs, const QString &file)
    {
        // The name must be queued before the slot runs, since the slot asks for it during the
        // call.
        dialogs.queueFileName(file);
        (s.widget.*saveSlots.at(slot))();
        // Null when the slot started no long save, in which case the result is false and nothing
        // is waited for.
        BackgroundSave *save = s.widget.saving();
        // The order matters. tryAcquire() blocks this thread without running events, which is
        // enough for the save's thread to reach the hook; only then does qWaitFor() run the event
        // loop that shows the window. The pointer stays good in the meantime because the save
        // cannot end while it is held.
        return save && reached.tryAcquire(1, 20000)
               && QTest::qWaitFor([save] { return save->window()->isVisible(); }, HangLimit::ms);
    }
};
} // namespace

void TestAnalystFiles::saveAllAndUsed()
{
    // The second argument picks the table: false gives one row per graph, true one row per vertex.
    AnalysisKit::Stack s({"ORDER"}, false);
    s.widget.setWD(dir->path());
    s.add({"3 101", "3 100", "2 1"});
    DialogRecorder dialogs;
    dialogs.queueFileName(path("all.dqvn3"));
    dialogs.queueFileName(path("used.dqvn3"));
    s.widget.slot_save_graphs();
    s.widget.slot_save_used_graphs();
    QCOMPARE(AnalysisKit::readFile(path("all.dqvn3")), QByteArray("3 101\n3 100\n2 1\n"));
    // "3 100" is missing because it has the same ORDER, 3, as "3 101" before it, and the filter
    // keeps the first graph of each value. The used graphs are those that still have a row.
    QCOMPARE(AnalysisKit::readFile(path("used.dqvn3")), QByteArray("3 101\n2 1\n"));
    // Requests are kept in the order they were made, so 0 is the save of all graphs and 1 that of
    // the used ones.
    const QList<DialogSeam::Request> asked = dialogs.of(DialogSeam::SaveFile);
    QCOMPARE(asked.at(0).title, QString("Save results as"));
    QCOMPARE(asked.at(0).filter, QString("*.dqvn3"));
    QCOMPARE(asked.at(0).dir, dir->path());
    QCOMPARE(asked.at(1).title, QString("Save graphs as"));
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
}

void TestAnalystFiles::vertexUsedGraphsOnce()
{
    AnalysisKit::Stack s({"ORDER", "DEGREES*"}, true);
    s.add({"3 101", "3 100", "4 110100"});
    // Three vertex rows for "3 101" and four for "4 110100" make 7; "3 100" is filtered out by its
    // order, otherwise there would be 10.
    QCOMPARE(s.table()->nbRows(), 7);
    DialogRecorder dialogs;
    dialogs.queueFileName(path("v.dqvn3"));
    s.widget.slot_save_used_graphs();
    // Seven rows but two lines: a graph is written once, however many vertex rows it has.
    QCOMPARE(AnalysisKit::readFile(path("v.dqvn3")), QByteArray("3 101\n4 110100\n"));
}

// Orders 0 to 32 come back through "Export all (g6)" and "Load" with "g6",
// also with the graph6 header in front.
void TestAnalystFiles::g6RoundTrip()
{
    AnalysisKit::Stack s({"ORDER"}, false);
    // Switches off the dropping of graphs with equal filter values, so that the table holds each
    // graph of the list.
    s.widget.slot_set_filter_mode(false);
    Graph g("g", false);
    QStringList expected;
    // Filling the loader by hand and calling slot_data_loaded() once brings the 33 graphs in
    // together.
    s.loader.clear();
    for (int n = 0; n <= 32; ++n) {
        g.clear();
        for (int v = 0; v < n; ++v)
            g.addNode();
        // Joins the first and third vertex of each full group of three, leaving the middle one
        // alone. Order 6 gets the edges 0-2 and 3-5, while orders 0 to 2 get none, so graphs
        // without vertices and without edges are covered as well.
        for (int v = 2; v < n; v += 3)
            g.addEdge(v - 2, v);
        expected << g.currentGraphData();
        s.loader.addGraph(g.currentGraphData());
    }
    s.widget.slot_data_loaded();
    QVERIFY(s.settle());
    DialogRecorder dialogs;
    dialogs.queueFileName(path("all.g6"));
    s.widget.slot_save_graphs_g6();
    QCOMPARE(dialogs.of(DialogSeam::SaveFile).first().filter, QString("*.g6"));
    // The list has to be empty before the load: loaded graphs are added to those already there,
    // and the comparison below is with the loaded ones alone.
    s.widget.slot_clear_only();
    s.widget.slot_set_type_g6();
    // An answer is used up by the dialog that takes it, so the same name is queued once more for
    // the load.
    dialogs.queueFileName(path("all.g6"));
    QSignalSpy done(&s.loader, &DataLoader::signal_load_complete);
    captureStderr([&] {
        s.widget.slot_load_data();
        QVERIFY(AnalysisKit::finishLoad(s.loader));
    });
    // Counts completed loads from here on; the spy is not reset, so the load with the header
    // brings it to 2.
    QCOMPARE(done.count(), 1);
    QVERIFY(s.settle());
    QCOMPARE(dialogs.of(DialogSeam::OpenFile).first().filter, QString("*.g6"));
    QCOMPARE(s.widget.getGraphs(), expected);
    // The same list as nauty writes it with its header reads the same.
    QVERIFY(AnalysisKit::writeFile(path("header.g6"), ">>graph6<<" + AnalysisKit::readFile(path("all.g6"))));
    s.widget.slot_clear_only();
    dialogs.queueFileName(path("header.g6"));
    captureStderr([&] {
        s.widget.slot_load_data();
        QVERIFY(AnalysisKit::finishLoad(s.loader));
    });
    QCOMPARE(done.count(), 2);
    QVERIFY(s.settle());
    QCOMPARE(s.widget.getGraphs(), expected);
    // The header must be taken as a header and not be counted as a line that could not be read.
    QCOMPARE(s.loader.skippedLines(), 0);
}

void TestAnalystFiles::emptyStack()
{
    AnalysisKit::Stack s({"ORDER"}, false);
    DialogRecorder dialogs;
    // The answers are handed out in the order queued, so this list has to follow the order of the
    // four calls below.
    for (const char *name : {"a.dqvn3", "u.dqvn3", "e.g6", "r.txt"})
        dialogs.queueFileName(path(name));
    s.widget.slot_save_graphs();
    s.widget.slot_save_used_graphs();
    s.widget.slot_save_graphs_g6();
    s.widget.slot_save_data();
    for (const char *name : {"a.dqvn3", "u.dqvn3", "e.g6"}) {
        // The three graph files must be there and be empty: with no graphs to write, the save
        // still makes the file that was chosen.
        QVERIFY(QFileInfo::exists(path(name)));
        QCOMPARE(AnalysisKit::readFile(path(name)), QByteArray());
    }
    // Without rows the results still have their first column heading, but no ORDER column.
    QCOMPARE(AnalysisKit::readFile(path("r.txt")), QByteArray("Graph\n"));
}

void TestAnalystFiles::cancelledDialogsSilent()
{
    AnalysisKit::Stack s({"ORDER"}, false);
    s.widget.addGraph("2 1");
    QVERIFY(s.settle());
    DialogRecorder dialogs;
    // Nothing is queued in the recorder, and a dialog without an answer counts as cancelled.
    s.widget.slot_save_data();
    s.widget.slot_save_graphs();
    s.widget.slot_save_used_graphs();
    s.widget.slot_save_graphs_g6();
    // The loader keeps the file it was given.
    const QString kept = path("kept.dqvn3");
    QVERIFY(AnalysisKit::writeFile(kept, "3 101\n"));
    QVERIFY(s.loader.setFilename(kept));
    // Made after the table has settled and before the cancelled load, so that a count of 0 speaks
    // of that load alone.
    QSignalSpy done(&s.loader, &DataLoader::signal_load_complete);
    s.widget.slot_load_data();
    // Had a load been started by mistake, it would be over after this wait, and the checks below
    // would see what it did.
    QVERIFY(s.loader.join(HangLimit::ms));
    // Four save dialogs and one open dialog, and nothing else: a box of any kind would raise the
    // count.
    QCOMPARE(dialogs.requests.size(), 5);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    QCOMPARE(done.count(), 0);
    // Still the graph added by hand; "3 101" from the kept file would show that it had been read.
    QCOMPARE(s.loader.getGraphs(), QVector<QString>({"2 1"}));
    QCOMPARE(s.loader.getFilename(), kept);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList("kept.dqvn3"));
}

void TestAnalystFiles::unreadableListWarns_data()
{
    QTest::addColumn<QString>("name");
    // False only for the row that depends on file permissions, which do not bind root.
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing file") << "missing.g6" << true << "it does not exist";
    QTest::newRow("folder") << "folder.g6" << true << "it is a folder";
    QTest::newRow("no read permission") << "locked.g6" << false << "it cannot be read: permission denied";
    // Refused unopened: the window would wait on it for good.
    QTest::newRow("FIFO") << "FIFO.g6" << true << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("socket") << "socket.g6" << true << "it is a socket, not a regular file";
    QTest::newRow("device") << "device.g6" << true << "it is a device, not a regular file";
}

// A list that cannot be opened is named in a warning; the table, the stored
// graphs and the loader stay as they were, and the next load works.
void TestAnalystFiles::unreadableListWarns()
{
    QFETCH(QString, name);
    QFETCH(bool, readable);
    QFETCH(QString, why);
    if (!readable && ::geteuid() == 0)
        QSKIP("root reads every file");
    QVERIFY(QDir(dir->path()).mkdir("folder.g6"));
    // The row's file name starts with the kind of object to make in its place, so a new row of
    // this sort needs a matching prefix. For the other names the loop makes nothing.
    for (const QString kind : {"FIFO", "socket", "device"})
        if (name.startsWith(kind))
            QVERIFY(FileKit::makeNoFile(path(name), kind));
    QVERIFY(AnalysisKit::writeFile(path("locked.g6"), "Bw\n"));
    // Leaves write permission only, so the file exists and is a regular one, yet opening it for
    // reading fails.
    QVERIFY(QFile::setPermissions(path("locked.g6"), QFileDevice::WriteOwner));
    const QString good = path("good.g6");
    QVERIFY(AnalysisKit::writeFile(good, "Bw\nCr\n"));

    AnalysisKit::Stack s({"ORDER"}, false);
    s.add({"2 1"});
    DialogRecorder dialogs;
    dialogs.queueFileName(good);
    captureStderr([&] {
        s.widget.slot_load_data();
        QVERIFY(AnalysisKit::finishLoad(s.loader));
    });
    QVERIFY(s.settle());
    const QStringList before = s.widget.getGraphs();
    // One graph added by hand and two from the good list. Their orders are 2, 3 and 4, all
    // different, so the filter drops none and the table has three rows too.
    QCOMPARE(before.size(), 3);
    QCOMPARE(s.table()->nbRows(), 3);
    QSignalSpy done(&s.loader, &DataLoader::signal_load_complete);
    QSignalSpy console(&s.widget, &AnalystWidget::signal_console);

    dialogs.queueFileName(path(name));
    s.widget.slot_load_data();
    // Checked straight after the slot returns: the refusal must come before a loading thread is
    // running.
    QVERIFY(!s.loader.isRunning());
    QVERIFY(AnalysisKit::finishLoad(s.loader));
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().title, QString("Opening"));
    QCOMPARE(warnings.first().text, "Cannot open file " + QDir::toNativeSeparators(path(name)) + ": " + why + ".");
    QCOMPARE(done.count(), 0);
    QCOMPARE(console.count(), 0);
    QCOMPARE(s.widget.getGraphs(), before);
    QCOMPARE(s.table()->nbRows(), 3);
    // The loader holds its own list and file name, and both must still be those of the last good
    // load.
    QCOMPARE(s.loader.getGraphs(), QVector<QString>(before.begin(), before.end()));
    QCOMPARE(s.loader.getFilename(), good);

    // The loader still takes the next good list.
    dialogs.queueFileName(good);
    captureStderr([&] {
        s.widget.slot_load_data();
        QVERIFY(AnalysisKit::finishLoad(s.loader));
    });
    QCOMPARE(done.count(), 1);
    QVERIFY(s.settle());
    // The three graphs from before plus the two of the good list, read a second time; a load adds
    // to the list and does not replace it.
    QCOMPARE(s.widget.getGraphs().size(), 5);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
}

void TestAnalystFiles::typedName_data()
{
    // Index into the list of save slots in typedName(), which has the same order as saveSlots.
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("results bare") << 0 << "r" << "r.txt";
    QTest::newRow("results with suffix") << 0 << "r.csv" << "r.csv";
    QTest::newRow("all graphs bare") << 1 << "a" << "a.dqvn3";
    QTest::newRow("all graphs with suffix") << 1 << "a.txt" << "a.txt";
    QTest::newRow("used graphs bare") << 2 << "u" << "u.dqvn3";
    QTest::newRow("g6 bare") << 3 << "e" << "e.g6";
    QTest::newRow("g6 with suffix") << 3 << "e.txt" << "e.txt";
}

// A bare name gets the suffix of the dialog's own format; a typed suffix is kept.
void TestAnalystFiles::typedName()
{
    QFETCH(int, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    AnalysisKit::Stack s({"ORDER"}, false);
    s.widget.addGraph("3 101");
    DialogRecorder dialogs;
    dialogs.queueFileName(path(typed));
    const QVector<void (AnalystWidget::*)()> saves = {&AnalystWidget::slot_save_data, &AnalystWidget::slot_save_graphs,
                                                      &AnalystWidget::slot_save_used_graphs,
                                                      &AnalystWidget::slot_save_graphs_g6};
    (s.widget.*saves.at(dialog))();
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    // Comparing the whole listing shows both that the expected name was written and that the name
    // as typed was not left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList(written));
}

void TestAnalystFiles::failuresWarn_data()
{
    QTest::addColumn<QString>("target");
    // Whether the row also holds for root; permission bits do not stop root from writing, so the
    // test skips that row then.
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("background");
    for (bool background : {false, true}) {
        const char *how = background ? ", long save" : "";
        QTest::newRow(qPrintable(QString("missing folder%1").arg(how)))
            << "missing/dir/file.txt" << true << "the folder does not exist" << background;
        // "plain" is made as a file by the test. A path through it has no folder to write into,
        // and the message is the same as for a missing one.
        QTest::newRow(qPrintable(QString("a file in the folder's place%1").arg(how)))
            << "plain/file.txt" << true << "the folder does not exist" << background;
        QTest::newRow(qPrintable(QString("folder without write permission%1").arg(how)))
            << "locked/file.txt" << false << "permission denied" << background;
    }
}

// Each box keeps its title and first sentence and names the file and why,
// whether the save was written at once or on its own thread.
void TestAnalystFiles::failuresWarn()
{
    QFETCH(QString, target);
    QFETCH(bool, asRoot);
    QFETCH(QString, why);
    QFETCH(bool, background);
    if (!asRoot && ::geteuid() == 0)
        QSKIP("root writes every file");
    QVERIFY(AnalysisKit::writeFile(path("plain"), "x"));
    QVERIFY(QDir(dir->path()).mkdir("locked"));
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // made in it.
    QVERIFY(QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    AnalysisKit::Stack s({"ORDER"}, false);
    s.widget.addGraph("2 1");
    QVERIFY(s.settle());
    // With a limit of 0 the single graph is already a long save; with the normal limit it is
    // written during the call.
    AnalystWidget::setInlineSaveLimit(background ? 0 : AnalystWidget::INLINE_SAVE_ROWS);
    DialogRecorder dialogs;
    for (int i = 0; i < saveSlots.size(); ++i) {
        dialogs.queueFileName(path(target));
        (s.widget.*saveSlots.at(i))();
        // A save written at once has ended before this line and passes immediately. A long one
        // reports its failure only when the event loop runs, which this wait does.
        QTRY_VERIFY_WITH_TIMEOUT(!s.widget.saving(), HangLimit::ms);
        const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
        // The recorder is shared by the four saves, so the boxes add up: one more after each slot.
        QCOMPARE(warnings.size(), i + 1);
        const QString sentence = "\nUnable to write " + QDir::toNativeSeparators(path(target)) + ": " + why + ".";
        // Index 0 is the save of results, which has a title and a first sentence of its own; the
        // other three share theirs.
        QCOMPARE(warnings.at(i).title, QString(i == 0 ? "Warning" : "Save failed"));
        QCOMPARE(warnings.at(i).text, QString(i == 0 ? "Failed to save data." : "Failed to save graphs") + sentence);
    }
    QVERIFY(QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // No save may leave a partial or temporary file. The empty folder "locked" does not show up in
    // this listing.
    QCOMPARE(FileKit::tree(dir->path()), QStringList("plain"));
}

void TestAnalystFiles::memoryRunsOutWhileSaving_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("background");
    for (bool background : {false, true})
        for (int i = 0; i < saveSlots.size(); ++i)
            QTest::newRow(qPrintable(saveSlotNames.at(i) + (background ? ", long save" : ""))) << i << background;
}

// Memory that runs out while a file is written, at once or on the save's
// own thread, fails the save as a full disk does: the old file keeps its
// bytes, no temporary file stays, and the box says why. The run goes on.
void TestAnalystFiles::memoryRunsOutWhileSaving()
{
    QFETCH(int, slot);
    QFETCH(bool, background);
    const QByteArray old("the file as it was\n");
    QVERIFY(AnalysisKit::writeFile(path("out.txt"), old));
    AnalysisKit::Stack s({"ORDER"}, false);
    s.add({"3 101", "3 100", "2 1"});
    AnalystWidget::setInlineSaveLimit(background ? 0 : AnalystWidget::INLINE_SAVE_ROWS);
    DialogRecorder dialogs;
    dialogs.queueFileName(path("out.txt"));
    // Armed as the last step before the slot and switched off as soon as the save has ended, so
    // that the failure falls into the save and not into the setup or the checks around it.
    AllocationFault::failAt(1);
    (s.widget.*saveSlots.at(slot))();
    QTRY_VERIFY_WITH_TIMEOUT(!s.widget.saving(), HangLimit::ms);
    AllocationFault::failAt(0);
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    // Only the end is compared, because the first sentence differs between results and graphs
    // while the reason must be the same for the four slots.
    QVERIFY2(warnings.first().text.endsWith("\nUnable to write " + QDir::toNativeSeparators(path("out.txt"))
                                            + ": not enough memory to write it."),
             qPrintable(warnings.first().text));
    QCOMPARE(AnalysisKit::readFile(path("out.txt")), old);
    QCOMPARE(FileKit::tree(dir->path()), QStringList("out.txt"));
}

void TestAnalystFiles::longSaveWritesRowsOfItsStart_data()
{
    QTest::addColumn<int>("slot");
    // True gives a table with a row per vertex and adds the DEGREES* filter; false a row per graph
    // with ORDER alone.
    QTest::addColumn<bool>("vertex");
    QTest::addColumn<QByteArray>("bytes");
    // The first column is graph6. For "3 101" the order gives 63 + 3 = 66, "B"; the bits 101 are
    // filled up to 101000, which is 40, and 40 + 63 = 103 is "g". "3 100" gives 32 + 63 = 95, "_".
    QTest::newRow("Save data (G)") << 0 << false << QByteArray("Graph\tORDER\nBg\t3\nB_\t3\nA_\t2\n");
    // The three graphs have 3, 3 and 2 vertices, so 8 rows. In "3 101" the edges are 0-1 and 1-2,
    // hence the degrees 1, 2, 1; in "3 100" the last vertex has degree 0.
    QTest::newRow("Save data (V)") << 0 << true
                                   << QByteArray("Graph\tORDER\tDEGREES\nBg\t3\t1\nBg\t3\t2\nBg\t3\t1\n"
                                                 "B_\t3\t1\nB_\t3\t1\nB_\t3\t0\nA_\t2\t1\nA_\t2\t1\n");
    QTest::newRow("Save all graphs") << 1 << false << QByteArray("3 101\n3 100\n2 1\n");
    // The same bytes as for all graphs, since the test turns the filter mode off and "3 100" keeps
    // its row.
    QTest::newRow("Save graphs (G)") << 2 << false << QByteArray("3 101\n3 100\n2 1\n");
    QTest::newRow("Export all (g6)") << 3 << false << QByteArray("Bg\nB_\nA_\n");
}

// A long save writes the rows or graphs the table had when its name was
// chosen: a deletion, a clear and a new rebuild meanwhile change the table,
// not the file, and crash nothing. Its progress window shows meanwhile.
void TestAnalystFiles::longSaveWritesRowsOfItsStart()
{
    QFETCH(int, slot);
    QFETCH(bool, vertex);
    QFETCH(QByteArray, bytes);
    AnalysisKit::Stack s(vertex ? QStringList{"ORDER", "DEGREES*"} : QStringList{"ORDER"}, vertex);
    s.widget.slot_set_filter_mode(false);
    s.add({"3 101", "3 100", "2 1"});
    SaveGate gate;
    DialogRecorder dialogs;
    QVERIFY(gate.startHeld(s, slot, dialogs, path("out.txt")));
    QCOMPARE(s.widget.saving()->window()->name(), QString("Saving out.txt..."));
    // From here to the release the save is blocked in the hook with its file open but its rows not
    // yet written. That is what makes the changes below fall in the middle of the save each time,
    // whatever the machine's speed.
    QVERIFY(s.widget.deleteGraph(0));
    s.widget.slot_clear_only();
    s.add({"4 111111"});
    // One permit is enough, as one save is waiting. The wait below must come after it, or the save
    // would stay blocked until the timeout.
    gate.go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!s.widget.saving(), HangLimit::ms);
    QCOMPARE(AnalysisKit::readFile(path("out.txt")), bytes);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    QCOMPARE(FileKit::tree(dir->path()), QStringList("out.txt"));
}

void TestAnalystFiles::longSaveCancelled_data()
{
    QTest::addColumn<int>("slot");
    for (int i = 0; i < saveSlots.size(); ++i)
        QTest::newRow(qPrintable(saveSlotNames.at(i))) << i;
}

// Cancel in the progress window drops the new copy: the old file keeps its
// bytes, no temporary file stays and no box is shown.
void TestAnalystFiles::longSaveCancelled()
{
    QFETCH(int, slot);
    const QByteArray old("the file as it was\n");
    QVERIFY(AnalysisKit::writeFile(path("out.txt"), old));
    AnalysisKit::Stack s({"ORDER"}, false);
    s.add({"3 101", "3 100", "2 1"});
    SaveGate gate;
    DialogRecorder dialogs;
    QVERIFY(gate.startHeld(s, slot, dialogs, path("out.txt")));
    // Clicked while the save is still held, so the cancel is in place before the first row can be
    // written. Releasing the gate first would leave it to chance whether the small file was
    // finished by then.
    QTest::mouseClick(s.widget.saving()->window()->cancelButton(), Qt::LeftButton);
    gate.go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!s.widget.saving(), HangLimit::ms);
    // The chosen file already existed, so unchanged bytes show that the new copy had not taken its
    // place.
    QCOMPARE(AnalysisKit::readFile(path("out.txt")), old);
    QCOMPARE(FileKit::tree(dir->path()), QStringList("out.txt"));
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
}

// The vertex table repeats the graph6 string on each vertex row.
void TestAnalystFiles::resultsFile()
{
    AnalysisKit::Stack s({"ORDER", "DEGREES*"}, true);
    s.widget.addGraph("3 101");
    QVERIFY(s.settle());
    DialogRecorder dialogs;
    dialogs.queueFileName(path("r.txt"));
    s.widget.slot_save_data();
    QCOMPARE(dialogs.of(DialogSeam::SaveFile).first().filter, QString("*.txt"));
    QCOMPARE(AnalysisKit::readFile(path("r.txt")), QByteArray("Graph\tORDER\tDEGREES\nBg\t3\t1\nBg\t3\t2\nBg\t3\t1\n"));
}

namespace {
// The first four values index the list of saves in namesOutsideLatin1(). That list has the used
// graphs before all graphs, the reverse of saveSlots, so the two numberings must not be mixed.
enum ExplorerFile { SaveData, SaveUsedGraphs, SaveAllGraphs, ExportG6, LoadQvn, LoadG6 };
}

void TestAnalystFiles::namesOutsideLatin1_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");      // the chosen file after the save, or before the load
    QTest::addColumn<QByteArray>("decoyBytes"); // a list the loader would take as well
    QTest::addColumn<QStringList>("loaded");
    // For the saving rows, where the list of loaded graphs is not looked at.
    const QStringList none;
    for (const char *folder : {"Документы", "plain"}) {
        const QString f = QString::fromUtf8(folder);
        const QString where = f == QLatin1String("plain") ? " in ASCII folder" : " in Cyrillic folder";
        // Starts a row and hands back its QTestData for the values to be streamed into. The folder
        // is part of the name, which keeps the names of the two passes apart.
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(name + where)); };
        // Two rows for the three graphs the test adds: the filter is on here, and "3 100" has the
        // same order as "3 101".
        row("save data") << int(SaveData) << f << QString::fromUtf8("данные.txt")
                         << QByteArray("Graph\tORDER\nBg\t3\nA_\t2\n") << QByteArray("Graph\n") << none;
        row("save graphs") << int(SaveUsedGraphs) << f << QString::fromUtf8("użyte.dqvn3") << QByteArray("3 101\n2 1\n")
                           << QByteArray("2 1\n") << none;
        row("save all graphs") << int(SaveAllGraphs) << f << QString::fromUtf8("графы.dqvn3")
                               << QByteArray("3 101\n3 100\n2 1\n") << QByteArray("2 1\n") << none;
        row("export all g6") << int(ExportG6) << f << QString::fromUtf8("łódź.g6") << QByteArray("Bg\nB_\nA_\n")
                             << QByteArray("A_\n") << none;
        // Both graphs have order 3, so one of them gets no row; the test compares the widget's
        // list of graphs, which holds both.
        row("load qvn") << int(LoadQvn) << f << QString::fromUtf8("графы.dqvn3") << QByteArray("3 111\n3 101\n")
                        << QByteArray("2 1\n") << QStringList({"3 111", "3 101"});
        row("load g6") << int(LoadG6) << f << QString::fromUtf8("łódź.g6") << QByteArray("Bw\nBg\n")
                       << QByteArray("A_\n") << QStringList({"3 111", "3 101"});
    }
}

// Every Explorer file is the one chosen, in any folder and under any name: no
// box, and the file whose name is the chosen one's Latin-1 form ("?" for each
// letter outside it) is neither replaced nor read.
void TestAnalystFiles::namesOutsideLatin1()
{
    QFETCH(int, action);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, decoyBytes);
    QFETCH(QStringList, loaded);
    QVERIFY(QDir(dir->path()).mkdir(folder));
    const QDir where(path(folder));
    const QString chosen = where.filePath(file);
    // A name that does not survive the trip to the file system's encoding and back cannot be
    // created here, which says nothing about the slots, so the row is skipped.
    if (QFile::decodeName(QFile::encodeName(chosen)) != chosen)
        QSKIP("this locale cannot name such files");
    // For "łódź.g6" this gives "?ód?.g6", since ó belongs to Latin-1 and the other two letters do
    // not.
    const QString lossy = QString::fromLatin1(file.toLatin1());
    // Guards the data: a name wholly inside Latin-1 would make the decoy and the chosen file one
    // and the same, and the test would prove nothing.
    QVERIFY(lossy != file);
    QVERIFY(AnalysisKit::writeFile(where.filePath(lossy), decoyBytes));
    const bool load = action == LoadQvn || action == LoadG6;
    if (load)
        QVERIFY(AnalysisKit::writeFile(chosen, bytes));

    AnalysisKit::Stack s({"ORDER"}, false);
    s.widget.setWD(where.path());
    DialogRecorder dialogs;
    dialogs.queueFileName(chosen);
    switch (action) {
    case SaveData:
    case SaveUsedGraphs:
    case SaveAllGraphs:
    case ExportG6: {
        s.add({"3 101", "3 100", "2 1"});
        // In the order of ExplorerFile, not of saveSlots.
        const QVector<void (AnalystWidget::*)()> saves = {
            &AnalystWidget::slot_save_data, &AnalystWidget::slot_save_used_graphs, &AnalystWidget::slot_save_graphs,
            &AnalystWidget::slot_save_graphs_g6};
        (s.widget.*saves.at(action))();
        break;
    }
    default:
        if (action == LoadG6)
            s.widget.slot_set_type_g6();
        else
            s.widget.slot_set_type_qvn();
        captureStderr([&] {
            s.widget.slot_load_data();
            QVERIFY(AnalysisKit::finishLoad(s.loader));
        });
        QVERIFY(s.settle());
        break;
    }
    int boxes = 0;
    // The open and save dialogs are expected; any other kind of request counts as a box.
    for (const DialogSeam::Request &r : qAsConst(dialogs.requests))
        boxes += r.kind != DialogSeam::OpenFile && r.kind != DialogSeam::SaveFile;
    QCOMPARE(boxes, 0);
    if (load) {
        QCOMPARE(s.loader.getFilename(), chosen);
        QCOMPARE(s.widget.getGraphs(), loaded);
    }
    // For a load the same comparison shows that the list read was left as it was.
    QCOMPARE(AnalysisKit::readFile(chosen), bytes);
    QCOMPARE(AnalysisKit::readFile(where.filePath(lossy)), decoyBytes);
    QStringList listing = where.entryList(QDir::Files);
    QStringList expected = {lossy, file};
    listing.sort();
    expected.sort();
    // Exactly the decoy and the chosen file: a third entry would be a file written under some
    // other spelling or a temporary one left over. Both lists are sorted the same way, so the
    // order of the listing does not matter.
    QCOMPARE(listing, expected);
}

void TestAnalystFiles::largePrintAsks_data()
{
    QTest::addColumn<int>("graphs");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printDialog");
    // The limit itself is still allowed without a question; the next row has one graph more and is
    // asked about. The queued No would stop the print if the question came up here by mistake.
    QTest::newRow("at the limit") << AnalystWidget::LARGE_PRINT << int(QMessageBox::No) << false << true;
    QTest::newRow("above, declined") << AnalystWidget::LARGE_PRINT + 1 << int(QMessageBox::No) << true << false;
    QTest::newRow("above, agreed") << AnalystWidget::LARGE_PRINT + 1 << int(QMessageBox::Yes) << true << true;
}

// Before a print of more than a few thousand graphs a question gives its pages
// and size; declined, nothing is printed and no file is made.
void TestAnalystFiles::largePrintAsks()
{
    QFETCH(int, graphs);
    QFETCH(int, reply);
    QFETCH(bool, asked);
    QFETCH(bool, printDialog);
    AnalysisKit::Stack s({"ORDER"}, false);
    // Handed over as a search hands its graphs over: one rebuild.
    s.loader.clear();
    // The orders 2 and 3 alternate, so the table gets few rows, while the count that matters for
    // the print is that of the whole list.
    for (int i = 0; i < graphs; ++i)
        s.loader.addGraph(i % 2 ? "3 101" : "2 1");
    s.widget.slot_data_loaded();
    QVERIFY(AnalysisKit::finishBuilds({&s.widget}));
    QCOMPARE(s.widget.getGraphs().size(), graphs);
    DialogRecorder dialogs;
    // Queued in every row, also where no question is expected; the number of questions is checked
    // afterwards.
    dialogs.queueButton(QMessageBox::StandardButton(reply));
    // An accepted print dialog is answered with a cancel: the print itself is
    // another test's.
    dialogs.queueFileName(QString());
    s.widget.slot_save_graphs_pdf();
    const QList<DialogSeam::Request> questions = dialogs.of(DialogSeam::Question);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked) {
        // The numbers in the question follow the locale, so the expected text must be built with
        // the same grouping of digits. A page holds 24 graphs and a started page counts in full:
        // 24 graphs give 47 / 24 = 1, 25 give 48 / 24 = 2.
        const QLocale locale;
        const QString start = locale.toString(graphs) + QStringLiteral(" graphs fill ")
                              + locale.toString((graphs + 23) / 24) + QStringLiteral(" pages, about ");
        QVERIFY2(questions.first().text.startsWith(start), qPrintable(questions.first().text));
    }
    QCOMPARE(dialogs.of(DialogSeam::Print).size(), printDialog ? 1 : 0);
    // Neither a declined question nor a cancelled print dialog may leave a print going.
    QVERIFY(!s.widget.printRun());
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
}

void TestAnalystFiles::listPrintLogged_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("line"); // %1 the file
    QTest::newRow("printed") << false << "30 graphs printed to %1, 2 pages.";
    // Has no place for the file name, so arg() in the test returns it unchanged.
    QTest::newRow("cancelled") << true << "Print of 30 graphs cancelled after 0 of 2 pages: nothing was written.";
}

// A list print says in the log where its pages went, or, cancelled, that
// nothing was written.
void TestAnalystFiles::listPrintLogged()
{
    QFETCH(bool, cancel);
    QFETCH(QString, line);
    AnalysisKit::Stack s({"ORDER"}, false);
    QStringList graphs;
    // Thirty graphs make 24 on the first page and 6 on the second. They have only two different
    // orders, yet all 30 are printed: the filter that thins the table does not thin the print.
    for (int i = 0; i < 30; ++i)
        graphs << (i % 2 ? "3 101" : "4 101011");
    s.add(graphs);
    QSignalSpy console(&s.widget, &AnalystWidget::signal_console);
    DialogRecorder dialogs;
    const QString file = path("graphs.pdf");
    dialogs.queueFileName(file);
    s.widget.slot_save_graphs_pdf();
    // The slot returns with the print still under way; its pages are drawn later from the event
    // loop.
    QVERIFY(s.widget.printRun());
    // Comes before the event loop has run again, so no page has been drawn, which is why the
    // expected line says 0 of 2.
    if (cancel)
        s.widget.printRun()->cancel();
    QTRY_VERIFY_WITH_TIMEOUT(!s.widget.printRun(), HangLimit::ms);
    QVERIFY(!console.isEmpty());
    QCOMPARE(console.last().at(0).toString(), line.arg(QDir::toNativeSeparators(file)));
    QCOMPARE(console.last().at(2).toInt(), 0);
    // A cancelled print must not leave even an empty or partial PDF behind.
    QCOMPARE(QFile::exists(file), !cancel);
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
}

using PrintSettings = std::function<void(QPrinter &)>;

void TestAnalystFiles::listPrintSettings_data()
{
    // A test column needs a type known to the meta-type system, hence the Q_DECLARE_METATYPE near
    // the top for this std::function.
    QTest::addColumn<PrintSettings>("settings");
    QTest::addColumn<QVector<int> >("pages"); // of the whole print, in the order printed; none: refused
    QTest::addColumn<QString>("line");        // the log line (%1 the file) or the box (%1 the file)
    // The whole print has 60 graphs on pages of 24, 24 and 12, so pages 2 and 3 hold 24 + 12 = 36
    // of them. The counts in the other rows come about the same way.
    QTest::newRow("pages 2 to 3") << PrintSettings([](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 3);
    }) << QVector<int>{2, 3} << "36 of 60 graphs printed to %1, 2 pages (pages 2 to 3).";
    QTest::newRow("page 3") << PrintSettings([](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(3, 3);
    }) << QVector<int>{3} << "12 of 60 graphs printed to %1, 1 page (page 3).";
    // Copies count in the pages but not in the graphs: 2 times 3 pages, still 60 graphs. Collated
    // copies repeat the whole sequence.
    QTest::newRow("2 copies") << PrintSettings([](QPrinter &p) { p.setCopyCount(2); }) << QVector<int>{1, 2, 3, 1, 2, 3}
                              << "60 graphs printed to %1, 6 pages (2 copies).";
    // Uncollated, each page is repeated before the next one, and the reversed order applies to the
    // pages: 3, 3, 2, 2, 1, 1.
    QTest::newRow("2 copies uncollated, last page first") << PrintSettings([](QPrinter &p) {
        p.setCopyCount(2);
        p.setCollateCopies(false);
        p.setPageOrder(QPrinter::LastPageFirst);
    }) << QVector<int>{3, 3, 2, 2, 1, 1} << "60 graphs printed to %1, 6 pages (2 copies uncollated, last page first).";
    QTest::newRow("pages 1 to 2, last page first") << PrintSettings([](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(1, 2);
        p.setPageOrder(QPrinter::LastPageFirst);
    }) << QVector<int>{2, 1} << "48 of 60 graphs printed to %1, 2 pages (pages 1 to 2, last page first).";
    // An empty list of pages marks a refusal; the text is then that of the warning box and not of
    // the log line.
    QTest::newRow("pages past the last") << PrintSettings([](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(4, 5);
    }) << QVector<int>() << "Unable to write %1: the print has 3 pages, none of them from page 4 to 5.";
    QTest::newRow("grayscale") << PrintSettings([](QPrinter &p) { p.setColorMode(QPrinter::GrayScale); }) << QVector<int>()
                               << "Unable to write %1: a PDF file is written in colour only; choose Color in the print "
                                  "dialog's options.";
}

// A list print does what the print dialog asked, page range, copies and page
// order, and its log line says so; what it cannot do is refused with a box
// before any file is made. Each page of the whole print holds graphs of its
// own order, which its vertex discs tell.
void TestAnalystFiles::listPrintSettings()
{
    QFETCH(PrintSettings, settings);
    QFETCH(QVector<int>, pages);
    QFETCH(QString, line);
    AnalysisKit::Stack s({"ORDER"}, false);
    QStringList graphs;
    const QStringList complete = {"3 111", "4 111111", "5 1111111111"};
    // Graphs 0 to 23 are the complete graph of order 3, 24 to 47 that of order 4, and 48 to 59
    // that of order 5, so a change of graph falls exactly on a change of page.
    for (int i = 0; i < 60; ++i)
        graphs << complete.at(i / 24);
    s.add(graphs);
    QCOMPARE(s.widget.getGraphs().size(), 60);
    QSignalSpy console(&s.widget, &AnalystWidget::signal_console);
    DialogRecorder dialogs;
    const QString file = path("graphs.pdf");
    // The recorder answers the print dialog with this file and applies the row's settings to the
    // printer, as a user would in the dialog.
    dialogs.queuePrint(file, settings);
    s.widget.slot_save_graphs_pdf();
    QTRY_VERIFY_WITH_TIMEOUT(!s.widget.printRun(), HangLimit::ms);
    const QString name = QDir::toNativeSeparators(file);
    // A refusal makes no log line and no file, so there is no PDF to read and the test ends here.
    if (pages.isEmpty()) {
        QVERIFY(console.isEmpty());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
        const QList<DialogSeam::Request> boxes = dialogs.of(DialogSeam::Warning);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, line.arg(name));
        return;
    }
    QVERIFY(dialogs.of(DialogSeam::Warning).isEmpty());
    // One line for the whole print, however many pages or copies it has.
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.last().at(0).toString(), line.arg(name));
    bool ok = false;
    const QVector<PdfPage> printed = PdfPage::readAll(FileKit::read(file), &ok);
    QVERIFY(ok);
    QVector<int> discs;
    for (const PdfPage &page : printed) {
        int n = 0;
        // Vertices are drawn as discs, whose outline is curved, and the edges of these graphs are
        // straight, so the curved marks on a page count its vertices.
        for (const PdfPage::Mark &m : page.marks)
            n += m.curved;
        discs.append(n);
    }
    QVector<int> expected;
    // Page 1 has 24 * 3 = 72 discs, page 2 has 24 * 4 = 96 and page 3 has 12 * 5 = 60. The three
    // numbers differ, so the list of counts gives both which pages were printed and in what order.
    for (int p : pages)
        expected.append(p < 3 ? 24 * (p + 2) : 12 * 5);
    QCOMPARE(discs, expected);
}

void TestAnalystFiles::writtenWithoutThreads_data()
{
    QTest::addColumn<int>("slot"); // of saveSlots; -1 prints to a PDF file
    for (int i = 0; i < saveSlots.size(); ++i)
        QTest::newRow(qPrintable(saveSlotNames.at(i))) << i;
    QTest::newRow("Save all (pdf)") << -1;
}

// A long save, whose own thread cannot be made, is written all the same,
// byte for byte as on its thread; so is a print, which needs no thread.
void TestAnalystFiles::writtenWithoutThreads()
{
    QFETCH(int, slot);
    const SaveSlot call = slot < 0 ? &AnalystWidget::slot_save_graphs_pdf : saveSlots.at(slot);
    const QString kind = slot < 0 ? ".pdf" : ".out";
    AnalysisKit::Stack s({"ORDER"}, false);
    s.add({"3 101", "3 100", "2 1"});
    // Makes the three graphs a long save, so that the first call really uses a thread and gives
    // the file to compare with.
    AnalystWidget::setInlineSaveLimit(0);
    DialogRecorder dialogs;
    // Covers both kinds of work, so one wait serves the saves and the print.
    auto ended = [&s] { return !s.widget.saving() && !s.widget.printRun(); };
    dialogs.queueFileName(path("threads" + kind));
    (s.widget.*call)();
    QTRY_VERIFY_WITH_TIMEOUT(ended(), HangLimit::ms);
    {
        // Threads are refused only within this block. The wait has to be inside it, or a save
        // could still get its thread after the refusal has ended.
        ThreadRefusal refusal;
        dialogs.queueFileName(path("none" + kind));
        captureStderr([&] {
            (s.widget.*call)();
            QTRY_VERIFY_WITH_TIMEOUT(ended(), HangLimit::ms);
        });
    }
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    const QByteArray written = AnalysisKit::readFile(path("none" + kind));
    // The saved files must agree byte for byte. A PDF carries the time it was made, so two prints
    // need not be equal, and only its beginning and end are checked.
    if (slot >= 0)
        QCOMPARE(written, AnalysisKit::readFile(path("threads" + kind)));
    else
        QVERIFY(written.startsWith("%PDF") && written.trimmed().endsWith("%%EOF"));
    QCOMPARE(FileKit::tree(dir->path()), QStringList({"none" + kind, "threads" + kind}));
}

// A load whose thread cannot be made is refused with a box that says why;
// the tables and the loader's list stay as they were, and the next load runs.
void TestAnalystFiles::loadWithoutThreadRefused()
{
    const QString list = path("list.dqvn3");
    QVERIFY(AnalysisKit::writeFile(list, "3 101\n4 110110\n"));
    AnalysisKit::Session s({"ORDER"});
    s.search({"2 1", "3 011"});
    QVERIFY(s.settle());
    // Taken once the search has settled, so that a later difference can come only from the refused
    // load.
    const QStringList before = s.state();
    DialogRecorder dialogs;
    dialogs.queueFileName(list);
    {
        // Ends with the block, which lets the second load further down get its thread.
        ThreadRefusal refusal;
        captureStderr([&] { s.graphs.slot_load_data(); });
    }
    QVERIFY(!s.loader.isRunning());
    QVERIFY(s.window.isHidden());
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().title, QString("Opening"));
    QCOMPARE(warnings.first().text, "Cannot load " + QDir::toNativeSeparators(list)
                                        + ": a thread could not be made: not enough memory for its stack. The "
                                          "tables are as they were.");
    // Delivers whatever the refused load may have queued; without it a late change to the tables
    // would go unnoticed by the comparison.
    QCoreApplication::processEvents();
    QCOMPARE(s.state(), before);

    dialogs.queueFileName(list);
    captureStderr([&] {
        s.graphs.slot_load_data();
        QVERIFY(AnalysisKit::finishLoad(s.loader));
    });
    QVERIFY(s.settle());
    // Two graphs from the search and two from the list, which is added to them once the load can
    // run.
    QCOMPARE(s.graphs.getGraphs().size(), 4);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
}

// Makes the application object that the widgets need before any test runs. The moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestAnalystFiles)
#include "tst_analystfiles.moc"
