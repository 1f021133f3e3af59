/*
 * Runs the graph list loader on files written for the purpose and checks which lines become
 * graphs, what is reported and how the lists stand afterwards. A typical test writes bytes to a
 * temporary directory, names the file to the loader, starts the load and joins it before reading
 * signals or lists. Three stores are kept apart: the current list (getGraphs), the batch of the
 * last accepted load with its last graph read (getBatch), and the graphs added singly
 * (getWaiting). Standard error is captured because the line counter and the cancel notice go
 * there. A loader reads graph6 unless setDataType says otherwise.
 */
#include "analysis/dataloader.h"
#include "analysiskit.h"
#include "graph/graph.h"
#include "problem/problem.h"
#include "hanglimit.h"
#include "stderrcapture.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Loads run on a private copy of the problem; the board problem here is the
// one handed to the loader.
class TestDataLoader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void filterModes_data();
    void filterModes();
    void lineCounterOnStderr();
    void skipsBadLines();
    void listsSayWhy_data();
    void listsSayWhy();
    void readLineAsTheLoad();
    void g6OrdersZeroTo32();
    void graph6Header_data();
    void graph6Header();
    void loadReplacesListAndBatch();
    void handBackKeepsBatch();
    void batchKeepsLastGraphRead();
    void loadAndWaitingGraphsApart_data();
    void loadAndWaitingGraphsApart();
    void dropTakesItsOwnDeliveryOnly();
    void unopenedFileDoesNothing();
    void refusedWhileRunning();
    void cancelBeforeFirstLine();
    void cancelDuringLoad();
    void destroyDuringLoad();
    void boardObjectsUntouched();

private:
    // Runs one load to its end and returns the console lines.
    QStringList load(DataLoader &l, const QString &path);
    QString write(const QByteArray &bytes);
    QByteArray manyLines(int n) const;
    // Nine lines, three of them graphs, shared by skipsBadLines and readLineAsTheLoad so that the
    // whole load and the line reader are held to the same sorting.
    static QByteArray mixedLines();

    // Owns the files of the running test; replacing it deletes the directory of the test before.
    std::unique_ptr<QTemporaryDir> dir;
    // Number of the next file name. It is not reset between tests, which does no harm as the
    // directory is new each time.
    int files = 0;
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// files of another.
void TestDataLoader::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

// Every call takes a new name (list0, list1 and so on), so a test can load a second list while the
// first file still exists.
QString TestDataLoader::write(const QByteArray &bytes)
{
    const QString path = dir->filePath(QString("list%1").arg(files++));
    // QVERIFY leaves by a plain return, which a function with a result cannot use; qFatal ends the
    // run instead.
    if (!AnalysisKit::writeFile(path, bytes))
        qFatal("cannot write test file");
    return path;
}

// Failures come back as text in the returned list, so a caller that compares the console lines
// fails with the reason on show. A refused list gives "no completion", since it ends without
// signal_load_complete.
QStringList TestDataLoader::load(DataLoader &l, const QString &path)
{
    // Both spies must be connected before the start, or signals sent early in the load would be
    // missed.
    QSignalSpy console(&l, &DataLoader::signal_console);
    QSignalSpy done(&l, &DataLoader::signal_load_complete);
    if (!l.setFilename(path) || !l.startLoad())
        return {"not started"};
    // The spies and the loader's lists are read only once the load has ended; before that the
    // counts could still change.
    if (!l.join(HangLimit::ms))
        return {"timeout"};
    QStringList lines;
    for (const QList<QVariant> &c : qAsConst(console))
        lines << c.first().toString();
    if (done.count() != 1)
        lines << "no completion";
    return lines;
}

// graph6 lines of the two paths on three vertices, alternating.
QByteArray TestDataLoader::manyLines(int n) const
{
    // In graph6 a character stands for its code less 63: B is 3 vertices, W is 24 = 011000 and g
    // is 40 = 101000. Three vertices have 3 pairs, so the first three bits count: BW is "3 011"
    // and Bg is "3 101".
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += (i % 2) ? "Bg\n" : "BW\n";
    return b;
}

