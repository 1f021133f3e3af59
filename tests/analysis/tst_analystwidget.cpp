/*
 * Checks how an analyst widget turns lists of graph strings into table rows, and what it tells its
 * loader, filter, board graph, settings window and log on the way. Graphs are put in the loader,
 * slot_data_loaded hands them to a widget, and the table is rebuilt; a test that calls the slot
 * itself waits with settle or finishBuilds before it reads rows. Several tests attach a second,
 * per-vertex widget to the same loader, since both must receive the same graphs without taking any
 * twice. File choices and questions go through DialogRecorder, so no test waits for a user.
 */
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "problem/problem.h"
#include "hanglimit.h"
#include "stderrcapture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Graph strings used below: "3 101" and "3 011" are paths (connected),
// "3 100" has an isolated vertex (violates CONNECTED).
using AnalysisKit::Stack;

// Two numberings run through these tests: a graph's index in the stored list and a row's index in
// the table. rowGraphs() links them by giving the graph index for each row, so {0, 2} means that
// graph 1 is stored but has no row. In a vertex table one graph index can repeat.
class TestAnalystWidget : public QObject
{
    Q_OBJECT
private slots:
    void filterMode_data();
    void filterMode();
    void addGraphConsole();
    void vertexRows();
    void perVertexItemInGraphTable();
    void errorItemGives1e12();
    void deleteRenumbers();
    void deleteOnSecondPage();
    void replace();
    void nextGraphWalksRows();
    void afterClear();
    void settingsFollowTable_data();
    void settingsFollowTable();
    void boardUntouchedByRebuild();
    void loadFeedsEachStackOnce();
    void loadSizesPerVertexColumns_data();
    void loadSizesPerVertexColumns();
    void searchFeedsEachStackOnce();
    void searchAndLoadNeverOverwrite_data();
    void searchAndLoadNeverOverwrite();
    void searchLeavesTableEmptyWhy_data();
    void searchLeavesTableEmptyWhy();
    void pageBarIdle_data();
    void pageBarIdle();
    void loadRefusedWhileRunning();
    void loaderConsoleRelayedOnce();
    void navigationIcons();
};

void TestAnalystWidget::filterMode_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QVector<int>>("rows");
    // Graph 1 is "3 100", the one that violates CONNECTED, so it loses its row only while the
    // filter mode is on.
    QTest::newRow("on") << true << QVector<int>({0, 2});
    QTest::newRow("off") << false << QVector<int>({0, 1, 2});
}

void TestAnalystWidget::filterMode()
{
    QFETCH(bool, on);
    QFETCH(QVector<int>, rows);
    Stack s({"ORDER", "SIZE"}, false);
    // The mode is set before the graphs are added, and it must reach the loader as well as the
    // widget.
    s.widget.slot_set_filter_mode(on);
    QCOMPARE(s.loader.getFilter(), on);
    s.add({"3 101", "3 100", "4 101100"});
    QCOMPARE(s.widget.rowGraphs(), rows);
    QCOMPARE(s.table()->getGraphsRef(), rows);
    QCOMPARE(s.table()->getHeader(), QStringList({"ORDER", "SIZE"}));
    // The last row is graph 2 in both cases, at row 1 or row 2: "4 101100" has 4 vertices and
    // three 1 bits, hence order 4 and size 3.
    QCOMPARE(s.table()->value(rows.size() - 1, 0), 4.0);
    QCOMPARE(s.table()->value(rows.size() - 1, 1), 3.0);
    // Filtering hides rows only; the loader still holds the rejected graph.
    QCOMPARE(s.loader.getGraphs(), QVector<QString>({"3 101", "3 100", "4 101100"}));
}

void TestAnalystWidget::addGraphConsole()
{
    Stack s({"ORDER"}, false);
    // Both spies are attached before addGraph, so that each signal it causes is counted, including
    // those sent during the rebuild that settle waits for.
    QSignalSpy console(&s.widget, &AnalystWidget::signal_console);
    QSignalSpy loaded(&s.widget, &AnalystWidget::signal_data_loaded);
    s.widget.addGraph("3 101");
    QVERIFY(s.settle());
    QCOMPARE(console.count(), 1);
    QCOMPARE(console.first(), QList<QVariant>({"1 graphs in analyst", false, 3, QColor(Qt::black)}));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(s.table()->nbRows(), 1);
}

