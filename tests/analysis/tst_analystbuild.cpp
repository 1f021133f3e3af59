// Rebuilds on worker threads while the researcher goes on: graphs added, the
// problem changed, Update, a deletion, a clear or a second load while a
// rebuild runs end in the tables that rebuilds done at once give; Cancel in
// the progress window keeps the tables as they were, keeps the search's
// graphs for "Add graphs", and says so.
#include "analysis/analystwidget.h"
#include "analysis/memorybudget.h"
#include "analysis/tablebuild.h"
#include "analysis/tableprogress.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "generatorseed.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "hanglimit.h"
#include "randomgraphs.h"
#include "stderrcapture.h"
#include "threadrefusal.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <random>

using AnalysisKit::Session;

class TestAnalystBuild : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void whileRebuilding_data();
    void whileRebuilding();
    void cancelKeepsTables_data();
    void cancelKeepsTables();
    void cancelledUpdate_data();
    void cancelledUpdate();
    void rowsFollowChanges_data();
    void rowsFollowChanges();
    void refusedWithoutThreads_data();
    void refusedWithoutThreads();
    void retriedUntilThreadsComeBack_data();
    void retriedUntilThreadsComeBack();
    void oneTableRefused();
    void boxNamesABuildUnderWay();
    void costlyRebuildOffTheWindow_data();
    void costlyRebuildOffTheWindow();
    void cancelNeverLosesGraphs();

private:
    // Runs each step on the session, rebuilding at once or on threads.
    void run(Session &s, const QStringList &steps, bool threads);

    QTemporaryDir dir;
    QStringList listA;
    QStringList listB;
    QString fileA;
    QString fileB;
};

namespace {
bool writeList(const QString &path, const QStringList &graphs)
{
    return AnalysisKit::writeFile(path, graphs.join('\n').toLatin1() + '\n');
}

// MAX(ABS(EIGENVECTORS(L + A*A))) over connected graphs: a few graphs of
// order 32 cost as much as thousands of small ones.
const QString costly = QStringLiteral(
    "ADJACENCY\t\t0\t0\t0\t0\t40\t40\tNULL\tNULL\tNULL\tNULL<NEW>"
    "*\t\t0\t0\t0\t0\t160\t40\t0\t0\tNULL\tNULL<NEW>"
    "LAPLACIAN\t\t0\t0\t0\t0\t40\t120\tNULL\tNULL\tNULL\tNULL<NEW>"
    "+\t\t0\t0\t0\t0\t280\t40\t2\t1\tNULL\tNULL<NEW>"
    "EIGENVECTORS\t\t0\t0\t0\t0\t400\t40\t3\tNULL\tNULL\tNULL<NEW>"
    "ABS\t\t0\t0\t0\t0\t520\t40\t4\tNULL\tNULL\tNULL<NEW>"
    "MAX\t\t1\t0\t0\t0\t640\t40\t5\tNULL\tNULL\tNULL<NEW>"
    "CONNECTED\t\t0\t0\t0\t0\t40\t200\tNULL\tNULL\tNULL\tNULL<NEW>"
    "Z\t\t0\t0\t0\t0\t760\t40\t6\tNULL\tNULL\tNULL\tmax<NEW>"
    "DESC\tLargest entry of the eigenvectors of L + A*A\t");

void addReported(Problem *p, const QString &keyword)
{
    Calculus *c = BuildCalculus::makeCalculus(keyword, false);
    c->setInReport(true);
    p->addInvariantItem(c);
}
} // namespace

void TestAnalystBuild::initTestCase()
{
    QVERIFY(dir.isValid());
    listA = RandomGraphs::mixedOrders(320, 5);
    listB = RandomGraphs::mixedOrders(240, 50);
    fileA = dir.filePath("a.dqvn3");
    fileB = dir.filePath("b.dqvn3");
    QVERIFY(writeList(fileA, listA));
    QVERIFY(writeList(fileB, listB));
}

void TestAnalystBuild::cleanup()
{
    AnalystWidget::setBuildAtOnce(false);
    TableProgress::setShowAfter(TableProgress::SHOW_AFTER_MS);
    MemoryBudget::setCap(-1);
}