void TestDataLoader::filterModes_data()
{
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QVector<QString>>("kept");
    // Two edges connect three vertices, while the single edge of "3 100" leaves one vertex alone.
    // With the filter on, just the connected graph stays.
    QTest::newRow("on") << true << QVector<QString>({"3 101"});
    QTest::newRow("off") << false << QVector<QString>({"3 101", "3 100"});
}

void TestDataLoader::filterModes()
{
    QFETCH(bool, filter);
    QFETCH(QVector<QString>, kept);
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER"}, true));
    DataLoader l(p.get(), &board, nullptr);
    l.setDataType("qvn");
    l.setFilter(filter);
    QStringList console;
    // The console lines are assigned through the reference capture, as captureStderr itself
    // returns what went to standard error.
    captureStderr([&] { console = load(l, write("3 101\n3 100\n")); });
    QCOMPARE(console, QStringList({QString::number(kept.size()) + " graphs loaded."}));
    QCOMPARE(l.getGraphs(), kept);
}

// The counter goes to standard error every 10000 lines, starting at 0. With 20001 lines the third
// step, 20000, is reached, and the console still gets its one summary line.
void TestDataLoader::lineCounterOnStderr()
{
    // With no problem and no board graph the loader still reads and keeps graphs; there is just
    // nothing to filter them by.
    DataLoader l(nullptr, nullptr, nullptr);
    const QString path = write(manyLines(20001));
    QStringList console;
    const QByteArray err = captureStderr([&] { console = load(l, path); });
    QCOMPARE(err, QByteArray("0\n10000\n20000\n"));
    QCOMPARE(console, QStringList({"20001 graphs loaded."}));
    // The list holds graph strings and not the graph6 text of the file: the first line, BW, is
    // stored as "3 011".
    QCOMPARE(l.getGraphs().first(), QString("3 011"));
}

QByteArray TestDataLoader::mixedLines()
{
    QByteArray bytes = "Bw\n\n   \nB\nBw extra\n";
    bytes += "Bw" + QByteArray(100000, '~') + "\n";   // over-long, read whole
    // The carriage return is dropped: A is 2 vertices and _ is 32 = 100000, so the line reads as
    // "2 1".
    bytes += "A_\r\n";
    // The length is given explicitly, so the two null bytes really are in the line and do not end
    // the string early.
    bytes += "B" + QByteArray(2, '\0') + "\n";
    bytes += "Bo";                                       // last line without line feed
    return bytes;
}

void TestDataLoader::skipsBadLines()
{
    DataLoader l(nullptr, nullptr, nullptr);
    QStringList console;
    captureStderr([&] { console = load(l, write(mixedLines())); });
    QCOMPARE(console, QStringList({"3 graphs loaded.",
                                   "6 lines skipped in " + QDir::toNativeSeparators(l.getFilename())
                                       + ": 4 not graph6 (the first at line 3: \"   \"), 1 longer than any graph "
                                         "of 32 vertices (line 6), 1 blank (line 2)"}));
    QCOMPARE(l.getGraphs(), QVector<QString>({"3 111", "2 1", "3 110"}));
    QCOMPARE(l.skippedLines(), 6);
}

