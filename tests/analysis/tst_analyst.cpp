/*
 * Tests the Analyst widget through its public methods, signals and two tables. Most tests push
 * rows with a graph number and a graph text, call buildTable and then compare cell texts, row
 * labels or recorded signals with the expected ones. The page table shows 1000 rows at a time, so
 * row counts around that number recur. Values are chosen so that a cell's text tells which row it
 * came from. Each test makes its own Analyst, but the clipboard is shared, so the copy tests first
 * put a known text there.
 */
#include "analysis/analyst.h"
#include "stderrcapture.h"
#include "tablegesture.h"

#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

// Lets addColumn and QFETCH carry selection ranges as test data.
Q_DECLARE_METATYPE(QTableWidgetSelectionRange)

class TestAnalyst : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each of these slots as a test, except those ending in _data, which supply the
    // data rows of the test with the same name.
    void emptyTable();
    void paging_data();
    void paging();
    void rebuildReturnsToFirstPage();
    void newPageShownFromItsTop_data();
    void newPageShownFromItsTop();
    void statistics();
    void takeKeepsRoomMade();
    void rangeChecks();
    void headerDropsEmptyNames();
    void vertexRowsShareLabel();
    void doubleClickOnSecondPage();
    void cellsCannotBeTypedOver_data();
    void cellsCannotBeTypedOver();
    void nextRowWalksGraphs();
    void hilight();
    void copyRows_data();
    void copyRows();
    void selectionEndsWithPage_data();
    void selectionEndsWithPage();
    void resultsFileBytes();
    void resultsFileFailure();
    void resultsFileNumbers();
};

namespace {
// A cell without an item reads as an empty text, so comparing with QString() holds for both a
// missing and a blank cell.
QString cell(QTableWidget *t, int r, int c)
{
    QTableWidgetItem *i = t->item(r, c);
    return i ? i->text() : QString();
}

// As for cells: a row without a header item reads as an empty label.
QString label(QTableWidget *t, int r)
{
    QTableWidgetItem *i = t->verticalHeaderItem(r);
    return i ? i->text() : QString();
}

// Two rows a graph, as in a vertex table; values that the cells round.
void fillPairs(Analyst &a, int n)
{
    a.clear();
    a.setHeader({"A", "B"});
    // Row 2, for example, holds 0.25 and 2000.5 and belongs to graph 1, which the table labels 2.
    for (int i = 0; i < n; ++i)
        a.push_back({i / 8.0, 1000 * i + 0.5}, i / 2, "A_");
    a.buildTable();
}

// Sends the real key press to the page table, so the tests cover the key handling along with the
// copied text.
void copy(Analyst &a)
{
    QTest::keyClick(a.pageTable(), Qt::Key_C, Qt::ControlModifier);
}

// One row a graph: row i holds i and 2i and belongs to graph i, so the row number, the graph
// number and the first value are all the same.
void fill(Analyst &a, int n)
{
    a.clear();
    a.setHeader({"A", "B"});
    for (int i = 0; i < n; ++i)
        a.push_back({double(i), double(2 * i)}, i, "A_");
    a.buildTable();
}
} // namespace

// An empty build must still emit both page signals: last() on a spy that recorded nothing would
// fail. The one column comes from the header alone.
void TestAnalyst::emptyTable()
{
    Analyst a(nullptr);
    QSignalSpy next(&a, &Analyst::signal_next_data_available);
    QSignalSpy prev(&a, &Analyst::signal_prev_data_available);
    a.clear();
    a.setHeader({"A"});
    a.buildTable();
    QCOMPARE(a.nbRows(), 0);
    QCOMPARE(a.pageTable()->columnCount(), 1);
    QCOMPARE(cell(a.statisticsTable(), 0, 0), QString());
    QCOMPARE(cell(a.pageTable(), 0, 0), QString());
    QCOMPARE(label(a.pageTable(), 0), QString());
    QCOMPARE(next.last().first().toBool(), false);
    QCOMPARE(prev.last().first().toBool(), false);
    QCOMPARE(a.currentRow(), -1);
}