void TestAnalystBuild::run(Session &s, const QStringList &steps, bool threads)
{
    AnalystWidget::setBuildAtOnce(!threads);
    const QList<AnalystWidget *> both = {&s.graphs, &s.vertices};
    for (const QString &step : steps) {
        if (step == "search A" || step == "search B") {
            s.search(step.endsWith('A') ? listA : listB);
        } else if (step == "load A" || step == "load B") {
            QVERIFY(s.load(step.endsWith('A') ? fileA : fileB));
        } else if (step == "settle") {
            QVERIFY(s.settle());
        } else if (step == "wiener") {
            addReported(s.problem.get(), "WIENER");
        } else {
            for (AnalystWidget *w : both) {
                if (step == "one graph")
                    w->addGraph("5 1111111111");
                else if (step == "update")
                    w->slot_update_table();
                else if (step == "delete")
                    QVERIFY(w->deleteGraph(0));
                else if (step == "replace")
                    QVERIFY(w->replaceGraph("2 1", 1));
                else if (step == "clear")
                    w->slot_clear_only();
                else if (step == "filter off")
                    w->slot_set_filter_mode(false);
                else
                    QFAIL(qPrintable("unknown step " + step));
            }
        }
    }
}

void TestAnalystBuild::whileRebuilding_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a graph added") << QStringList({"search A", "one graph"});
    QTest::newRow("the problem changed, more graphs") << QStringList({"search A", "wiener", "search B"});
    QTest::newRow("the filter mode changed, more graphs") << QStringList({"search A", "filter off", "search B"});
    QTest::newRow("Update") << QStringList({"search A", "update"});
    QTest::newRow("a deletion") << QStringList({"search A", "settle", "search B", "delete"});
    QTest::newRow("a replacement") << QStringList({"search A", "settle", "search B", "replace"});
    QTest::newRow("a clear") << QStringList({"search A", "clear"});
    QTest::newRow("a second load") << QStringList({"load A", "load B"});
    QTest::newRow("the search's graphs after a load") << QStringList({"load A", "search B"});
    QTest::newRow("a load after the search's graphs") << QStringList({"search B", "load A"});
}

void TestAnalystBuild::whileRebuilding()
{
    QFETCH(QStringList, steps);
    Session once({"ORDER", "SIZE", "ENERGY"});
    Session threads({"ORDER", "SIZE", "ENERGY"});
    run(once, steps, false);
    run(threads, steps.mid(0, 1), true);
    QVERIFY(threads.graphs.isBuilding() && threads.vertices.isBuilding());
    run(threads, steps.mid(1), true);
    QVERIFY(threads.settle());
    QCOMPARE(threads.state(), once.state());
}

void TestAnalystBuild::cancelKeepsTables_data()
{
    // What runs or waits when Cancel comes, what the tables hold after it
    // beyond the graphs they had, what waits for "Add graphs", and the graph
    // table's log line (%1: the graphs it had; %2: those of load A; %3:
    // those of search A).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<QString>("told");
    const QString search = "the %3 graphs of the search wait for Add graphs on the Optimization page, and a Run "
                           "starts from them too";
    const QString load = "the %2 graphs of the load were not added (their file still holds them)";
    const QString asBefore = ". It shows its %1 graphs as before.";
    QTest::newRow("the search's graphs") << QStringList({"search A"}) << QStringList() << QStringList({"search A"})
                                         << "Graph table: rebuild cancelled; " + search + asBefore;
    QTest::newRow("a load") << QStringList({"load A"}) << QStringList() << QStringList()
                            << "Graph table: load cancelled; " + load + asBefore;
    QTest::newRow("a load and the search's graphs")
        << QStringList({"load A", "search A"}) << QStringList() << QStringList({"search A"})
        << "Graph table: rebuild cancelled; " + load + "; " + search + asBefore;
    QTest::newRow("a graph added meanwhile stays")
        << QStringList({"search A", "one graph"}) << QStringList({"one graph"}) << QStringList({"search A"})
        << "Graph table: rebuild cancelled; " + search + "; the 1 graphs added one by one are added next" + asBefore;
    QTest::newRow("Update") << QStringList({"update"}) << QStringList() << QStringList()
                            << "Graph table: Update cancelled. It shows its %1 graphs as before.";
}