void TestDataLoader::listsSayWhy_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("loaded"); // -1: refused, nothing loaded
    QTest::addColumn<QString>("told"); // the skipped lines, or the refusal; <file> for the list
    // The backquote is 96 - 63 = 33 vertices. They have 33 * 32 / 2 = 528 pairs, which at 6 bits a
    // character need 88 characters; each ? is six zero bits.
    const QByteArray order33 = "`" + QByteArray(88, '?');
    QByteArray paths;
    for (int i = 0; i < 21; ++i)
        paths += (i % 2) ? "Bg\n" : "BW\n";
    QTest::newRow("one graph of order 33") << "g6" << order33 + "\n" << -1
                                           << "No graph was loaded: 1 line skipped in <file>: 1 with a graph of more "
                                              "than 32 vertices (line 1). The tables are as they were.";
    const QByteArray order63 = "~??~" + QByteArray(326, '?');
    QTest::newRow("graphs of order 33 and 63") << "g6" << order33 + "\n" + order63 + "\r\n" << -1
                                               << "No graph was loaded: 2 lines skipped in <file>: 2 with a graph of "
                                                  "more than 32 vertices (the first at line 1). The tables are as they "
                                                  "were.";
    QTest::newRow("order 33 among graphs") << "g6" << "Bw\n" + order33 + "\nBw\n" << 2
                                           << "1 line skipped in <file>: 1 with a graph of more than 32 vertices (line 2)";
    QTest::newRow("order 33 after the header") << "g6" << ">>graph6<<" + order33 + "\nBw\n" << 1
                                               << "1 line skipped in <file>: 1 with a graph of more than 32 vertices "
                                                  "(line 1)";
    // A line is a graph too large only when it is graph6 whole: its first
    // character alone names no order.
    QTest::newRow("plain text") << "g6" << QByteArray("hallo welt\n") << -1
                                << "No graph was loaded: 1 line skipped in <file>: 1 not graph6 (line 1: \"hallo "
                                   "welt\"). The tables are as they were.";
    // Read as an order, h would be 104 - 63 = 41, which needs 137 more characters. The four that
    // follow cannot make a graph, so the line is called not graph6 and not too large.
    QTest::newRow("plain text among graphs") << "g6" << QByteArray("Bw\nhallo\nBw\n") << 2
                                             << "1 line skipped in <file>: 1 not graph6 (line 2: \"hallo\")";
    // One order character and 87 of the 88 needed. The quoted text is cut to 40 characters, here
    // the backquote and 39 of the rest, before the dots.
    QTest::newRow("order 33, a character short") << "g6" << order33.left(88) + "\n" << -1
                                                 << "No graph was loaded: 1 line skipped in <file>: 1 not graph6 (line "
                                                    "1: \"`" + QString(39, '?') + "...\"). The tables are as they were.";
    // The length is right this time, but code 127 lies just above 126, the highest that graph6
    // uses.
    QTest::newRow("order 33, a character beyond graph6") << "g6" << order33.left(88) + "\x7F\n" << -1
                                                         << "No graph was loaded: 1 line skipped in <file>: 1 not "
                                                            "graph6 (line 1: \"`" + QString(39, '?')
                                                                + "...\"). The tables are as they were.";
    // Four characters of order and 325 of the 326 needed, so the long form is checked for its full
    // length too.
    QTest::newRow("order 63, a character short") << "g6" << order63.left(329) + "\n" << -1
                                                 << "No graph was loaded: 1 line skipped in <file>: 1 not graph6 (line "
                                                    "1: \"~??~" + QString(36, '?') + "...\"). The tables are as they were.";
    QTest::newRow("byte order mark") << "g6" << "\xEF\xBB\xBF" + paths << 21 << "";
    // QByteArray::replace changes the array it is called on, so it works on a copy and leaves
    // paths alone.
    QTest::newRow("byte order mark, CR LF") << "g6" << "\xEF\xBB\xBF" + QByteArray(paths).replace("\n", "\r\n") << 21
                                            << "";
    QTest::newRow("graph6 header after the mark") << "g6" << "\xEF\xBB\xBF>>graph6<<" + paths << 21 << "";
    QTest::newRow("empty") << "g6" << QByteArray() << -1
                           << "No graph was loaded from <file>: it is empty. The tables are as they were.";
    // A lone carriage return before the line feed counts as a blank line, like an empty one.
    QTest::newRow("blank lines only") << "g6" << QByteArray("\n\r\n") << -1
                                      << "No graph was loaded: 2 lines skipped in <file>: 2 blank (the first at line 1). "
                                         "The tables are as they were.";
    QTest::newRow("junk") << "g6" << QByteArray("%PDF-1.4\n%\xE2\xE3\n") << -1
                          << "No graph was loaded: 2 lines skipped in <file>: 2 not graph6 (the first at line 1: "
                             "\"%PDF-1.4\"). The tables are as they were.";
    // The length of 8 is needed because the text holds null bytes. The literal is split after \xFE
    // since B is a hexadecimal digit and would be taken into the escape.
    QTest::newRow("UTF-16") << "g6" << QByteArray("\xFF\xFE" "B\0w\0\n\0", 8) << -1
                            << "No graph was loaded from <file>: it is not a plain text file: it holds UTF-16 text. The "
                               "tables are as they were.";
    // In the qvn form the order is followed by one digit for each pair of vertices, here exactly
    // 528, so the line is a proper graph that is merely too large.
    QTest::newRow("graph strings, order 33") << "qvn" << "33 " + QByteArray(528, '0') + "\n3 011\n" << 1
                                             << "1 line skipped in <file>: 1 with a graph of more than 32 vertices (line 1)";
    QTest::newRow("graph strings, order 33, words") << "qvn" << QByteArray("33 hallo welt\n") << -1
                                                    << "No graph was loaded: 1 line skipped in <file>: 1 not a graph "
                                                       "string (line 1: \"33 hallo welt\"). The tables are as they "
                                                       "were.";
    // One digit more than the 528 pairs of 33 vertices: the line fits no graph of its order and is
    // reported as malformed.
    QTest::newRow("graph strings, order 33, too many bits") << "qvn" << "33 " + QByteArray(529, '0') + "\n" << -1
                                                            << "No graph was loaded: 1 line skipped in <file>: 1 not a "
                                                               "graph string (line 1: \"33 " + QString(37, '0')
                                                                   + "...\"). The tables are as they were.";
    // Four digits are far fewer than 528 and another field follows, yet the line counts as too
    // large. Compare the rows before it, where letters or a surplus digit make it no graph string.
    QTest::newRow("graph strings, order 33, a field after") << "qvn" << QByteArray("33 0110 x\n") << -1
                                                            << "No graph was loaded: 1 line skipped in <file>: 1 with "
                                                               "a graph of more than 32 vertices (line 1). The tables "
                                                               "are as they were.";
    // The value is 3 and the three digits would fit, but an order written in ten digits is not
    // accepted.
    QTest::newRow("graph strings, order 3 in ten digits") << "qvn" << QByteArray("0000000003 011\n") << -1
                                                          << "No graph was loaded: 1 line skipped in <file>: 1 not a "
                                                             "graph string (line 1: \"0000000003 011\"). The tables "
                                                             "are as they were.";
    // Twenty nines exceed even an unsigned 64-bit integer, so this row shows that such an order is
    // still reported as too large and does not wrap to a small one.
    QTest::newRow("graph strings, an order beyond any") << "qvn" << QByteArray("99999999999999999999 01\n") << -1
                                                        << "No graph was loaded: 1 line skipped in <file>: 1 with a "
                                                           "graph of more than 32 vertices (line 1). The tables are "
                                                           "as they were.";
    QTest::newRow("graph strings, graph6 given") << "qvn" << QByteArray("Bw\n") << -1
                                                 << "No graph was loaded: 1 line skipped in <file>: 1 not a graph string "
                                                    "(line 1: \"Bw\"). The tables are as they were.";
    QTest::newRow("graph strings, byte order mark") << "qvn" << QByteArray("\xEF\xBB\xBF" "3 011\r\n2 1\r\n") << 2 << "";
}