// The counts sit around the page size: 1000 rows fill the first page exactly and offer no next
// one, 1001 spill one row over, and 2500 make three pages.
void TestAnalyst::paging_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hasNext");
    QTest::newRow("999") << 999 << false;
    QTest::newRow("1000") << 1000 << false;
    QTest::newRow("1001") << 1001 << true;
    QTest::newRow("2500") << 2500 << true;
}

void TestAnalyst::paging()
{
    QFETCH(int, rows);
    QFETCH(bool, hasNext);
    Analyst a(nullptr);
    QSignalSpy next(&a, &Analyst::signal_next_data_available);
    QSignalSpy total(&a, &Analyst::signal_total_data);
    fill(a, rows);
    QCOMPARE(total.last().first().toInt(), rows);
    QCOMPARE(next.last().first().toBool(), hasNext);
    // Row 999 is the last of a page and holds 2 * 999 = 1998 in its second column; with 999 rows
    // it is the first blank one.
    QCOMPARE(cell(a.pageTable(), 999, 1), rows >= 1000 ? QString("1998") : QString());
    if (!hasNext)
        return;
    QSignalSpy pos(&a, &Analyst::signal_cur_pos);
    QSignalSpy prev(&a, &Analyst::signal_prev_data_available);
    a.slot_build_next_table();
    QCOMPARE(pos.last().first().toInt(), 1000);
    QCOMPARE(prev.last().first().toBool(), true);
    // After one step forward, rows 1000 to 1999 are shown, so only the 2500-row case has yet
    // another page.
    QCOMPARE(next.last().first().toBool(), rows > 2000);
    QCOMPARE(cell(a.pageTable(), 0, 0), QString("1000"));
    QCOMPARE(label(a.pageTable(), 0), QString("1001"));
    // With 1001 rows one is shown, with 2500 a full 1000. On the short page the rows after it must
    // be blank in cell and label, or they would still show what the first page had there.
    const int shown = qMin(rows - 1000, 1000);
    if (shown < 1000) {
        QCOMPARE(cell(a.pageTable(), shown, 0), QString());
        QCOMPARE(label(a.pageTable(), shown), QString());
        QCOMPARE(label(a.pageTable(), 999), QString());
    }
    // Going back must fill the whole page again, including the rows the short page had blanked.
    a.slot_build_prev_table();
    QCOMPARE(pos.last().first().toInt(), 0);
    QCOMPARE(prev.last().first().toBool(), false);
    QCOMPARE(next.last().first().toBool(), true);
    QCOMPARE(cell(a.pageTable(), 999, 0), QString("999"));
    QCOMPARE(label(a.pageTable(), 999), QString("1000"));
}

// The second fill comes while page two is shown. If the page start stayed at 1000, the new table
// would open in its middle, so the start, the emitted position and the first cell are all checked.
void TestAnalyst::rebuildReturnsToFirstPage()
{
    Analyst a(nullptr);
    fill(a, 1500);
    a.slot_build_next_table();
    QSignalSpy pos(&a, &Analyst::signal_cur_pos);
    fill(a, 1500);
    QCOMPARE(a.getPageStart(), 0);
    QCOMPARE(pos.last().first().toInt(), 0);
    QCOMPARE(cell(a.pageTable(), 0, 0), QString("0"));
}

void TestAnalyst::newPageShownFromItsTop_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("firstLabel");
    QTest::newRow("rebuild with 4 rows") << "rebuild" << "1";
    QTest::newRow("next page of 4 rows") << "next" << "1001";
    QTest::newRow("previous page") << "prev" << "1";
}

// A table scrolled to the bottom of a full page shows the next page it gets
// from that page's first row, not the empty rows past a short page's end.
void TestAnalyst::newPageShownFromItsTop()
{
    QFETCH(QString, change);
    QFETCH(QString, firstLabel);
    Analyst a(nullptr);
    a.resize(400, 300);
    // The window has to be really shown, since scrolling and rowAt depend on the laid-out size.
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    // 1004 rows make one full page and a second page of four.
    fill(a, 1004);
    if (change == "prev")
        a.slot_build_next_table();
    QTableWidget *t = a.pageTable();
    t->scrollToBottom();
    QCoreApplication::processEvents();
    // Makes sure the table was really scrolled down; otherwise the check for the top at the end
    // would prove nothing. It holds on the four-row page too, because the blank rows stay in the
    // table.
    QVERIFY(t->rowAt(0) > 900);
    if (change == "rebuild")
        fill(a, 4);
    else if (change == "next")
        a.slot_build_next_table();
    else
        a.slot_build_prev_table();
    // Lets scrolling and layout work that was put off take place before the position is read.
    QCoreApplication::processEvents();
    QCOMPARE(t->verticalScrollBar()->value(), 0);
    QCOMPARE(t->rowAt(0), 0);
    QCOMPARE(label(t, t->rowAt(0)), firstLabel);
}