// A star K1,3 has degrees 3,1,1,1; a filter on the degree drops rows one by one.
void TestAnalystWidget::vertexRows()
{
    Stack s({"ORDER", "DEGREES*"}, true);
    s.widget.slot_update_table();
    QCOMPARE(s.table()->getHeader(), QStringList({"ORDER", "DEGREES"}));
    // Sets up the first filter line on the second column, DEGREES, with bound 1, before any graph
    // is there.
    s.filter.useBox(0)->click();
    s.filter.variableChoice(0)->setCurrentIndex(1);
    s.filter.operatorChoice(0)->setCurrentIndex(0);
    s.filter.boundBox(0)->setValue(1);
    s.add({"3 101", "4 110100"});
    // The path has degrees 1, 2, 1 and keeps two rows; the star has 3, 1, 1, 1 and keeps three.
    // Row 2 is therefore the star's first leaf, not its centre.
    QCOMPARE(s.widget.rowGraphs(), QVector<int>({0, 0, 1, 1, 1}));
    QCOMPARE(s.table()->value(2, 0), 4.0);
    QCOMPARE(s.table()->value(2, 1), 1.0);
    // Each graph is listed once here, although it owns several rows.
    QCOMPARE(s.widget.usedGraphs(), QVector<QString>({"3 101", "4 110100"}));
}

void TestAnalystWidget::perVertexItemInGraphTable()
{
    Stack s({"DEGREES*"}, false);
    s.add({"3 101", "4 110100", "4 110110"});
    // In a graph table a per-vertex item spreads over one column per vertex, and here the board
    // graph sets their number. The board changes after the graphs were added, so the table has to
    // be rebuilt to get four columns.
    s.board.loadqvn("4 000000", false);
    s.widget.slot_update_table();
    QVERIFY(s.settle());
    QCOMPARE(s.table()->getHeader(), QStringList({"DEGREES[1]", "DEGREES[2]", "DEGREES[3]", "DEGREES[4]"}));
    // "3 101" has only three vertices and cannot fill four degree columns, so it gets no row.
    QCOMPARE(s.widget.rowGraphs(), QVector<int>({1, 2}));
    QCOMPARE(s.table()->getLine(0), QVector<double>({3, 1, 1, 1}));
}

void TestAnalystWidget::errorItemGives1e12()
{
    Stack s({"ORDER", "HOMOLUMO"}, false);
    s.widget.slot_set_filter_mode(false);
    // "1 " is a single vertex, with no edge bits after the space. Its HOMOLUMO cell is filled with
    // 1e12, while ORDER in the same row keeps its proper value.
    s.add({"1 ", "2 1"});
    QCOMPARE(s.table()->getLine(0), QVector<double>({1, 1e12}));
    // The gap of K2 comes out of an eigenvalue solver: 2 up to rounding.
    QCOMPARE(s.table()->value(1, 0), 2.0);
    QVERIFY(qAbs(s.table()->value(1, 1) - 2.0) < 1e-12);
}

void TestAnalystWidget::deleteRenumbers()
{
    Stack s({"ORDER"}, false);
    s.add({"3 101", "3 100", "4 101100", "2 1"});
    // The argument is a row, not a graph index: four graphs are stored but only rows 0 to 2 exist,
    // so 3 is refused just like -1.
    QVERIFY(!s.widget.deleteGraph(-1));
    QVERIFY(!s.widget.deleteGraph(3));
    // Row 1 shows graph 2, "4 101100", and that graph goes. "2 1" moves from index 3 to 2, so the
    // rows change from {0, 2, 3} to {0, 2}, and the loader's list must shrink in step.
    QVERIFY(s.widget.deleteGraph(1));
    QCOMPARE(s.widget.getGraphs(), QStringList({"3 101", "3 100", "2 1"}));
    QCOMPARE(s.widget.rowGraphs(), QVector<int>({0, 2}));
    QCOMPARE(s.loader.getGraphs(), QVector<QString>({"3 101", "3 100", "2 1"}));
}