// A list says what it skipped and why, naming the file; one of which no line
// reads is refused in a box (the load's failure), and the lists stay as they
// were. A byte order mark and CR LF line ends read as if absent.
void TestDataLoader::listsSayWhy()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(int, loaded);
    QFETCH(QString, told);
    DataLoader l(nullptr, nullptr, nullptr);
    l.setDataType(type);
    // One graph is put in first, so that a refused load can be told from one that emptied the
    // list.
    l.setGraphs({"2 1"});
    const QString path = write(bytes);
    // The path exists only after write, so the placeholder of the data row is filled in here, in
    // the platform's own notation as the messages show it.
    told.replace("<file>", QDir::toNativeSeparators(path));
    QSignalSpy console(&l, &DataLoader::signal_console);
    QSignalSpy done(&l, &DataLoader::signal_load_complete);
    QSignalSpy failed(&l, &DataLoader::signal_load_failed);
    captureStderr([&] {
        // QVERIFY inside a lambda leaves the lambda only; the comparisons after it still run.
        QVERIFY(l.setFilename(path));
        QVERIFY(l.startLoad());
        QVERIFY(l.join(HangLimit::ms));
    });
    QStringList lines;
    for (const QList<QVariant> &c : qAsConst(console))
        lines << c.first().toString();
    // A refusal is told by signal_load_failed alone: no console line, no completion, and the list
    // keeps "2 1".
    if (loaded < 0) {
        QCOMPARE(lines, QStringList());
        QCOMPARE(done.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), told);
        QCOMPARE(l.getGraphs(), QVector<QString>({"2 1"}));
        return;
    }
    // The wording does not change with the number: one graph gives "1 graphs loaded."
    QStringList expected{QString::number(loaded) + " graphs loaded."};
    if (!told.isEmpty())
        expected << told;
    QCOMPARE(lines, expected);
    QCOMPARE(done.count(), 1);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(l.getGraphs().size(), loaded);
}