// The statistics rows are minimum, maximum and mean: for X they are -1, 4 and (3 - 1 + 4) / 3 = 2.
// In Y, 1e12 counts as an ordinary value. In Z, the NaN is passed over by minimum and maximum,
// giving 1 and 5, but makes the mean NaN.
void TestAnalyst::statistics()
{
    Analyst a(nullptr);
    a.clear();
    a.setHeader({"X", "Y", "Z"});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    a.push_back({3, 1e12, 1}, 0, "B_");
    a.push_back({-1, 2, nan}, 1, "B_");
    a.push_back({4, 0.5, 5}, 2, "B_");
    a.buildTable();
    QTableWidget *s = a.statisticsTable();
    QCOMPARE(cell(s, 0, 0), QString("-1"));
    QCOMPARE(cell(s, 1, 0), QString("4"));
    QCOMPARE(cell(s, 2, 0), QString("2"));
    QCOMPARE(cell(s, 1, 1), QString("1e+12"));
    QCOMPARE(cell(a.pageTable(), 0, 1), QString("1e+12"));
    QCOMPARE(cell(s, 0, 2), QString("1"));
    QCOMPARE(cell(s, 1, 2), QString("5"));
    QCOMPARE(cell(s, 2, 2), QString("nan"));
    // A narrower table after a wider one drops the extra columns and statistics.
    a.clear();
    a.setHeader({"X"});
    a.push_back({7}, 0, "A_");
    a.buildTable();
    QCOMPARE(s->columnCount(), 1);
    QCOMPARE(a.pageTable()->columnCount(), 1);
    // The mean of a single value is the value itself, so nothing of the earlier three rows has
    // stayed in the sum or the count.
    QCOMPARE(cell(s, 2, 0), QString("7"));
}

// A table build makes room for all its rows before it joins its slices, the
// first into empty lists: each list keeps that room, so that the next slices
// cost no copy of the millions already in.
void TestAnalyst::takeKeepsRoomMade()
{
    const int room = 1000;
    Analyst::Rows rows;
    rows.values.reserve(room);
    rows.graphs.reserve(room);
    rows.g6s.reserve(room);
    // Two slices of three rows each: the first meets empty lists, the second lists already in use.
    for (int first : {0, 3}) {
        Analyst::Rows slice;
        for (int i = first; i < first + 3; ++i)
            slice.append({double(i)}, i, QStringLiteral("B_"));
        rows.take(slice);
        // take() must leave the slice empty, so its rows are moved rather than held twice.
        QCOMPARE(slice.size(), 0);
    }
    QCOMPARE(rows.graphs, QVector<int>({0, 1, 2, 3, 4, 5}));
    QCOMPARE(rows.values.last(), QVector<double>({5.0}));
    QCOMPARE(rows.g6s.size(), 6);
    // Taking over the slice's own storage while the lists are empty would bring in its smaller
    // capacity, which these three checks would show.
    QCOMPARE(rows.values.capacity(), room);
    QCOMPARE(rows.graphs.capacity(), room);
    QCOMPARE(rows.g6s.capacity(), room);
}

// The table has three rows and two columns, so row 3 and column 2 are the first ones outside. A
// value outside comes back as 1e12, a vertex outside as 0, without a crash in either case.
void TestAnalyst::rangeChecks()
{
    Analyst a(nullptr);
    fill(a, 3);
    QCOMPARE(a.value(-1, 0), 1e12);
    QCOMPARE(a.value(0, -1), 1e12);
    QCOMPARE(a.value(0, 2), 1e12);
    QCOMPARE(a.value(3, 0), 1e12);
    QCOMPARE(a.value(2, 1), 4.0);
    QCOMPARE(a.vertex(5), 0);
    QCOMPARE(a.vertex(2), 2);
    // Starts at -1 so that the 0 below can only come from the failed call, which also writes one
    // line to standard error.
    int g = -1;
    QCOMPARE(captureStderr([&] { g = a.graphNo(3); }), QByteArray("Analyst::graphNo(3) failed\n"));
    QCOMPARE(g, 0);
    QCOMPARE(captureStderr([&] { g = a.graphNo(-1); }), QByteArray("Analyst::graphNo(-1) failed\n"));
    QCOMPARE(a.graphNo(1), 1);
}