void TestAnalystWidget::deleteOnSecondPage()
{
    Stack s({"SIZE"}, false);
    s.widget.slot_set_filter_mode(false);
    s.loader.clear();
    // 1010 small graphs and then "3 111" make 1011 rows, which puts the one distinct graph at
    // index 1010, on the second page.
    for (int i = 0; i < 1010; ++i)
        s.loader.addGraph(QString("2 %1").arg(i % 2));
    s.loader.addGraph("3 111");
    s.widget.slot_data_loaded();
    QVERIFY(s.settle());
    s.widget.nextButton()->click();
    QVERIFY(s.widget.prevButton()->isEnabled());
    QCOMPARE(s.widget.pageBar()->value(), 1000);
    // The cell row counts within the page: page start 1000 plus 10 is row 1010, the "3 111" graph.
    // Using 10 alone would delete one of the small graphs on the first page.
    s.table()->pageTable()->setCurrentCell(10, 0);
    DialogRecorder dialogs;
    s.widget.slot_delete();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().title, QString("Question"));
    QCOMPARE(dialogs.requests.first().text, QString("Do you want to delete current graph in Analyst?"));
    QCOMPARE(s.widget.getGraphs().size(), 1010);
    QVERIFY(!s.widget.getGraphs().contains("3 111"));
    // After the deletion the table is back on its first page.
    QCOMPARE(s.widget.pageBar()->value(), 0);
    // Answering No must leave the list at 1010 graphs, even with a cell selected.
    dialogs.queueButton(QMessageBox::No);
    s.table()->pageTable()->setCurrentCell(0, 0);
    s.widget.slot_delete();
    QCOMPARE(s.widget.getGraphs().size(), 1010);
}

void TestAnalystWidget::replace()
{
    Stack s({"ORDER"}, false);
    s.add({"3 101", "3 100", "4 101100"});
    // Row 1 stands for graph 2, so "4 101100" is the one replaced, and the hidden "3 100" at index
    // 1 stays.
    QVERIFY(s.widget.replaceGraph("2 1", 1));
    QCOMPARE(s.widget.getGraphs(), QStringList({"3 101", "3 100", "2 1"}));
    // Row 7 does not exist, so the call returns false, yet the new graph is still stored at the
    // end of the list. A false result therefore does not mean that nothing changed.
    QVERIFY(!s.widget.replaceGraph("3 011", 7));
    QVERIFY(s.settle());
    QCOMPARE(s.widget.getGraphs().last(), QString("3 011"));
}

void TestAnalystWidget::nextGraphWalksRows()
{
    Stack s({"ORDER"}, false);
    s.add({"3 101", "3 100", "4 101100", "3 100", "3 100", "2 1"});
    QCOMPARE(s.widget.rowGraphs(), QVector<int>({0, 2, 5}));
    QSignalSpy placed(&s.widget, &AnalystWidget::signal_place_graph);
    // With rows for graphs 0, 2 and 5, the first step goes to the second row, then to the third,
    // then wraps to the first. Graphs without a row are skipped.
    const QStringList expected = {"4 101100", "2 1", "3 101", "4 101100"};
    for (const QString &g : expected) {
        s.widget.slot_next_graph();
        QCOMPARE(s.board.graphData(), g);
    }
    QCOMPARE(placed.count(), 4);
    // Both numbers lie outside the six stored graphs and must be ignored. The result 2 is the
    // graph index of "4 101100", which is on row 1.
    s.widget.slot_load_graph(6);
    s.widget.slot_load_graph(-1);
    QCOMPARE(s.widget.loadedGraph(), 2);
}

void TestAnalystWidget::afterClear()
{
    Stack s({"ORDER"}, false);
    s.add({"3 101", "4 101100"});
    // A cell is selected before the clear, so the delete below would have a stale selection to act
    // on if the clear left one behind.
    s.table()->pageTable()->setCurrentCell(1, 0);
    s.widget.slot_clear_only();
    QCOMPARE(s.table()->nbRows(), 0);
    // slot_clear_only empties the table but leaves the loader's list alone.
    QCOMPARE(s.loader.getGraphs().size(), 2);
    DialogRecorder dialogs;
    s.widget.slot_delete();
    // With no row left there is nothing to delete, so not even the question is asked.
    QCOMPARE(dialogs.requests.size(), 0);
    // Puts a recognisable graph on the board, to show that stepping through an empty table does
    // not replace it.
    s.board.loadqvn("2 0", false);
    s.widget.slot_next_graph();
    QCOMPARE(s.board.graphData(), QString("2 0"));
    QSignalSpy cleared(&s.widget, &AnalystWidget::signal_aw_cleared);
    s.widget.slot_clear();
    QCOMPARE(cleared.count(), 1);
}