void TestAnalystBuild::cancelKeepsTables()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, waiting);
    QFETCH(QString, told);
    const QStringList base = {"search B", "settle"};
    Session s({"ORDER", "SIZE", "ENERGY"});
    run(s, base, true);
    QVERIFY(s.window.isHidden());
    const QStringList before = s.state();
    // Shown at once, for these quick rebuilds.
    TableProgress::setShowAfter(0);
    QSignalSpy console(&s.graphs, &AnalystWidget::signal_console);
    run(s, steps, true);
    const int loaded = s.loader.getBatch().size();
    QVERIFY(s.graphs.isBuilding() && s.vertices.isBuilding());
    QVERIFY(s.window.isVisible());
    QCOMPARE(s.window.name(), QString("Building the tables..."));
    QCOMPARE(s.window.bar(0)->maximum(), 1000);
    // A graph that waits is then added at once.
    AnalystWidget::setBuildAtOnce(true);
    s.window.cancelButton()->click();
    QVERIFY(s.window.isHidden());
    QCOMPARE(s.window.name(), QString("Loading graphs..."));
    QVERIFY(s.settle());
    QStringList lines;
    for (const QList<QVariant> &line : qAsConst(console))
        if (line.first().toString().startsWith("Graph table:"))
            lines << line.first().toString();
    told.replace("%1", QString::number(listB.size())).replace("%2", QString::number(loaded));
    QCOMPARE(lines, QStringList(told.replace("%3", QString::number(listA.size()))));

    Session ref({"ORDER", "SIZE", "ENERGY"});
    run(ref, base, false);
    QCOMPARE(ref.state(), before);
    run(ref, kept, false);
    // The tables as they were; the search's graphs wait in both stacks, and
    // the list a search starts from holds them after the stored ones.
    QCOMPARE(s.state().mid(0, 4), ref.state().mid(0, 4));
    QStringList list = s.graphs.getGraphs();
    for (AnalystWidget *w : {&s.graphs, &s.vertices})
        QCOMPARE(w->heldGraphs(), waiting.isEmpty() ? 0 : listA.size());
    if (!waiting.isEmpty())
        list += listA;
    QCOMPARE(QStringList(s.loader.getGraphs().toList()), list);
    // "Add graphs" brings them; the session goes on.
    s.graphs.slot_data_loaded();
    s.vertices.slot_data_loaded();
    QVERIFY(s.settle());
    run(ref, waiting, false);
    QCOMPARE(s.state(), ref.state());
    run(s, {"load A", "settle"}, true);
    run(ref, {"load A"}, false);
    QCOMPARE(s.state(), ref.state());
}

void TestAnalystBuild::cancelledUpdate_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("noRoom");
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing changed") << "" << false << "It shows its %1 graphs as before.";
    QTest::newRow("the problem changed") << "wiener" << false
                                         << "It shows the rows of its %1 graphs computed before the problem, its "
                                            "columns or the filters changed; Update computes them again.";
    QTest::newRow("rows given up for want of memory")
        << "" << true << "It shows no rows: its %1 graphs are kept, and Update brings their rows back.";
}

// A cancelled Update says so, and what the table shows: the rows it had, of
// the problem as it was, or none when it gave them up to make room.
void TestAnalystBuild::cancelledUpdate()
{
    QFETCH(QString, change);
    QFETCH(bool, noRoom);
    QFETCH(QString, told);
    Session s({"ORDER", "SIZE", "ENERGY"});
    run(s, {"search B", "settle"}, true);
    const QStringList before = s.state();
    const int rows = s.graphs.getAnalyst()->nbRows();
    if (!change.isEmpty())
        run(s, {change}, true);
    QSignalSpy console(&s.graphs, &AnalystWidget::signal_console);
    if (noRoom)
        MemoryBudget::setCap(0);
    run(s, {"update"}, true);
    MemoryBudget::setCap(-1);
    QVERIFY(s.graphs.isBuilding() && s.vertices.isBuilding());
    s.window.cancelButton()->click();
    QVERIFY(s.settle());
    QStringList lines;
    for (const QList<QVariant> &line : qAsConst(console))
        lines << line.first().toString();
    QCOMPARE(lines.last(), "Graph table: Update cancelled. " + told.arg(listB.size()));
    QCOMPARE(s.graphs.getGraphs(), before.first().split('|'));
    QCOMPARE(s.graphs.getAnalyst()->nbRows(), noRoom ? 0 : rows);
    if (!noRoom)
        QCOMPARE(s.state(), before);
    // Update brings the table the rows the problem now gives.
    run(s, {"update", "settle"}, true);
    Session fresh({"ORDER", "SIZE", "ENERGY"});
    if (!change.isEmpty())
        run(fresh, {change}, false);
    run(fresh, {"search B"}, false);
    QCOMPARE(s.state().mid(0, 4), fresh.state().mid(0, 4));
}