// The line reader on its own, from memory, sorts the lines as the load does.
void TestDataLoader::readLineAsTheLoad()
{
    QByteArray bytes = mixedLines();
    // QBuffer works on the array itself and takes no copy, so bytes has to outlive it.
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    Graph g("g", false);
    QVector<QString> kept;
    int skipped = 0;
    // A skipped line gives a value other than End, so the loop goes on past bad lines and stops at
    // the end of the data only.
    for (DataLoader::Line line; (line = DataLoader::readLine(in, &g, true)) != DataLoader::Line::End;) {
        if (line == DataLoader::Line::Read)
            kept.append(g.currentGraphData());
        else
            ++skipped;
    }
    QCOMPARE(kept, QVector<QString>({"3 111", "2 1", "3 110"}));
    QCOMPARE(skipped, 6);
}

void TestDataLoader::g6OrdersZeroTo32()
{
    QByteArray bytes;
    QVector<QString> expected;
    Graph g("g", false);
    // The limits on both sides: 0 and 1 have no pairs and so no edge characters, and 32 is the
    // largest order loaded, with 496 pairs in 83 characters.
    for (int n : {0, 1, 2, 17, 31, 32}) {
        g.clear();
        for (int v = 0; v < n; ++v)
            g.addNode();
        // Builds a path through all the vertices. The loop does nothing for 0 or 1 vertices.
        for (int v = 1; v < n; ++v)
            g.addEdge(v - 1, v);
        // The same graph is written to the file in graph6 and expected back as a graph string, so
        // the test holds the writer and the loader to one encoding.
        bytes += g.g6currentGraphData().toLatin1() + "\n";
        expected << g.currentGraphData();
    }
    DataLoader l(nullptr, nullptr, nullptr);
    captureStderr([&] { load(l, write(bytes)); });
    QCOMPARE(l.getGraphs(), expected);
}

void TestDataLoader::graph6Header_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("graphs");
    // Lines of "geng -c 4 -h".
    QTest::newRow("first line") << QByteArray(">>graph6<<CF\nCU\nCV\nC]\nC^\nC~\n") << 6;
    // The header and the carriage return are both removed, leaving CF, a graph on 4 vertices whose
    // 6 pairs fill one character.
    QTest::newRow("CR LF") << QByteArray(">>graph6<<CF\r\nCU\r\nCV\r\n") << 3;
    // The header turns up again on the third line, as when two files are appended, so it is not
    // looked for at the start of the file alone.
    QTest::newRow("two lists joined") << QByteArray(">>graph6<<CF\nCU\n>>graph6<<CV\nC]\n") << 4;
    QTest::newRow("one line") << QByteArray(">>graph6<<C~") << 1;
}