// The names shown by the conjecture settings window, row by row.
static QStringList settingsNames(const ConjectureSettings &settings)
{
    QStringList names;
    // The number of patterns serves as the number of rows. A row without a label yields an empty
    // string, so a missing name shows up as a mismatch instead of a crash.
    for (int row = 0; row < settings.getPatterns().size(); ++row) {
        QLayoutItem *item = settings.gridLayout()->itemAtPosition(row, 0);
        QLabel *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        names << (label ? label->text() : QString());
    }
    return names;
}

void TestAnalystWidget::settingsFollowTable_data()
{
    QTest::addColumn<bool>("vertex");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("graph") << false << QStringList({"ORDER", "SIZE"}) << QStringList({"ORDER", "SIZE"});
    QTest::newRow("vertex") << true << QStringList({"ORDER", "DEGREES*"}) << QStringList({"ORDER", "DEGREES"});
}

// Every rebuild and every clear hands the table's names to the settings,
// resetting the user's sign choices to "Both".
void TestAnalystWidget::settingsFollowTable()
{
    QFETCH(bool, vertex);
    QFETCH(QStringList, reports);
    QFETCH(QStringList, names);
    Stack s(reports, vertex);
    // No names reach the settings before the first build.
    QCOMPARE(s.settings.getPatterns().size(), 0);
    s.add({"3 101", "4 101100"});
    QCOMPARE(settingsNames(s.settings), names);
    QCOMPARE(s.settings.getPatterns(), QVector<int>({0, 0}));
    // The lower button gives -1 and the upper one 1, while 0 is "Both". A choice is made before
    // the rebuild and another before the clear, so each reset has something to undo.
    s.settings.lowerButton(0)->setChecked(true);
    QCOMPARE(s.settings.getPatterns(), QVector<int>({-1, 0}));
    s.widget.slot_update_table();
    QVERIFY(s.settle());
    QCOMPARE(settingsNames(s.settings), names);
    QCOMPARE(s.settings.getPatterns(), QVector<int>({0, 0}));
    s.settings.upperButton(1)->setChecked(true);
    QCOMPARE(s.settings.getPatterns(), QVector<int>({0, 1}));
    s.widget.slot_clear_only();
    QCOMPARE(settingsNames(s.settings), names);
    QCOMPARE(s.settings.getPatterns(), QVector<int>({0, 0}));
    // The names are emptied by hand so that finding them again proves that slot_clear itself
    // passes them on, rather than leaving old ones in place.
    s.settings.setVariables({});
    s.widget.slot_clear();
    QCOMPARE(settingsNames(s.settings), names);
}

void TestAnalystWidget::boardUntouchedByRebuild()
{
    Stack s({"ORDER", "SIZE"}, false);
    s.board.loadqvn("5 1010101010", false);
    // Fills the report values for the board graph, order 5 and five edges, before the widget
    // computes the same items for other graphs through the same problem. They must still read {5,
    // 5} afterwards.
    s.problem->compute(true);
    const int id = s.board.getID();
    s.add({"3 101", "4 101100", "2 1"});
    QCOMPARE(s.board.getID(), id);
    QCOMPARE(s.board.currentGraphData(), QString("5 1010101010"));
    QCOMPARE(s.problem->getReportValues(), QVector<double>({5, 5}));
}