void TestAnalystBuild::rowsFollowChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("edit");
    QTest::newRow("deletion, nothing changed") << "" << "delete";
    QTest::newRow("deletion after a change of the problem") << "wiener" << "delete";
    QTest::newRow("deletion after a change of the filter mode") << "filter off" << "delete";
    QTest::newRow("graph added after a change of the problem") << "wiener" << "one graph";
    QTest::newRow("graphs added, nothing changed") << "" << "search A";
    QTest::newRow("graphs added after a change of the problem") << "wiener" << "search A";
}

// Rows computed before stay only while what they were computed with stays:
// after any change the stored graphs are computed again, at once or on threads.
void TestAnalystBuild::rowsFollowChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, edit);
    for (bool threads : {false, true}) {
        Session s({"ORDER", "SIZE", "ENERGY"});
        run(s, {"search B", "settle"}, threads);
        if (!change.isEmpty())
            run(s, {change}, threads);
        run(s, {edit, "settle"}, threads);
        // The same stored graphs, all computed after the change.
        Session fresh({"ORDER", "SIZE", "ENERGY"});
        if (!change.isEmpty())
            run(fresh, {change}, false);
        QCOMPARE(s.vertices.getGraphs(), s.graphs.getGraphs());
        AnalystWidget::setBuildAtOnce(true);
        fresh.search(s.graphs.getGraphs());
        QCOMPARE(s.state(), fresh.state());
    }
}

void TestAnalystBuild::refusedWithoutThreads_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("noRoom");
    QTest::addColumn<QString>("outcome");
    // %1: the table; %2: the graphs the step brings, or those Update computes again.
    const QString why = "The %1 table could not be rebuilt: a thread could not be made: not enough memory for its "
                        "stack. ";
    const QString wait = why + "The %2 graphs being added are kept; they wait: press Add graphs when more threads can "
                               "be made.";
    const QString kept = why + "It keeps the rows it had; its %2 graphs are kept.";
    QTest::newRow("the search's graphs") << "search A" << false << wait;
    QTest::newRow("a load") << "load A" << false << wait;
    QTest::newRow("Update") << "update" << false << kept;
    // The rows given up to make room come back.
    QTest::newRow("Update, rows given up") << "update" << true << kept;
}