// The header loses no graph: the list reads as the same list without it.
void TestDataLoader::graph6Header()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, graphs);
    DataLoader plain(nullptr, nullptr, nullptr);
    // The list without headers is loaded first as the reference. The replacement is done on a copy
    // because bytes is needed unchanged below.
    captureStderr([&] { load(plain, write(QByteArray(bytes).replace(">>graph6<<", ""))); });
    DataLoader l(nullptr, nullptr, nullptr);
    QStringList console;
    captureStderr([&] { console = load(l, write(bytes)); });
    QCOMPARE(console, QStringList({QString::number(graphs) + " graphs loaded."}));
    QCOMPARE(l.getGraphs(), plain.getGraphs());
    QCOMPARE(l.skippedLines(), 0);
}

// The graph added beforehand is in neither the list nor the batch after the load, and the chosen
// data type survives it.
void TestDataLoader::loadReplacesListAndBatch()
{
    DataLoader l(nullptr, nullptr, nullptr);
    l.addGraph("2 1");
    l.setDataType("qvn");
    captureStderr([&] { load(l, write("3 111\n")); });
    QCOMPARE(l.getGraphs(), QVector<QString>({"3 111"}));
    QCOMPARE(l.getBatch(), QVector<QString>({"3 111"}));
    QCOMPARE(l.getDataType(), QString("qvn"));
}

// Handing back a list with setGraphs replaces the current list only; the graph waiting from
// addGraph stays until clear.
void TestDataLoader::handBackKeepsBatch()
{
    DataLoader l(nullptr, nullptr, nullptr);
    l.clear();
    l.addGraph("2 1");
    l.setGraphs({"2 0", "2 1"});
    QCOMPARE(l.getGraphs(), QVector<QString>({"2 0", "2 1"}));
    QCOMPARE(l.getWaiting(), QVector<QString>({"2 1"}));
    l.clear();
    QCOMPARE(l.getWaiting().size(), 0);
}

// The last graph read, kept or not; a skipped line is no graph read. It goes
// with the load's batch only.
void TestDataLoader::batchKeepsLastGraphRead()
{
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER"}, true));
    DataLoader l(p.get(), &board, nullptr);
    l.setDataType("qvn");
    QString last;
    // Without a connection to its other vertices "4 100000" is read and then filtered out, so it
    // is the last graph read but not in the batch. The last line, "bad", is no graph and does not
    // replace it.
    captureStderr([&] { load(l, write("3 101\n4 100000\nbad\n")); });
    QCOMPARE(l.getBatch(&last), QVector<QString>({"3 101"}));
    QCOMPARE(last, QString("4 100000"));
    // The optional argument of getBatch receives the last graph read, which setGraphs leaves alone
    // although it replaces the list.
    l.setGraphs({"2 1"});
    l.getBatch(&last);
    QCOMPARE(last, QString("4 100000"));
    // The search's graphs and their clear leave the load's batch alone.
    l.clear();
    l.addGraph("2 1");
    QCOMPARE(l.getBatch(&last), QVector<QString>({"3 101"}));
    QCOMPARE(last, QString("4 100000"));
    // A list of which no line reads is refused: the batch stays as it was.
    QSignalSpy failed(&l, &DataLoader::signal_load_failed);
    captureStderr([&] { load(l, write("bad\n")); });
    QCOMPARE(failed.count(), 1);
    QCOMPARE(l.getBatch(&last), QVector<QString>({"3 101"}));
    QCOMPARE(last, QString("4 100000"));
}

void TestDataLoader::loadAndWaitingGraphsApart_data()
{
    QTest::addColumn<bool>("searchFirst");
    QTest::newRow("the search ends, then a load") << true;
    QTest::newRow("a load ends, then the search") << false;
}