// Both stacks take each loaded file once, whatever they held before.
void TestAnalystWidget::loadFeedsEachStackOnce()
{
    // The widgets are declared after the board, problem, loader and filters they point to, so they
    // are destroyed first.
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER"}, true));
    DataLoader loader(p.get(), &board, nullptr);
    FilterWidget fg, fv;
    AnalystWidget g(p.get(), &board, new Analyst(nullptr), &loader, &fg, nullptr, false);
    AnalystWidget v(p.get(), &board, new Analyst(nullptr), &loader, &fv, nullptr, true);
    QTemporaryDir dir;
    DialogRecorder dialogs;
    g.slot_set_type_qvn();
    // The loop loads two files in turn, so the second load meets stacks that already hold graphs.
    // The byte counts, 12 and 4, give the files different names.
    for (const QByteArray &bytes : {QByteArray("3 101\n3 011\n"), QByteArray("2 1\n")}) {
        const QString path = dir.filePath(QString::number(bytes.size()));
        QVERIFY(AnalysisKit::writeFile(path, bytes));
        dialogs.queueFileName(path);
        // A new spy for each file makes the count of 1 apply to that load alone.
        QSignalSpy done(&loader, &DataLoader::signal_load_complete);
        captureStderr([&] {
            // Only the graph widget is asked to load; the vertex widget gets the graphs through
            // the shared loader.
            g.slot_load_data();
            QVERIFY(AnalysisKit::finishLoad(loader));
        });
        QCOMPARE(done.count(), 1);
    }
    QCOMPARE(dialogs.of(DialogSeam::OpenFile).first().filter, QString("*.dqvn3"));
    QCOMPARE(dialogs.of(DialogSeam::OpenFile).first().title, QString("Choose data file to load"));
    QVERIFY(AnalysisKit::finishBuilds({&g, &v}));
    const QStringList all = {"3 101", "3 011", "2 1"};
    QCOMPARE(g.getGraphs(), all);
    QCOMPARE(v.getGraphs(), all);
    // One row per vertex: three, three and two for orders 3, 3 and 2.
    QCOMPARE(v.rowGraphs(), QVector<int>({0, 0, 0, 1, 1, 1, 2, 2}));
}

void TestAnalystWidget::loadSizesPerVertexColumns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("order");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<QVector<double>>("firstRow");
    QTest::addColumn<int>("vertexRows");
    // Connected graphs of order 7 as "geng -c 7" writes them ("F??Fw" is the
    // star with its centre last); "Dhc" is C5 and "D??" five isolated
    // vertices (violates CONNECTED).
    const QVector<double> star = {1, 1, 1, 1, 1, 1, 6, 6};
    // firstRow holds the degrees followed by SIZE: six leaves, the centre with 6, then 6 edges.
    // vertexRows adds up the orders of the connected graphs, here 5 times 7.
    QTest::newRow("order 7") << QByteArray("F??Fw\nF?AFo\nF?AFw\nF?BDo\nF~~~w\n") << 7
                             << QVector<int>({0, 1, 2, 3, 4}) << star << 35;
    // The last graph has order 7, so the C5 in the middle gets no row in the graph table, but its
    // vertices still count in the other one: 7 + 5 + 7 = 19.
    QTest::newRow("order 5 in between") << QByteArray("F??Fw\nDhc\nF~~~w\n") << 7 << QVector<int>({0, 2}) << star
                                        << 19;
    QTest::newRow("order 5 last") << QByteArray("F??Fw\nF~~~w\nDhc\n") << 5 << QVector<int>({2})
                                  << QVector<double>({2, 2, 2, 2, 2, 5}) << 19;
    // The last graph sets five columns even though it is rejected itself, and the order 7 graphs
    // do not fit them, so no row is left. The vertex table keeps 7 + 7 rows.
    QTest::newRow("violated order 5 last") << QByteArray("F??Fw\nF~~~w\nD??\n") << 5 << QVector<int>()
                                           << QVector<double>() << 14;
}

// The columns of a per-vertex item follow the last graph a load read, not
// the board graph, which the load leaves alone.
void TestAnalystWidget::loadSizesPerVertexColumns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, order);
    QFETCH(QVector<int>, rows);
    QFETCH(QVector<double>, firstRow);
    QFETCH(int, vertexRows);
    Stack s({"DEGREES*", "SIZE"}, false);
    FilterWidget vf;
    AnalystWidget v(s.problem.get(), &s.board, new Analyst(nullptr), &s.loader, &vf, nullptr, true);
    // The board is the complete graph on 10 vertices, 45 edges, an order that no file contains.
    // Columns taken from the board would number 10 and be noticed.
    s.board.loadqvn("10 " + QString(45, '1'), true);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.g6");
    QVERIFY(AnalysisKit::writeFile(path, bytes));
    DialogRecorder dialogs;
    dialogs.queueFileName(path);
    QSignalSpy done(&s.loader, &DataLoader::signal_load_complete);
    captureStderr([&] {
        s.widget.slot_load_data();
        QVERIFY(AnalysisKit::finishLoad(s.loader));
    });
    QCOMPARE(done.count(), 1);
    QVERIFY(AnalysisKit::finishBuilds({&s.widget, &v}));
    QStringList header;
    for (int i = 1; i <= order; ++i)
        header << QString("DEGREES[%1]").arg(i);
    QCOMPARE(s.table()->getHeader(), header << "SIZE");
    QCOMPARE(s.widget.rowGraphs(), rows);
    if (!rows.isEmpty())
        QCOMPARE(s.table()->getLine(0), firstRow);
    // The vertex table has one column per item whatever the order.
    QCOMPARE(v.getAnalyst()->getHeader(), QStringList({"DEGREES", "SIZE"}));
    QCOMPARE(v.rowGraphs().size(), vertexRows);
    QCOMPARE(s.board.getNbNodes(), 10);
}