// A rebuild whose thread cannot be made, even when tried again, is refused;
// the box says so rather than blame memory; the tables stay as they were and
// the graphs being added wait in both stacks, which "Add graphs" rebuilds
// once threads can be made.
void TestAnalystBuild::refusedWithoutThreads()
{
    QFETCH(QString, step);
    QFETCH(bool, noRoom);
    QFETCH(QString, outcome);
    const QStringList base = {"search B", "settle"};
    Session s({"ORDER", "SIZE", "ENERGY"});
    run(s, base, true);
    const QStringList before = s.state();
    DialogRecorder dialogs;
    // Untouched, not emptied and filled again: a conjecture search over it goes on.
    QSignalSpy graphTable(s.graphs.getAnalyst(), &Analyst::signal_total_data);
    QSignalSpy vertexTable(s.vertices.getAnalyst(), &Analyst::signal_total_data);
    const bool adds = step != "update";
    int brought = adds ? listA.size() : listB.size();
    QStringList broughtGraphs = listA;
    {
        ThreadRefusal refusal(false);
        if (step == "load A") {
            captureStderr([&] { QVERIFY(s.loader.setFilename(fileA) && s.loader.startLoad() && s.loader.join(HangLimit::ms)); });
            // Graphs that violate the constraints are not kept.
            brought = s.loader.getBatch().size();
            broughtGraphs = QStringList(s.loader.getBatch().toList());
            QVERIFY(brought > 0 && brought < listA.size());
            refusal.engage();
            QCoreApplication::processEvents();
        } else {
            refusal.engage();
            if (noRoom)
                MemoryBudget::setCap(0);
            captureStderr([&] { run(s, {step}, true); });
        }
        QVERIFY(s.settle());
        MemoryBudget::setCap(-1);
    }
    QVERIFY(s.window.isHidden());
    // The tables are as they were; the list a search starts from holds the
    // graphs that wait as well.
    QCOMPARE(s.state().mid(0, 4), before.mid(0, 4));
    QCOMPARE(QStringList(s.loader.getGraphs().toList()), s.graphs.getGraphs() + (adds ? broughtGraphs : QStringList()));
    QCOMPARE(graphTable.count(), 0);
    QCOMPARE(vertexTable.count(), 0);
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 2);
    // Each box names its table.
    QVERIFY2(warnings.first().text.startsWith(outcome.arg("graph").arg(brought)), qPrintable(warnings.first().text));
    QVERIFY2(warnings.last().text.startsWith(outcome.arg("vertex").arg(brought)), qPrintable(warnings.last().text));
    const int stored = listB.size();
    for (AnalystWidget *w : {&s.graphs, &s.vertices})
        QCOMPARE(w->heldGraphs(), adds ? brought : 0);
    if (adds)
        QVERIFY2(warnings.last().text.endsWith(QString(" The graph table holds %1 graphs and %2 wait for it. The "
                                                       "vertex table holds %1 graphs and %2 wait for it.")
                                                   .arg(stored)
                                                   .arg(brought)),
                 qPrintable(warnings.last().text));

    if (adds) {
        // As "Add graphs" hands them over.
        s.graphs.slot_data_loaded();
        s.vertices.slot_data_loaded();
        QVERIFY(s.settle());
    } else {
        run(s, {step, "settle"}, true);
    }
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 2);
    Session ref({"ORDER", "SIZE", "ENERGY"});
    run(ref, base + QStringList(step), false);
    QCOMPARE(s.state(), ref.state());
    QCOMPARE(s.graphs.heldGraphs(), 0);
    QCOMPARE(s.vertices.heldGraphs(), 0);
}

void TestAnalystBuild::retriedUntilThreadsComeBack_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the search's graphs") << "search A";
    QTest::newRow("Update") << "update";
}

// Threads of a search that has just ended may still count against the limit:
// a rebuild refused its thread is tried again, and builds once one can be made.
void TestAnalystBuild::retriedUntilThreadsComeBack()
{
    QFETCH(QString, step);
    const QStringList base = {"search B", "settle"};
    Session s({"ORDER", "SIZE", "ENERGY"});
    run(s, base, true);
    DialogRecorder dialogs;
    {
        ThreadRefusal refusal;
        captureStderr([&] { run(s, {step}, true); });
        QVERIFY(s.graphs.isBuilding());
        QVERIFY(s.vertices.isBuilding());
    }
    QVERIFY(s.settle());
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    Session ref({"ORDER", "SIZE", "ENERGY"});
    run(ref, base + QStringList(step), false);
    QCOMPARE(s.state(), ref.state());
}

// The graph table took the search's graphs, the vertex table could not: the
// box says what each holds, and "Add graphs" brings them to the vertex table
// alone.
void TestAnalystBuild::oneTableRefused()
{
    const QStringList base = {"search B", "settle"};
    Session s({"ORDER", "SIZE", "ENERGY"});
    run(s, base, true);
    DialogRecorder dialogs;
    AnalystWidget::setBuildAtOnce(false);
    s.loader.clear();
    for (const QString &g : listA)
        s.loader.addGraph(g);
    s.graphs.slot_data_loaded();
    {
        ThreadRefusal refusal;
        captureStderr([&] {
            s.vertices.slot_data_loaded();
            QVERIFY(s.settle());
        });
    }
    const int all = listB.size() + listA.size();
    QCOMPARE(s.graphs.getGraphs().size(), all);
    QCOMPARE(s.vertices.getGraphs().size(), listB.size());
    QCOMPARE(s.graphs.heldGraphs(), 0);
    QCOMPARE(s.vertices.heldGraphs(), listA.size());
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().text.endsWith(QString(" The graph table holds %1 graphs. The vertex table holds %2 "
                                                    "graphs and %3 wait for it.")
                                                .arg(all)
                                                .arg(listB.size())
                                                .arg(listA.size())),
             qPrintable(warnings.first().text));

    s.graphs.slot_data_loaded();
    s.vertices.slot_data_loaded();
    QVERIFY(s.settle());
    Session ref({"ORDER", "SIZE", "ENERGY"});
    run(ref, base + QStringList("search A"), false);
    QCOMPARE(s.state(), ref.state());
}