// An empty name takes no column: three names with a blank in the middle give two columns, in the
// header and in the built table alike.
void TestAnalyst::headerDropsEmptyNames()
{
    Analyst a(nullptr);
    a.setHeader({"A", "", "C"});
    QCOMPARE(a.getHeader(), QStringList({"A", "C"}));
    a.buildTable();
    QCOMPARE(a.pageTable()->columnCount(), 2);
}

// Three rows of graph 4 all carry the label 5: labels count graphs from 1, not rows.
void TestAnalyst::vertexRowsShareLabel()
{
    Analyst a(nullptr);
    a.setHeader({"D"});
    for (int v = 0; v < 3; ++v)
        a.push_back({double(v)}, 4, "B_");
    a.buildTable();
    for (int r = 0; r < 3; ++r)
        QCOMPARE(label(a.pageTable(), r), QString("5"));
}

void TestAnalyst::doubleClickOnSecondPage()
{
    Analyst a(nullptr);
    a.clear();
    a.setHeader({"A"});
    // The graph number is three times the row number, so a mix-up of the two would show.
    for (int i = 0; i < 1200; ++i)
        a.push_back({double(i)}, 3 * i, "A_");
    a.buildTable();
    QSignalSpy load(&a, &Analyst::signal_load_graph);
    a.slot_build_next_table();
    // Row 7 of the second page is row 1007 overall, whose graph is 3021. Without the page start
    // the signal would carry 21.
    a.slot_cell_double_clicked(7, 0);
    QCOMPARE(load.count(), 1);
    QCOMPARE(load.first().first().toInt(), 3 * 1007);
    // The second page has 200 rows, so row 200 is the first blank one: a double click there
    // reports an error and loads nothing.
    QByteArray err = captureStderr([&] { a.slot_cell_double_clicked(200, 0); });
    QCOMPARE(err, QByteArray("ERROR IN Analyst::slot_cell_double_clicked(int r, int)\n"));
    QCOMPARE(load.count(), 1);
}

// A double click, F2 and plain typing are the usual ways to open an editor on a table cell. The
// key is 0 in the cases that press no extra key before typing.
void TestAnalyst::cellsCannotBeTypedOver_data()
{
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("click, then digits") << false << 1 << 0 << "7";
    QTest::newRow("double click, then digits") << false << 2 << 0 << "999";
    QTest::newRow("double click, then Space") << false << 2 << 0 << " ";
    QTest::newRow("F2, then digits") << false << 1 << int(Qt::Key_F2) << "5";
    QTest::newRow("Min, click, then digits") << true << 1 << 0 << "7";
    QTest::newRow("Mu, double click, then digits") << true << 2 << 0 << "999";
}

// The cells show computed values: whatever the mouse and the keys do, each
// keeps its value, and a double click on a row still loads its graph.
void TestAnalyst::cellsCannotBeTypedOver()
{
    QFETCH(bool, statistics);
    QFETCH(int, clicks);
    QFETCH(int, key);
    QFETCH(QString, typed);
    Analyst a(nullptr);
    fill(a, 5);
    a.resize(600, 400);
    a.show();
    a.activateWindow();
    // Key presses need the focus, which the window gets only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(&a));
    QTableWidget *t = statistics ? a.statisticsTable() : a.pageTable();
    // Row 2 of the statistics is the mean; row 3 of the page belongs to graph 3, so the signal
    // below must carry the row number.
    const int row = statistics ? 2 : 3;
    const QString before = cell(t, row, 1);
    QSignalSpy load(&a, &Analyst::signal_load_graph);
    TableGesture::typeOver(t, row, 1, clicks, key, typed);
    QCOMPARE(cell(t, row, 1), before);
    // Of all the cases, only a double click in the page table may load a graph, and just once.
    QCOMPARE(load.count(), !statistics && clicks == 2 ? 1 : 0);
    if (load.count() == 1)
        QCOMPARE(load.first().first().toInt(), row);
}