void TestAnalystWidget::searchFeedsEachStackOnce()
{
    Stack s({"ORDER"}, false);
    AnalystWidget v(s.problem.get(), &s.board, new Analyst(nullptr), &s.loader, &s.filter, nullptr, true);
    // Only the first stack is handed "3 101"; the second has not been told of it when the loader
    // is cleared.
    s.add({"3 101"});
    s.loader.clear();
    s.loader.addGraph("2 1");
    // Each stack takes the loader's list on its own call and appends it to what it holds. The list
    // must stay in the loader after the first call, or the second stack would get nothing.
    s.widget.slot_data_loaded();
    v.slot_data_loaded();
    QVERIFY(AnalysisKit::finishBuilds({&s.widget, &v}));
    QCOMPARE(s.widget.getGraphs(), QStringList({"3 101", "2 1"}));
    QCOMPARE(v.getGraphs(), QStringList({"2 1"}));
    QCOMPARE(s.loader.getGraphs(), QVector<QString>({"2 1"}));
}

void TestAnalystWidget::searchAndLoadNeverOverwrite_data()
{
    // Steps, in their order: "search" hands the search's graphs over (they
    // wait), "add" adds the waiting graphs ("Add graphs"), "load" runs a load
    // and lets the stacks take it, "ended" runs a load whose completion has
    // not reached the stacks yet, "taken" lets it reach them.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("stored");
    const QStringList found = {"2 1", "3 011"};
    const QStringList loaded = {"3 101", "4 110100"};
    QTest::newRow("search, load, add") << QStringList({"search", "load", "add"}) << loaded + found;
    QTest::newRow("load, search, add") << QStringList({"load", "search", "add"}) << loaded + found;
    QTest::newRow("search, add, load") << QStringList({"search", "add", "load"}) << found + loaded;
    // The load has ended but its completion is still pending when the search clears the loader.
    // The loaded graphs must survive that and arrive after the found ones.
    QTest::newRow("load ends, search, add, load taken") << QStringList({"ended", "search", "add", "taken"})
                                                        << found + loaded;
    QTest::newRow("search, load ends, add, load taken") << QStringList({"search", "ended", "add", "taken"})
                                                        << found + loaded;
    QTest::newRow("load ends, search, load taken, add") << QStringList({"ended", "search", "taken", "add"})
                                                        << loaded + found;
}

// The search's waiting graphs and a loaded list reach both stacks once each,
// in whichever order the search, the load and "Add graphs" come.
void TestAnalystWidget::searchAndLoadNeverOverwrite()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, stored);
    Stack s({"ORDER"}, false);
    FilterWidget vf;
    AnalystWidget v(s.problem.get(), &s.board, new Analyst(nullptr), &s.loader, &vf, nullptr, true);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.dqvn3");
    QVERIFY(AnalysisKit::writeFile(path, "3 101\n4 110100\n"));
    s.loader.setDataType("qvn");
    for (const QString &step : steps) {
        if (step == "search") {
            // Clearing first makes the loader's own list hold just the two found graphs, whatever
            // a previous step left in it.
            s.loader.clear();
            s.loader.addGraph("2 1");
            s.loader.addGraph("3 011");
        } else if (step == "add") {
            s.widget.slot_data_loaded();
            v.slot_data_loaded();
        } else if (step == "taken") {
            // Delivers the pending completion of the load, which is how the stacks learn of it.
            QCoreApplication::processEvents();
        } else {
            captureStderr([&] {
                QVERIFY(s.loader.setFilename(path));
                QVERIFY(s.loader.startLoad());
                // Waits for the loading thread without running the event loop, so the load is over
                // while the stacks have not heard of it. Handling events here would make "ended"
                // the same as "load".
                QVERIFY(s.loader.join(HangLimit::ms));
            });
            if (step == "load")
                QCoreApplication::processEvents();
        }
    }
    QVERIFY(AnalysisKit::finishBuilds({&s.widget, &v}));
    QCOMPARE(s.widget.getGraphs(), stored);
    QCOMPARE(v.getGraphs(), stored);
    // All four graphs are connected, so each has one row and a graph taken twice would show as an
    // extra index.
    QCOMPARE(s.widget.rowGraphs(), QVector<int>({0, 1, 2, 3}));
}