// The search's graphs reach both stacks while no thread can be made: the
// graph stack gives up first, while the vertex stack will still try again,
// and its box says the vertex table is adding them, not that it holds none;
// the vertex stack's box then says they wait for the graph table too.
void TestAnalystBuild::boxNamesABuildUnderWay()
{
    Session s({"ORDER", "SIZE", "ENERGY"});
    AnalystWidget::setBuildAtOnce(false);
    QStringList boxes;
    QList<bool> vertexBuilding;
    DialogSeam::setHandler([&](const DialogSeam::Request &request) {
        boxes << request.text;
        vertexBuilding << s.vertices.isBuilding();
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });
    s.loader.clear();
    for (const QString &g : listA)
        s.loader.addGraph(g);
    {
        ThreadRefusal refusal;
        captureStderr([&] {
            s.graphs.slot_data_loaded();
            s.vertices.slot_data_loaded();
            QVERIFY(s.settle());
        });
    }
    DialogSeam::setHandler(nullptr);
    const int n = listA.size();
    QCOMPARE(boxes.size(), 2);
    // Both were tried again as often, the graph stack first each time.
    QCOMPARE(vertexBuilding, QList<bool>({true, false}));
    QVERIFY2(boxes.first().endsWith(QString(" The graph table holds 0 graphs and %1 wait for it. The vertex table holds 0 "
                                            "graphs and is adding %1.")
                                        .arg(n)),
             qPrintable(boxes.first()));
    QVERIFY2(boxes.last().endsWith(QString(" The graph table holds 0 graphs and %1 wait for it. The vertex table holds 0 "
                                           "graphs and %1 wait for it.")
                                       .arg(n)),
             qPrintable(boxes.last()));
}

void TestAnalystBuild::costlyRebuildOffTheWindow_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the search's graphs, as after Halt") << "search";
    QTest::newRow("a load") << "load";
    QTest::newRow("one graph") << "one graph";
    QTest::newRow("Update") << "update";
}