// The argument and the result are graph numbers, not row numbers. After graph 2, which has two
// rows, comes 5; after the last graph it wraps to the first, 0; and 3, which is not in the table,
// also gives 0.
void TestAnalyst::nextRowWalksGraphs()
{
    Analyst a(nullptr);
    a.setHeader({"A"});
    for (int g : {0, 2, 2, 5})
        a.push_back({1}, g, "A_");
    a.buildTable();
    QCOMPARE(a.nextRow(0), 2);
    QCOMPARE(a.nextRow(2), 5);
    QCOMPARE(a.nextRow(5), 0);
    QCOMPARE(a.nextRow(3), 0);
}

// Highlighting works within the page shown: graph 1050 is on the second page, so on the first it
// leaves no current row and does not turn the page. Once the page is turned, currentRow gives 1050
// and not 50, the place within the page. An unknown graph clears the current row again.
void TestAnalyst::hilight()
{
    Analyst a(nullptr);
    a.clear();
    a.setHeader({"A"});
    for (int i = 0; i < 1100; ++i)
        a.push_back({1}, i, "A_");
    a.buildTable();
    a.slot_hilight(42);
    QCOMPARE(a.currentRow(), 42);
    a.slot_hilight(1050);
    QCOMPARE(a.currentRow(), -1);
    a.slot_build_next_table();
    a.slot_hilight(1050);
    QCOMPARE(a.currentRow(), 1050);
    a.slot_hilight(5000);
    QCOMPARE(a.currentRow(), -1);
}

// Besides the selected columns, the text has the graph label in front of each row. A single
// selected cell still gets its column name and label, so what is pasted stays readable.
void TestAnalyst::copyRows_data()
{
    QTest::addColumn<bool>("nextPage");
    QTest::addColumn<QTableWidgetSelectionRange>("cells");
    QTest::addColumn<QString>("copied");
    QTest::newRow("five rows") << false << QTableWidgetSelectionRange(2, 0, 6, 1)
                               << "Graph\tA\tB\n2\t0.25\t2000.5\n2\t0.375\t3000.5\n3\t0.5\t4000.5\n"
                                  "3\t0.625\t5000.5\n4\t0.75\t6000.5\n";
    QTest::newRow("a block of one column") << false << QTableWidgetSelectionRange(1, 1, 2, 1)
                                           << "Graph\tB\n1\t1000.5\n2\t2000.5\n";
    QTest::newRow("one cell") << false << QTableWidgetSelectionRange(0, 0, 0, 0) << "Graph\tA\n1\t0\n";
    // Row 0 of the second page is row 1000 overall: graph 500, label 501, values 125 and
    // 1000000.5, the latter shown with six digits as 1e+06.
    QTest::newRow("rows of the next page") << true << QTableWidgetSelectionRange(0, 0, 1, 1)
                                           << "Graph\tA\tB\n501\t125\t1e+06\n501\t125.125\t1.001e+06\n";
    // The second page has 500 rows, so row 499 is the last with data and the two after it add no
    // lines.
    QTest::newRow("rows past the last one") << true << QTableWidgetSelectionRange(499, 0, 501, 1)
                                            << "Graph\tA\tB\n750\t187.375\t1.499e+06\n";
    // With no filled row selected, the clipboard keeps its old text rather than getting a lone
    // header line.
    QTest::newRow("only rows past the last one") << true << QTableWidgetSelectionRange(500, 0, 501, 1) << "before";
}

// Ctrl+C copies the selected rows for a spreadsheet: the column names, then
// the rows with their labels, as shown.
void TestAnalyst::copyRows()
{
    QFETCH(bool, nextPage);
    QFETCH(QTableWidgetSelectionRange, cells);
    QFETCH(QString, copied);
    Analyst a(nullptr);
    fillPairs(a, 1500);
    if (nextPage)
        a.slot_build_next_table();
    // As a click and a drag do: the current cell first.
    a.pageTable()->setCurrentCell(cells.topRow(), cells.leftColumn());
    a.pageTable()->setRangeSelected(cells, true);
    // A known text tells "nothing was copied" apart from "an empty text was copied".
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    copy(a);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestAnalyst::selectionEndsWithPage_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("next page") << "next";
    QTest::newRow("previous page") << "prev";
    QTest::newRow("rebuild") << "rebuild";
}