void TestAnalystWidget::searchLeavesTableEmptyWhy_data()
{
    QTest::addColumn<QString>("objective");
    QTest::addColumn<bool>("rejectAll");
    QTest::addColumn<bool>("filterMode");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("red");
    // "3 100" and "4 100000" violate CONNECTED; "3 101" meets it.
    QTest::newRow("every graph has a row") << "" << false << true << QStringList({"3 101", "2 1"})
                                           << "2 graphs found, 2 in the table" << false;
    QTest::newRow("no graph found") << "" << false << true << QStringList() << "" << false;
    QTest::newRow("none meets the constraints")
        << "" << false << true << QStringList({"3 100", "4 100000"})
        << "2 graphs found, none in the table: the constraints are violated by 2" << true;
    // Some graphs in the table means a blue line; red is kept for a search that leaves none of its
    // graphs there.
    QTest::newRow("one of two meets them") << "" << false << true << QStringList({"3 100", "3 101"})
                                           << "2 graphs found, 1 in the table: the constraints are violated by 1"
                                           << false;
    QTest::newRow("filter off keeps them") << "" << false << false << QStringList({"3 100", "4 100000"})
                                           << "2 graphs found, 2 in the table" << false;
    // "3 100" also violates CONNECTED, but it is counted once, under the objective. The reasons
    // are tried in the order objective, constraints, row filters.
    QTest::newRow("objective without argument")
        << "MAXIMIZE" << false << true << QStringList({"3 101", "3 100"})
        << "2 graphs found, none in the table: the objective is in error on 2" << true;
    QTest::newRow("objective of a matrix") << "ADJACENCY" << false << true << QStringList({"3 101"})
                                           << "1 graphs found, none in the table: the objective is in error on 1"
                                           << true;
    // "3 100" is counted under the constraints, so the row filters are blamed for "3 101" only,
    // and the two counts add up to the 2 graphs found.
    QTest::newRow("row filters") << "" << true << true << QStringList({"3 101", "3 100"})
                                 << "2 graphs found, none in the table: the constraints are violated by 1, "
                                    "the row filters reject 1"
                                 << true;
}

// The search's graphs reach the graph table; the log says how many got a row
// and, when some did not, why, in one line the log shows.
void TestAnalystWidget::searchLeavesTableEmptyWhy()
{
    QFETCH(QString, objective);
    QFETCH(bool, rejectAll);
    QFETCH(bool, filterMode);
    QFETCH(QStringList, found);
    QFETCH(QString, line);
    QFETCH(bool, red);
    Stack s({"ORDER"}, false);
    FilterWidget vf;
    AnalystWidget v(s.problem.get(), &s.board, new Analyst(nullptr), &s.loader, &vf, nullptr, true);
    if (!objective.isEmpty()) {
        // An objective is added whenever the column is not empty. For "MAXIMIZE" it stays without
        // an argument; any other name is built as an item of its own and linked to it.
        Calculus *z = BuildCalculus::makeCalculus("MAXIMIZE", false);
        s.problem->addZItem(z);
        if (objective != "MAXIMIZE") {
            Calculus *arg = BuildCalculus::makeCalculus(objective, false);
            s.problem->addInvariantItem(arg);
            s.problem->link1(arg, z);
        }
    }
    s.filter.rejectAllBox()->setChecked(rejectAll);
    s.widget.slot_set_filter_mode(filterMode);
    v.slot_set_filter_mode(filterMode);
    // One graph is in the table before the search, and the expected counts leave it out: the line
    // reports on the graphs just handed over, not on the whole table.
    s.add({"2 1"});
    s.loader.clear();
    for (const QString &g : found)
        s.loader.addGraph(g);
    // The spies start after the first graph was added, so its console message is not counted.
    QSignalSpy gc(&s.widget, &AnalystWidget::signal_console);
    QSignalSpy vc(&v, &AnalystWidget::signal_console);
    s.widget.slot_data_loaded();
    v.slot_data_loaded();
    QVERIFY(AnalysisKit::finishBuilds({&s.widget, &v}));
    // The vertex widget stays silent, otherwise the same search would be reported twice.
    QCOMPARE(vc.count(), 0);
    if (line.isEmpty()) {
        QCOMPARE(gc.count(), 0);
        return;
    }
    QCOMPARE(gc.count(), 1);
    QCOMPARE(gc.first().at(0).toString(), line);
    QCOMPARE(gc.first().at(1).toBool(), false);
    QCOMPARE(gc.first().at(2).toInt(), 0);
    QCOMPARE(gc.first().at(3).value<QColor>(), QColor(red ? Qt::red : Qt::blue));
}