// However few the graphs, a rebuild computes none of them on the window's
// thread: a worker holds at its first graph while the window's event loop
// runs on, opens the progress window once the rebuild has lasted, and the
// tables then are those a rebuild at once gives.
void TestAnalystBuild::costlyRebuildOffTheWindow()
{
    QFETCH(QString, step);
    const QStringList graphs = RandomGraphs::strings(24, 32, 11);
    const QString file = dir.filePath("order32.dqvn3");
    QVERIFY(writeList(file, graphs));

    // Declared before the sessions, whose builds the seam may still see.
    struct Gate {
        QThread *window = QThread::currentThread();
        std::atomic<int> computed{0};
        std::atomic<int> onWindow{0};
        std::atomic<bool> first{true};
        QSemaphore arrived;
        QSemaphore go;
        ~Gate() { TableBuild::setGraphSeam(nullptr); }
    } gate;
    auto apply = [&](Session &s, bool atOnce) {
        AnalystWidget::setBuildAtOnce(atOnce);
        if (step == "search") {
            s.search(graphs);
        } else if (step == "load") {
            QVERIFY(s.load(file));
        } else {
            for (AnalystWidget *w : {&s.graphs, &s.vertices}) {
                if (step == "update")
                    w->slot_update_table();
                else
                    w->addGraph(graphs.last());
            }
        }
    };
    auto prepare = [&](Session &s) {
        QVERIFY(s.problem->openString(costly));
        if (step == "update" || step == "one graph") {
            s.search(graphs.mid(0, 6));
            QVERIFY(s.settle());
        }
    };
    Session s({"ORDER"});
    prepare(s);
    struct Release {
        QSemaphore &go;
        ~Release() { go.release(1000); }
    } release{gate.go};
    TableBuild::setGraphSeam([&gate] {
        gate.computed.fetch_add(1);
        if (QThread::currentThread() == gate.window) {
            gate.onWindow.fetch_add(1);
        } else if (gate.first.exchange(false)) {
            gate.arrived.release();
            gate.go.tryAcquire(1, HangLimit::ms);
        }
    });
    apply(s, false);
    QCOMPARE(gate.onWindow.load(), 0);
    QVERIFY(s.graphs.isBuilding() && s.vertices.isBuilding());
    QVERIFY(gate.arrived.tryAcquire(1, HangLimit::ms));
    // Held: the progress window opens from the event loop, not at once
    // (after a load it is up already).
    QCOMPARE(s.window.isVisible(), step == "load");
    QTRY_VERIFY_WITH_TIMEOUT(s.window.isVisible(), 5000);
    QCOMPARE(s.window.name(), QString("Building the tables..."));
    QVERIFY(s.graphs.isBuilding() || s.vertices.isBuilding());
    gate.go.release();
    QVERIFY(s.settle());
    QVERIFY(s.window.isHidden());
    QCOMPARE(gate.onWindow.load(), 0);
    QVERIFY(gate.computed.load() >= 2);
    TableBuild::setGraphSeam(nullptr);

    Session ref({"ORDER"});
    prepare(ref);
    apply(ref, true);
    QVERIFY(!ref.graphs.isBuilding() && !ref.vertices.isBuilding());
    QCOMPARE(s.state(), ref.state());
    QVERIFY(s.graphs.getAnalyst()->nbRows() > 0);
}