// The graphs a search hands over wait until they are added; a load in
// between, before or after, neither replaces them nor joins them.
void TestDataLoader::loadAndWaitingGraphsApart()
{
    QFETCH(bool, searchFirst);
    DataLoader l(nullptr, nullptr, nullptr);
    l.setDataType("qvn");
    // A search is played by its calls on the loader: clear, then one addGraph for each graph
    // found.
    const auto search = [&] {
        l.clear();
        l.addGraph("2 1");
        l.addGraph("3 111");
    };
    if (searchFirst)
        search();
    QStringList console;
    captureStderr([&] { console = load(l, write("3 101\n4 100000\n")); });
    QCOMPARE(console, QStringList({"2 graphs loaded."}));
    if (!searchFirst)
        search();
    QCOMPARE(l.getWaiting(), QVector<QString>({"2 1", "3 111"}));
    QCOMPARE(l.getBatch(), QVector<QString>({"3 101", "4 100000"}));
    // The current list shows whoever came last. When the search ends second, its clear removes the
    // loaded graphs from this list but not from the batch.
    QCOMPARE(l.getGraphs(), searchFirst ? QVector<QString>({"3 101", "4 100000"})
                                        : QVector<QString>({"2 1", "3 111"}));
}

// A stack gives up a delivery some time after it took it: by then a later
// load or more of the search's graphs may be in the loader, and they stay.
void TestDataLoader::dropTakesItsOwnDeliveryOnly()
{
    // The spy stores signal arguments as QVariant, which needs the vector type registered first.
    qRegisterMetaType<QVector<QString>>();
    DataLoader l(nullptr, nullptr, nullptr);
    l.setDataType("qvn");
    QSignalSpy dropped(&l, &DataLoader::signal_batch_dropped);
    captureStderr([&] { load(l, write("3 101\n")); });
    // This copy stands for the delivery a stack has taken; the next load replaces the batch behind
    // it.
    const QVector<QString> first = l.getBatch();
    captureStderr([&] { load(l, write("2 1\n3 111\n")); });
    l.drop(first);
    QCOMPARE(l.getBatch(), QVector<QString>({"2 1", "3 111"}));
    QCOMPARE(dropped.size(), 1);
    // The signal carries the strings given up even though the batch no longer held them.
    QCOMPARE(dropped.last().first().value<QVector<QString>>(), first);
    QString last;
    // Dropping the current batch empties it and forgets the last graph read as well.
    l.drop(l.getBatch());
    QCOMPARE(l.getBatch(&last).size(), 0);
    QCOMPARE(last, QString());

    l.addGraph("2 0");
    l.addGraph("4 111111");
    // Taken before the third graph is added, so the drop may remove the first two and must leave
    // "3 011".
    const QVector<QString> taken = l.getWaiting();
    l.addGraph("3 011");
    l.drop(taken);
    QCOMPARE(l.getWaiting(), QVector<QString>({"3 011"}));
    // Equal strings are not the strings taken.
    l.drop({"3 011"});
    QCOMPARE(l.getWaiting(), QVector<QString>({"3 011"}));
    // One signal for each of the four drops, including the last, which removed nothing.
    QCOMPARE(dropped.size(), 4);
}

void TestDataLoader::unopenedFileDoesNothing()
{
    DataLoader l(nullptr, nullptr, nullptr);
    l.addGraph("2 1");
    QVERIFY(!l.setFilename(QString()));
    QVERIFY(!l.setFilename(dir->filePath("missing.g6")));
    QSignalSpy done(&l, &DataLoader::signal_load_complete);
    QVERIFY(!l.startLoad());
    // Started directly, past the check in startLoad, the thread has no file and must end at once
    // without a completion or a change to the list.
    l.start();
    QVERIFY(l.join(HangLimit::ms));
    QCOMPARE(done.count(), 0);
    QCOMPARE(l.getGraphs(), QVector<QString>({"2 1"}));
}

void TestDataLoader::refusedWhileRunning()
{
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER", "ENERGY"}, true));
    DataLoader l(p.get(), &board, nullptr);
    const QString big = write(manyLines(200000));
    // The gate is set up before the start, so that reached can tell when the load is under way and
    // the refusals below do not depend on timing.
    AnalysisKit::LoadGate gate(l, false);
    captureStderr([&] {
        QVERIFY(l.setFilename(big));
        QVERIFY(l.startLoad());
        QVERIFY(gate.reached());
        QVERIFY(!l.startLoad());
        QVERIFY(!l.setFilename(big));
        // Ends the load early; the join would otherwise have to wait for the rest of the 200000
        // lines.
        l.slot_cancel();
        QVERIFY(l.join(HangLimit::ms));
    });
}