void TestAnalystWidget::pageBarIdle_data()
{
    QTest::addColumn<QStringList>("graphs");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("maximum");
    // The maximum is the number of rows but at least 1: 0 and 1 rows both give 1, and 2 rows give
    // 2. Zero would make the range empty.
    QTest::newRow("cleared") << QStringList({"3 101"}) << true << 1;
    QTest::newRow("no graph passes") << QStringList({"3 100"}) << false << 1;
    QTest::newRow("one row") << QStringList({"3 101"}) << false << 1;
    QTest::newRow("two rows") << QStringList({"3 101", "2 1"}) << false << 2;
}

// A table without rows shows an empty bar, never the busy animation of a
// bar whose range is empty.
void TestAnalystWidget::pageBarIdle()
{
    QFETCH(QStringList, graphs);
    QFETCH(bool, clear);
    QFETCH(int, maximum);
    Stack s({"ORDER"}, false);
    s.add(graphs);
    if (clear)
        s.widget.slot_clear_only();
    QProgressBar *bar = s.widget.pageBar();
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), 0);
}

void TestAnalystWidget::loadRefusedWhileRunning()
{
    Stack s({"ORDER", "ENERGY"}, false);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.g6");
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += "Bw\n";
    QVERIFY(AnalysisKit::writeFile(path, bytes));
    DialogRecorder dialogs;
    dialogs.queueFileName(path);
    QSignalSpy console(&s.widget, &AnalystWidget::signal_console);
    // The gate must exist before the load starts. Once reached() returns true the load is known to
    // be under way, so the second request does not depend on timing.
    AnalysisKit::LoadGate gate(s.loader, false);
    captureStderr([&] {
        s.widget.slot_load_data();
        QVERIFY(gate.reached());
        s.widget.slot_load_data();
        // Still one file dialog: the second request is refused before a file is asked for, and the
        // console message is its only effect.
        QCOMPARE(dialogs.of(DialogSeam::OpenFile).size(), 1);
        QCOMPARE(console.count(), 1);
        QCOMPARE(console.first().at(0).toString(), QString("A graph list is still loading."));
        // The load is cancelled and its thread joined before the test returns, because the loader,
        // the widget and the temporary directory are destroyed there.
        s.loader.slot_cancel();
        QVERIFY(s.loader.join(HangLimit::ms));
    });
}

void TestAnalystWidget::loaderConsoleRelayedOnce()
{
    Stack s({"ORDER"}, false);
    AnalystWidget v(s.problem.get(), &s.board, new Analyst(nullptr), &s.loader, &s.filter, nullptr, true);
    QSignalSpy gc(&s.widget, &AnalystWidget::signal_console);
    QSignalSpy vc(&v, &AnalystWidget::signal_console);
    // Two widgets listen to one loader, so only the vertex widget passes its messages on; if both
    // did, each line would be logged twice.
    emit s.loader.signal_console("7 graphs loaded.");
    QCOMPARE(gc.count(), 0);
    QCOMPARE(vc.count(), 1);
    QCOMPARE(vc.first(), QList<QVariant>({"7 graphs loaded.", false, 0, QColor(Qt::green)}));
}

// The Next and Prev buttons show the redo and undo arrows of the resource file.
void TestAnalystWidget::navigationIcons()
{
    Stack s({"ORDER"}, false);
    // A missing resource still gives an icon object, but its pixmap is null, so the pixmap is what
    // has to be tested.
    QVERIFY(!s.widget.nextButton()->icon().pixmap(16, 16).isNull());
    QVERIFY(!s.widget.prevButton()->icon().pixmap(16, 16).isNull());
}

// Supplies main() with an application object and runs the private slots as tests. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestAnalystWidget)
#include "tst_analystwidget.moc"