// Random acts of the Explorer (loads, Update, a halted search's graphs and
// the start graphs it hands back, with "Auto add" ticked or not, "Add
// graphs", one graph), each rebuild cancelled at a random graph: after every
// act, each graph the Explorer was ever handed is in a table, waits for "Add
// graphs" or the next Run, or the log said it was left out.
void TestAnalystBuild::cancelNeverLosesGraphs()
{
    struct Gate {
        std::atomic<int> computed{0};
        std::atomic<int> holdAt{0};
        QSemaphore arrived;
        QSemaphore go;
        ~Gate() { TableBuild::setGraphSeam(nullptr); }
    } gate;
    struct Release {
        QSemaphore &go;
        bool done = false;
        ~Release()
        {
            if (!done)
                go.release(100000);
        }
    };
    // One worker, of whatever build, takes the hold (holdAt becomes -1).
    TableBuild::setGraphSeam([&gate] {
        int k = gate.computed.fetch_add(1) + 1;
        if (k == gate.holdAt.load() && gate.holdAt.compare_exchange_strong(k, -1)) {
            gate.arrived.release();
            gate.go.tryAcquire(1, HangLimit::ms);
        }
    });
    TableProgress::setShowAfter(0);
    AnalystWidget::setBuildAtOnce(false);
    std::mt19937_64 rng(GeneratorSeed::seed(0x5eed7a61e5ull));
    auto below = [&rng](int n) { return int(rng() % quint64(n)); };
    const int sequences = GeneratorSeed::cases(24);
    int acts = 0;
    int cancels = 0;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        Session s({"ORDER", "SIZE"});
        // A worker held when a check fails goes on before the session ends.
        Release release{gate.go, false};
        DialogRecorder dialogs;
        QStringList log;
        for (QObject *o : {static_cast<QObject *>(&s.graphs), static_cast<QObject *>(&s.vertices)})
            connect(static_cast<AnalystWidget *>(o), &AnalystWidget::signal_console, o,
                    [&log](const QString &text) { log << text; });
        // Graphs that are nowhere else, and those a file still holds.
        QSet<QString> kept;
        QSet<QString> loaded;
        const bool autoAdd = below(2);
        QStringList story{QString("Auto add %1").arg(autoAdd ? "ticked" : "unticked")};
        const int length = 4 + below(6);
        for (int act = 0; act < length; ++act, ++acts) {
            const int kind = below(5);
            const unsigned graphSeed = unsigned(rng());
            const int logBefore = log.size();
            gate.computed.store(0);
            const int holdAt = 1 + below(300);
            gate.holdAt.store(holdAt);
            QString what;
            if (kind == 0) {
                const QString file = dir.filePath(QString("list%1.dqvn3").arg(graphSeed));
                QVERIFY(writeList(file, RandomGraphs::mixedOrders(20 + below(300), graphSeed)));
                QVERIFY(s.load(file));
                const QVector<QString> batch = s.loader.getBatch();
                loaded.unite(QSet<QString>(batch.begin(), batch.end()));
                what = QString("load of %1 graphs").arg(batch.size());
            } else if (kind == 1) {
                for (AnalystWidget *w : {&s.graphs, &s.vertices})
                    w->slot_update_table();
                what = "Update";
            } else if (kind == 2) {
                // Halted before its job took its start graphs: those that
                // wait come back, and some of those the tables hold.
                const QVector<QString> start = s.loader.getGraphs();
                const QStringList stored = s.graphs.getGraphs();
                const QStringList found = RandomGraphs::strings(1 + below(200), 5 + below(4), graphSeed);
                s.loader.clear();
                for (const QString &g : found)
                    s.loader.addGraph(g);
                int back = 0;
                for (const QString &g : start)
                    if (!stored.contains(g) || below(8) == 0) {
                        s.loader.addStartGraph(g);
                        ++back;
                    }
                kept.unite(QSet<QString>(found.begin(), found.end()));
                if (autoAdd) {
                    s.graphs.slot_data_loaded();
                    s.vertices.slot_data_loaded();
                }
                what = QString("search: %1 found, %2 handed back").arg(found.size()).arg(back);
            } else if (kind == 3) {
                s.graphs.slot_data_loaded();
                s.vertices.slot_data_loaded();
                what = "Add graphs";
            } else {
                const QString g = RandomGraphs::strings(1, 4 + below(5), graphSeed).first();
                for (AnalystWidget *w : {&s.graphs, &s.vertices})
                    w->addGraph(g);
                kept.insert(g);
                what = "one graph " + g;
            }
            const auto building = [&s] { return s.graphs.isBuilding() || s.vertices.isBuilding(); };
            QVERIFY(QTest::qWaitFor([&] { return gate.arrived.available() > 0 || !building(); }, HangLimit::ms));
            const int heldAt = gate.holdAt.exchange(0);
            if (heldAt == -1) {
                QVERIFY(gate.arrived.tryAcquire(1, HangLimit::ms));
                if (building()) {
                    what += QString(", Cancel at graph %1").arg(holdAt);
                    s.window.cancelButton()->click();
                    ++cancels;
                }
                gate.go.release();
            }
            QVERIFY(s.settle());
            story << what;

            QSet<QString> somewhere;
            for (const QStringList &list : {s.graphs.getGraphs(), s.vertices.getGraphs()})
                somewhere.unite(QSet<QString>(list.begin(), list.end()));
            for (const QVector<QString> &list : {s.loader.getGraphs(), s.loader.getWaiting()})
                somewhere.unite(QSet<QString>(list.begin(), list.end()));
            bool loadLeftOut = false;
            for (int i = logBefore; i < log.size(); ++i)
                loadLeftOut = loadLeftOut || log.at(i).contains("of the load were not added");
            if (loadLeftOut)
                loaded.intersect(somewhere);
            const bool boxed = !dialogs.of(DialogSeam::Warning).isEmpty();
            QStringList lost;
            for (const QSet<QString> *set : {&kept, &loaded})
                for (const QString &g : *set)
                    if (!somewhere.contains(g))
                        lost << g;
            QVERIFY2(lost.isEmpty() || boxed,
                     qPrintable(QString("%1 graphs lost without a word (first %2) after: %3\nlog:\n%4")
                                    .arg(lost.size())
                                    .arg(lost.value(0))
                                    .arg(story.join("; "))
                                    .arg(log.join('\n'))));
        }
        release.done = true;
    }
    qInfo("%d sequences, %d acts, %d cancels", sequences, acts, cancels);
}

QTEST_MAIN(TestAnalystBuild)
#include "tst_analystbuild.moc"