void TestDataLoader::cancelBeforeFirstLine()
{
    DataLoader l(nullptr, nullptr, nullptr);
    // A direct connection runs the slot inside the emit, so the cancel is in place before the
    // loader goes on to the first line. A queued one would take effect only when the receiver's
    // thread handles its events.
    connect(&l, &DataLoader::signal_progress, &l, &DataLoader::slot_cancel, Qt::DirectConnection);
    QStringList console;
    const QByteArray err = captureStderr([&] { console = load(l, write(manyLines(10))); });
    QCOMPARE(console, QStringList({"0 graphs loaded. The load was cancelled: the rest of the file was not read."}));
    // Nothing is written at all, neither the counter's first 0 nor the cancel notice.
    QCOMPARE(err, QByteArray());
}

// The first progress report after the start arrives about 50 ms into the
// load; cancelling there stops it after the line in progress.
void TestDataLoader::cancelDuringLoad()
{
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER", "ENERGY", "ALGCONN"}, true));
    DataLoader l(p.get(), &board, nullptr);
    const int lines = 400000;
    connect(
        &l, &DataLoader::signal_progress, &l,
        [&l](int, qint64 v, qint64) {
            // The report at the start has the value 0 and is passed over; cancelling there would
            // be the case of cancelBeforeFirstLine.
            if (v > 0)
                l.slot_cancel();
        },
        Qt::DirectConnection);
    QStringList console;
    const QByteArray err = captureStderr([&] { console = load(l, write(manyLines(lines))); });
    QVERIFY(err.endsWith("Cancelled\n"));
    QCOMPARE(err.count("Cancelled"), 1);
    // Graphs read before the cancel stay in the list, and the message must give the same number.
    const int kept = l.size();
    QVERIFY(kept > 0);
    QVERIFY(kept < lines);
    QCOMPARE(console, QStringList({QString::number(kept)
                                   + " graphs loaded. The load was cancelled: the rest of the file was not read."}));
}

void TestDataLoader::destroyDuringLoad()
{
    Graph board("board", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER", "ENERGY"}, true));
    const QString big = write(manyLines(400000));
    bool seen = false;
    const QByteArray err = captureStderr([&] {
        auto *l = new DataLoader(p.get(), &board, nullptr);
        // Deleted while the load is held under way, its end not yet come.
        AnalysisKit::LoadGate gate(*l, true);
        QVERIFY(l->setFilename(big));
        QVERIFY(l->startLoad());
        // The result is carried out of the lambda and checked later, so the loader is deleted even
        // when the load was not reached.
        seen = gate.reached();
        delete l;
    });
    QVERIFY2(seen, "the load never got under way");
    // The load ended where the delete found it, not at the file's end.
    QVERIFY(err.endsWith("Cancelled\n"));
}

// The file holds graphs of 3 vertices and 2 edges, so a load that worked on the board's objects
// would show in the report values, which must stay 4 and 3.
void TestDataLoader::boardObjectsUntouched()
{
    Graph board("board", false);
    board.loadqvn("4 101010", false);
    std::unique_ptr<Problem> p(AnalysisKit::reportProblem(&board, {"ORDER", "SIZE"}, false));
    p->compute(true);
    // The two IDs are noted before the load to catch a change to the board graph that was later
    // undone and left its string the same.
    const int id = board.getID();
    const int bestId = board.getBestID();
    DataLoader l(p.get(), &board, nullptr);
    captureStderr([&] { load(l, write(manyLines(50))); });
    QCOMPARE(l.size(), 50);
    QCOMPARE(board.getID(), id);
    QCOMPARE(board.getBestID(), bestId);
    QCOMPARE(board.currentGraphData(), QString("4 101010"));
    QCOMPARE(p->getReportValues(), QVector<double>({4, 3}));
}

// This main sets up a QCoreApplication without a GUI, so no test here may use widgets. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDataLoader)
#include "tst_dataloader.moc"