// Rows selected on one page do not stay highlighted on the rows of other
// graphs that take their place, nor are they copied or deleted there.
void TestAnalyst::selectionEndsWithPage()
{
    QFETCH(QString, change);
    Analyst a(nullptr);
    fillPairs(a, 2500);
    if (change == "prev")
        a.slot_build_next_table();
    QTableWidget *t = a.pageTable();
    t->setCurrentCell(4, 0);
    t->setRangeSelected(QTableWidgetSelectionRange(2, 0, 6, 1), true);
    // Five rows of two columns are ten cells. This makes sure there was a selection to lose before
    // the page changes.
    QCOMPARE(t->selectionModel()->selectedIndexes().size(), 10);
    if (change == "next")
        a.slot_build_next_table();
    else if (change == "prev")
        a.slot_build_prev_table();
    else
        fillPairs(a, 2500);
    // The current cell has to go as well as the selection, since currentRow would otherwise point
    // at another graph's row.
    QVERIFY(t->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(a.currentRow(), -1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // With nothing selected, the copy must leave the clipboard alone.
    copy(a);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

// An empty table still gives a file with the header line. With rows, the first column holds the
// graph text given to push_back, not the number used as label on screen, so two rows of graph 1
// can differ there. The second save replaces the file instead of adding to it.
void TestAnalyst::resultsFileBytes()
{
    QTemporaryDir dir;
    Analyst a(nullptr);
    const QString path = dir.filePath("r.txt");
    a.setHeader({"ORDER", "ENERGY"});
    a.buildTable();
    QVERIFY(a.save(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Graph\tORDER\tENERGY\n"));
    f.close();
    a.push_back({3, 2.8284271247}, 0, "Bw");
    a.push_back({4, 1e12}, 1, "Cr");
    a.push_back({2, 0.125}, 1, "A_");
    a.buildTable();
    QVERIFY(a.save(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Graph\tORDER\tENERGY\nBw\t3\t2.82843\nCr\t4\t1e+12\nA_\t2\t0.125\n"));
}

// Both an empty path and a folder that does not exist must come back as false.
void TestAnalyst::resultsFileFailure()
{
    QTemporaryDir dir;
    Analyst a(nullptr);
    QVERIFY(!a.save(QString()));
    QVERIFY(!a.save(dir.filePath("missing/r.txt")));
}

// Every value is written as the table shows it, whether it repeats the one
// above (as a vertex table's graph values do) or not.
void TestAnalyst::resultsFileNumbers()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The values cover the turns in the number format: 999999 is written in full but 1e6 as 1e+06.
    // Others lie just outside the 32-bit integers, are not finite, or, like 0 and -0.0, compare
    // equal though they are different numbers. NaN does not even equal itself.
    const QVector<double> values = {0, -0.0, 7, -7, 999999, -999999, 1e6, -1e6, 123456.5, 999999.5, 0.1, 1e12,
                                    nan, -nan, inf, -inf, 2147483648.0, -2147483649.0, 1e-7, 3.0000001, 65536};
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    Analyst a(nullptr);
    a.setHeader({"A", "B"});
    const QString g6 = "Bw";
    QByteArray expected = "Graph\tA\tB\n";
    int graph = 0;
    for (double v : values)
        for (double w : {v, v, 1.5}) {
            // Every third row gets another graph text, so text and number stop repeating in the
            // same row and start again in the next.
            const bool same = ++graph % 3 != 0;
            a.push_back({v, w}, graph, same ? g6 : QString("Cr"));
            // The expected text comes from formatting each value on its own, so any shortcut for
            // repeated values in save() must give the same bytes.
            expected += (same ? "Bw" : "Cr") + QByteArray("\t") + QString::number(v, 'g', 6).toLatin1() + '\t'
                      + QString::number(w, 'g', 6).toLatin1() + '\n';
        }
    a.buildTable();
    QVERIFY(a.save(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
}

// Creates the application object that widgets and the clipboard need. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAnalyst)
#include "tst_analyst.moc"
