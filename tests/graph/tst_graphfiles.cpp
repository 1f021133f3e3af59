/*
 * Checks how graphs are written to and read from tab-separated text: a line with the order n, n
 * lines of name, x and y, then one line of n * n cells. The autosave file .qvngr has one more
 * line, a counter after the order, and withCounter makes that layout from a plain file so that
 * both readers can be tested on the same rows. Tests of refused input take a GraphState first and
 * compare it afterwards. A DialogRecorder stands in for the user and shows which boxes were
 * raised.
 */
#include "dialogrecorder.h"
#include "filekit.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "graphfixtures.h"
#include "graphstate.h"
#include "requestlist.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened gives the marker "<missing>", so a comparison tells it apart from
// an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only when all bytes were taken. The file is closed as f goes out of scope, so a reader may
// open it right after the call.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The same file in the autosave layout: a counter line after the order.
QByteArray withCounter(QByteArray file, int counter)
{
    // Data without a line end comes back unchanged, as with the bare "3" of a refused row.
    // Otherwise "3\n..." with counter 77 becomes "3\n77\n...", and "0\n" gets the counter as its
    // last line.
    const int lineEnd = file.indexOf('\n');
    if (lineEnd >= 0)
        file.insert(lineEnd + 1, QByteArray::number(counter) + '\n');
    return file;
}

// Names and positions of every kind the file must carry: large, small,
// negative, exponent forms, Latin-1 letters.
void decorate(Graph &g)
{
    // The vertex number is appended, so names stay distinct when the list repeats after six:
    // vertex 0 is "Node 10", vertex 3 is just "3" and vertex 6 is "Node 16".
    const QStringList names = {"Node 1", "a b", "\u00e9t\u00e9", "", "x", "v6"};
    for (int v = 0; v < g.getNbNodes(); ++v) {
        g.setNodeName(v, names.at(v % names.size()) + QString::number(v));
        // The power of ten runs from -4 to 7, which makes six-digit output use both plain and
        // exponent notation.
        const double scale = std::pow(10.0, qvn_rand(12) - 4);
        g.setNodePosition(v, (qvn_rand() - 0.3) * scale, (qvn_rand() - 0.6) * scale);
    }
}

// A literal with zero bytes inside, all of it.
template <int N>
QByteArray withZeros(const char (&text)[N])
{
    // N counts the zero that ends the literal, and N - 1 drops just that one. Building the array
    // from a plain pointer would stop at the first zero byte instead.
    return QByteArray(text, N - 1);
}

// The file keeps six significant digits, so 123.456789 is stored as 123.457. Coordinates are
// therefore compared after the same rounding, not as exact doubles.
QString sixDigits(double x)
{
    return QString::number(x, 'g', 6);
}

QByteArray fortyVertexFile()
{
    // Complete apart from its size, with 40 vertex lines and 40 * 40 = 1600 cells, so the order is
    // the only ground for refusing it.
    QByteArray f("40\n");
    for (int v = 0; v < 40; ++v)
        f += "v\t0\t0\n";
    for (int c = 0; c < 1600; ++c)
        f += "0\t";
    return f;
}
} // namespace

// Qt Test runs a slot once per row of its _data twin. The name init is reserved for set-up: under
// another name it would run as a test of its own and no longer before the others.
class TestGraphFiles : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row too, so a row gets the same random names and positions whether it
    // runs alone or with the rest.
    void init() { qvn_srand(11); }
    void layout_data();
    void layout();
    void saveWritesBestGraph();
    void roundTrip_data();
    void roundTrip();
    void tolerantFiles_data();
    void tolerantFiles();
    void refusedFiles_data();
    void refusedFiles();
    void missingFile();
    void noFileRefused_data();
    void noFileRefused();
    void unwritableTarget();
    void pathUsedAsChosen();
    void saveDialog();
    void openDialog();
    void autosaveLayoutAndCounter_data();
    void autosaveLayoutAndCounter();
    void autosaveInCurrentDirectory();
    void autosaveFailureIsReported();
    void autoloadMissingFile();
    void fuzzedFiles();
    void buildInitGraphs();
};

void TestGraphFiles::layout_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<double> >("coords"); // x0, y0, x1, y1, ...
    QTest::addColumn<QByteArray>("file");
    // The nine cells are the rows 0 1 0, 1 0 1 and 0 1 0 joined on one line. Each cell is followed
    // by a tab, and no line end closes the file.
    QTest::newRow("P3") << "P3" << QStringList{"Node 1", "Node 2", "Node 3"}
                        << QVector<double>{0, 0, 100, 0, 200, 0}
                        << QByteArray("3\nNode 1\t0\t0\nNode 2\t100\t0\nNode 3\t200\t0\n"
                                      "0\t1\t0\t1\t0\t1\t0\t1\t0\t");
    // Order 0 has neither vertex lines nor a cell line; the file stops after its first line.
    QTest::newRow("order 0") << "empty0" << QStringList() << QVector<double>() << QByteArray("0\n");
    QTest::newRow("order 1") << "K1" << QStringList{"solo"} << QVector<double>{-2.5, 1e-7}
                             << QByteArray("1\nsolo\t-2.5\t1e-07\n0\t");
    // A letter outside Latin-1 is written as "?" and a tab in a name as a space, since a tab would
    // start a new field. Rounding to six digits turns 99999.97 into 100000.
    QTest::newRow("6 digits and Latin-1") << "K2" << QStringList{"\u00e9", "\u0142\tx"}
                                          << QVector<double>{123.456789, 1234567, -0.000123456789, 99999.97}
                                          << QByteArray("2\n\xe9\t123.457\t1.23457e+06\n? x\t-0.000123457\t100000\n"
                                                        "0\t1\t1\t0\t");
}

void TestGraphFiles::layout()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, names);
    QFETCH(QVector<double>, coords);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    Graph g("g", false);
    QVERIFY(GraphFixtures::load(g, fixture));
    // Vertex v takes its position from entries 2v and 2v + 1 of coords, so a row needs two numbers
    // per name.
    for (int v = 0; v < names.size(); ++v) {
        g.setNodeName(v, names.at(v));
        g.setNodePosition(v, coords.at(2 * v), coords.at(2 * v + 1));
    }
    const QString path = dir.filePath("g.gqvn3");
    QVERIFY(g.save(path));
    QCOMPARE(readAll(path), file);

    g.setAutosaveDir(dir.path());
    g.autosave();
    // The counter is read after autosave has returned, so this also requires that writing the file
    // leaves the ID alone.
    QCOMPARE(readAll(dir.filePath(".qvngr")), withCounter(file, g.getID()));
}

void TestGraphFiles::saveWritesBestGraph()
{
    QTemporaryDir dir;
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    // Unpublished edits of the current graph are not saved.
    g.addNode();
    // The current graph now has a fourth vertex and has lost edge 0-1, while the best graph is
    // still the path that was loaded.
    g.addEdge(0, 3);
    g.remEdge(0, 1);
    const QString path = dir.filePath("g.gqvn3");
    QVERIFY(g.save(path));
    const QList<QByteArray> lines = readAll(path).split('\n');
    // One order line, three vertex lines and the cell line. A line end after the cells would make
    // split return a sixth, empty part.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), QByteArray("3"));
    QCOMPARE(lines.last(), QByteArray("0\t1\t0\t1\t0\t1\t0\t1\t0\t"));

    // A cell set on one side only is saved as an edge.
    GraphFixtures::load(g, "E3");
    g.toggleEdge(2, 0);
    // Publishes the toggled graph as the best one; without this, save would still write the
    // edgeless graph loaded above.
    g.best_backup();
    QVERIFY(g.save(path));
    // Both cells of the pair are set in the file, (0,2) and (2,0), although only one side was
    // toggled.
    QVERIFY(readAll(path).endsWith("\n0\t0\t1\t0\t0\t0\t1\t0\t0\t"));
    Graph h("h", false);
    QVERIFY(h.open(path));
    QCOMPARE(currentShape(h), QString("3: 0-2"));
}

void TestGraphFiles::roundTrip_data()
{
    QTest::addColumn<QString>("fixture");
    for (const QString &name : GraphFixtures::names())
        QTest::newRow(qPrintable(name)) << name;
    // In the usual notation this is the cycle on 32 vertices, the largest order that the reader
    // accepts.
    QTest::newRow("C32") << "C32";
}

void TestGraphFiles::roundTrip()
{
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    Graph g("g", false);
    QVERIFY(GraphFixtures::load(g, fixture));
    decorate(g);
    const QString path = dir.filePath("graph.gqvn3");
    QVERIFY(g.save(path));

    Graph h("h", false);
    // Both spies must exist before open, because they only count signals sent after they were
    // attached.
    QSignalSpy changed(&h, &Graph::signal_best_graph_changed);
    QSignalSpy console(&h, &Graph::signal_console);
    const int before = h.getID();
    QVERIFY(h.open(path));
    const int n = g.getNbNodes();
    QCOMPARE(h.getNbNodes(), n);
    QCOMPARE(currentShape(h), currentShape(g));
    QCOMPARE(bestShape(h), currentShape(g));
    QVERIFY(h.getID() != before);
    // Equal IDs mean that the loaded graph is also published as the best one, under a new ID.
    QCOMPARE(h.getBestID(), h.getID());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(console.count(), 1);
    QCOMPARE(console.at(0).at(0).toString(), QString("Graph:%1").arg(n));
    QCOMPARE(console.at(0).at(1).toBool(), false);
    QCOMPARE(console.at(0).at(2).toInt(), 1);
    QCOMPARE(console.at(0).at(3).value<QColor>(), QColor(Qt::gray));
    // Goes on past the order to the last slot, so a vertex wrongly marked as existing beyond n is
    // noticed as well.
    for (int v = 0; v < QVN_MAX_NODES; ++v) {
        QCOMPARE(h.node(v).exists, v < n);
        if (v >= n)
            continue;
        // Names pass through Latin-1 in the file, so the expected name takes the same way.
        QCOMPARE(h.getNodeName(v), QString::fromLatin1(g.getNodeName(v).toLatin1()));
        QCOMPARE(sixDigits(h.node(v).x), sixDigits(g.node(v).x));
        QCOMPARE(sixDigits(h.node(v).y), sixDigits(g.node(v).y));
    }
}

void TestGraphFiles::tolerantFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shape");
    // Only cells above the diagonal count: (0,1) and (1,2) are 1 and (0,2) is 0. The ones on the
    // diagonal and in (2,0) add nothing.
    QTest::newRow("lower triangle disagrees") << QByteArray("3\na\t0\t0\nb\t0\t0\nc\t0\t0\n1\t1\t0\t0\t1\t1\t1\t0\t1\t")
                                              << "3: 0-1 1-2";
    // Fields after the third are skipped, and so are cells after the first 2 * 2 = 4.
    QTest::newRow("extra fields and cells") << QByteArray("2\na\t0\t0\textra\tmore\nb\t0\t0\n0\t1\t1\t0\t1\t1\t")
                                            << "2: 0-1";
    QTest::newRow("lines after the cells") << QByteArray("2\na\t0\t0\nb\t0\t0\n0\t1\t1\t0\t\n3\nrubbish")
                                           << "2: 0-1";
    // A zero byte is accepted here because it follows the cell line; inside a vertex line it gets
    // the file refused.
    QTest::newRow("zero byte after the cells") << withZeros("2\na\t0\t0\nb\t0\t0\n0\t1\t1\t0\t\0\n9")
                                               << "2: 0-1";
    // A cell other than 0 is an edge, so the 7 counts like a 1.
    QTest::newRow("non-zero cell") << QByteArray("2\na\t0\t0\nb\t0\t0\n0\t7\t0\t0\t") << "2: 0-1";
    QTest::newRow("CR LF line ends") << QByteArray("2\r\na\t0\t0\r\nb\t0\t0\r\n0\t1\t1\t0\t") << "2: 0-1";
    QTest::newRow("CR LF line ends, a line end last") << QByteArray("2\r\na\t0\t0\r\nb\t0\t0\r\n0\t1\t1\t0\r\n")
                                                      << "2: 0-1";
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and "\xBF2" would swallow the order.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "2\na\t0\t0\nb\t0\t0\n0\t1\t1\t0\t") << "2: 0-1";
    QTest::newRow("byte order mark, CR LF") << QByteArray("\xEF\xBB\xBF" "2\r\na\t0\t0\r\nb\t0\t0\r\n0\t1\t1\t0\t\r\n")
                                            << "2: 0-1";
    QTest::newRow("empty graph") << QByteArray("0\n") << "0:";
}

void TestGraphFiles::tolerantFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shape);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.gqvn3");
    QVERIFY(writeAll(path, file));
    Graph g("g", false);
    QVERIFY(g.open(path));
    QCOMPARE(currentShape(g), shape);
    QCOMPARE(bestShape(g), shape);

    g.setAutosaveDir(dir.path());
    // The counter line ends in a bare LF, so the CR LF rows also make autoload read mixed line
    // ends.
    QVERIFY(writeAll(dir.filePath(".qvngr"), withCounter(file, 500)));
    QVERIFY(g.autoload());
    QCOMPARE(currentShape(g), shape);
}

void TestGraphFiles::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why"); // what the load says (file lines counted without the autosave's counter)
    const QString cut = "the file is cut short";
    QTest::newRow("empty file") << QByteArray() << "it is empty";
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF") << "it is empty";
    // There is no line end here, so withCounter adds nothing and autoload gets the same single
    // byte as open.
    QTest::newRow("order only") << QByteArray("3") << cut;
    QTest::newRow("order line only") << QByteArray("3\n") << cut;
    QTest::newRow("truncated vertex lines") << QByteArray("3\na\t0\t0\nb\t0\t0\n") << cut;
    QTest::newRow("no cell line") << QByteArray("2\na\t0\t0\nb\t0\t0") << cut;
    QTest::newRow("cell line cut") << QByteArray("3\na\t0\t0\nb\t0\t0\nc\t0\t0\n0\t1\t0\t1\t0\t")
                                   << "its adjacency line (line 5) holds 5 of the 9 entries of a graph of 3 vertices: "
                                      "the file is cut short";
    // The message shows the tab of the offending line as a space.
    QTest::newRow("two fields") << QByteArray("2\na\t0\t0\nb\t0\n0\t1\t1\t0\t")
                                << "line 3, \"b 0\", is not a vertex line (a name, x and y, separated by tabs)";
    QTest::newRow("blank vertex line") << QByteArray("2\na\t0\t0\n\n0\t1\t1\t0\t") << "line 3, \"\", is not a vertex line";
    QTest::newRow("40 vertices") << fortyVertexFile() << "it holds a graph of 40 vertices, more than the 32 this build takes";
    // The order is judged before the vertex lines are looked for; otherwise this file would be
    // reported as cut short.
    QTest::newRow("order 33") << QByteArray("33\n") << "it holds a graph of 33 vertices, more than the 32 this build takes";
    QTest::newRow("order 100, CR LF")
        << QByteArray("100\r\n") << "it holds a graph of 100 vertices, more than the 32 this build takes";
    // The number does not fit an integer type, so the message must quote its digits as text.
    QTest::newRow("order past any integer")
        << QByteArray("99999999999999999999\n") << "it holds a graph of 99999999999999999999 vertices";
    QTest::newRow("negative order") << QByteArray("-1\n\n") << "its first line, \"-1\", is not a number of vertices";
    QTest::newRow("order not a number") << QByteArray("abc\n\n") << "its first line, \"abc\", is not a number of vertices";
    QTest::newRow("junk") << QByteArray("%PDF-1.4\n\x93\x8c\x8b\x9e\n") << "its first line, \"%PDF-1.4\", is not a number";
    QTest::newRow("cell not a number") << QByteArray("2\na\t0\t0\nb\t0\t0\n0\tx\t1\t0\t")
                                       << "its adjacency line (line 4): entry 2, \"x\", is not a number";
    QTest::newRow("coordinate not a number") << QByteArray("2\na\tx\t0\nb\t0\t0\n0\t1\t1\t0\t")
                                             << "line 2: the position \"x\" is not a number";
    QTest::newRow("decimal comma") << QByteArray("2\na\t1,5\t0\nb\t0\t0\n0\t1\t1\t0\t")
                                   << "line 2: the position \"1,5\" is not a number (a decimal point is expected, not a comma)";
    QTest::newRow("infinite coordinate") << QByteArray("2\na\tinf\t0\nb\t0\t0\n0\t1\t1\t0\t")
                                         << "line 2: the position \"inf\" is not a number";
    QTest::newRow("NaN coordinate") << QByteArray("2\na\t0\tnan\nb\t0\t0\n0\t1\t1\t0\t")
                                    << "line 2: the position \"nan\" is not a number";
    QTest::newRow("zero byte in a vertex line") << withZeros("2\na\t0\t0\nb\0\t0\t0\n0\t1\t1\t0\t")
                                                << "it is not a plain text file: it holds NUL bytes";
    // The length is given because the text holds zero bytes: two for the mark, then two each for
    // "2" and the line end.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE" "2\0\n\0", 6) << "it is not a plain text file: it holds UTF-16 text";
}

// A file that does not read leaves the graph as it was, and says why; the
// autosave reads the same file with a counter line, and says nothing.
void TestGraphFiles::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.gqvn3");
    QVERIFY(writeAll(path, file));
    // Same defect in the autosave layout, so one row tests both readers.
    QVERIFY(writeAll(dir.filePath(".qvngr"), withCounter(file, 77)));
    Graph g("g", false);
    // A decorated graph with edges makes a partial load visible, which an empty graph might hide.
    GraphFixtures::load(g, "paw");
    decorate(g);
    g.setAutosaveDir(dir.path());
    const GraphState before = GraphState::of(g);
    QSignalSpy changed(&g, &Graph::signal_best_graph_changed);
    QSignalSpy console(&g, &Graph::signal_console);
    DialogRecorder answers;
    QString told;
    // Has to come before the call that logs, and covers one message only, hence the second one
    // before autoload. The test fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, "ERROR IN FILE FORMAT");
    // With a string to fill, open puts the reason there and raises no box, as the request count at
    // the end confirms.
    QVERIFY(!g.open(path, &told));
    QVERIFY2(told.contains(why), qPrintable(told));
    QTest::ignoreMessage(QtWarningMsg, "ERROR IN FILE FORMAT");
    QVERIFY(!g.autoload());
    QVERIFY(GraphState::of(g) == before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(console.count(), 0);
    QCOMPARE(answers.requests.size(), 0);
}

void TestGraphFiles::missingFile()
{
    QTemporaryDir dir;
    Graph g("g", false);
    const GraphState before = GraphState::of(g);
    DialogRecorder answers;
    // Called without a string for the reason, so the failure is shown in a box.
    QVERIFY(!g.open(dir.filePath("nothing.gqvn3")));
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests.at(0).kind, DialogSeam::Warning);
    QCOMPARE(answers.requests.at(0).title, QString("Opening"));
    QCOMPARE(answers.requests.at(0).text,
             "Cannot open graph " + QDir::toNativeSeparators(dir.filePath("nothing.gqvn3")) + ": it does not exist.");
    QVERIFY(GraphState::of(g) == before);
}

void TestGraphFiles::noFileRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("FIFO") << "FIFO" << "a FIFO (named pipe)";
    QTest::newRow("socket") << "socket" << "a socket";
    QTest::newRow("device") << "device" << "a device";
}

// Load (.gqvn) of a FIFO, a socket or a device returns at once (the window
// never waits on it) with the graph as it was, and both boxes say what it is.
void TestGraphFiles::noFileRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.gqvn3");
    QVERIFY(FileKit::makeNoFile(path, kind));
    Graph g("g", false);
    GraphFixtures::load(g, "paw");
    g.setWD(dir.path());
    const GraphState before = GraphState::of(g);
    DialogRecorder answers;
    answers.queueFileName(path);
    g.slot_open();
    const QString why = QDir::toNativeSeparators(path) + ": it is " + what + ", not a regular file.";
    // The first request is the file dialog itself, so it is skipped. The two boxes left come from
    // one failed load and give the same reason.
    QCOMPARE(requestList(answers).mid(1),
             QStringList({"Opening: Cannot open graph " + why, "Warning: Failed to load graph.\n" + why}));
    QVERIFY(GraphState::of(g) == before);
    g.setAutosaveDir(dir.path());
    QVERIFY(FileKit::makeNoFile(dir.filePath(".qvngr"), kind));
    QVERIFY(!g.autoload());
    QVERIFY(GraphState::of(g) == before);
    // Still the dialog and its two boxes: autoload refused the same kind of file without adding a
    // box.
    QCOMPARE(answers.requests.size(), 3);
}

void TestGraphFiles::unwritableTarget()
{
    QTemporaryDir dir;
    Graph g("g", false);
    // Three targets that cannot be written: a path in a folder that does not exist, a folder, and
    // no path at all. The last check shows that save does not create the folder.
    QVERIFY(!g.save(dir.filePath("missing/g.gqvn3")));
    QVERIFY(!g.save(dir.path()));
    QVERIFY(!g.save(QString()));
    QVERIFY(!QFile::exists(dir.filePath("missing")));
}

void TestGraphFiles::pathUsedAsChosen()
{
    QTemporaryDir dir;
    Graph g("g", false);
    GraphFixtures::load(g, "C5");
    // The name has a space and letters outside Latin-1. That limit holds for vertex names inside
    // the file, not for its path.
    const QString path = dir.filePath("\u0433\u0440\u0430\u0444 \u0142.gqvn3");
    QVERIFY(g.save(path));
    QVERIFY(QFile::exists(path));
    // The listing must hold exactly the chosen name, so a changed spelling or a leftover temporary
    // file fails.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    Graph h("h", false);
    QVERIFY(h.open(path));
    QCOMPARE(currentShape(h), currentShape(g));
}

void TestGraphFiles::saveDialog()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    Graph g("g", false);
    GraphFixtures::load(g, "K4");
    g.setWD(dir.path());
    // Holds the starting folder, so it fits all three blocks only because the folder first changes
    // in the last one.
    const QString ask = "file Save graph as | " + dir.path() + " | *.gqvn3";
    const QString failed = "Warning: Failed to save graph.\nUnable to write "
                           + QDir::toNativeSeparators(dir.filePath("missing/k4.gqvn3")) + ": the folder does not exist.";
    {
        // Each block has its own recorder, so queued answers and recorded requests do not run over
        // into the next case.
        DialogRecorder answers; // cancelled
        g.slot_save();
        QCOMPARE(requestList(answers), QStringList({ask}));
    }
    {
        DialogRecorder answers;
        // The suffix is added before writing is tried, which is why the expected warning names
        // k4.gqvn3.
        answers.queueFileName(dir.filePath("missing/k4"));
        g.slot_save();
        QCOMPARE(requestList(answers), QStringList({ask, failed}));
    }
    // Neither a cancel nor a failed save moves the remembered folder; the successful save below
    // does.
    QCOMPARE(g.getWD(), dir.path());
    {
        DialogRecorder answers;
        answers.queueFileName(dir.filePath("sub/k4"));
        g.slot_save();
        QCOMPARE(requestList(answers), QStringList({ask}));
        QVERIFY(QFile::exists(dir.filePath("sub/k4.gqvn3")));
        QCOMPARE(g.getWD(), dir.filePath("sub"));
    }
}

void TestGraphFiles::openDialog()
{
    QTemporaryDir dir;
    Graph source("s", false);
    GraphFixtures::load(source, "Petersen");
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString good = dir.filePath("sub/petersen.gqvn3");
    QVERIFY(source.save(good));
    const QString bad = dir.filePath("bad.gqvn3");
    QVERIFY(writeAll(bad, "2\na\t0\t0\n"));

    Graph g("g", false);
    g.setWD(dir.path());
    QSignalSpy redraws(&g, &Graph::signal_display_changed);
    const QString ask = "file Choose graph to load | " + dir.path() + " | *.gqvn3";
    const QString failed = "Warning: Failed to load graph.\n" + QDir::toNativeSeparators(bad)
                           + ": it ends at line 2, before its 2 vertex lines and the adjacency line: the file is cut "
                             "short.";
    const QString none = QDir::toNativeSeparators(dir.filePath("none.gqvn3"));
    {
        DialogRecorder answers; // cancelled
        g.slot_open();
        QCOMPARE(requestList(answers), QStringList({ask}));
        QCOMPARE(redraws.count(), 0);
    }
    {
        DialogRecorder answers;
        answers.queueFileName(dir.filePath("none.gqvn3"));
        g.slot_open();
        // A missing file raises two boxes, one for the opening and one for the failed load, while
        // the badly formed file below raises only the second.
        QCOMPARE(requestList(answers), QStringList({ask, "Opening: Cannot open graph " + none + ": it does not exist.",
                                                    "Warning: Failed to load graph.\n" + none + ": it does not exist."}));
    }
    {
        DialogRecorder answers;
        answers.queueFileName(bad);
        QTest::ignoreMessage(QtWarningMsg, "ERROR IN FILE FORMAT");
        g.slot_open();
        QCOMPARE(requestList(answers), QStringList({ask, failed}));
    }
    // The remembered folder has survived a cancel, a missing file and a bad one.
    QCOMPARE(g.getWD(), dir.path());
    {
        DialogRecorder answers;
        answers.queueFileName(good);
        g.slot_open();
        QCOMPARE(requestList(answers), QStringList({ask}));
        QCOMPARE(currentShape(g), currentShape(source));
        QCOMPARE(g.getWD(), dir.filePath("sub"));
    }
}

void TestGraphFiles::autosaveLayoutAndCounter_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("empty0") << "empty0";
    QTest::newRow("K1") << "K1";
    QTest::newRow("paw") << "paw";
    QTest::newRow("Petersen") << "Petersen";
    QTest::newRow("K32") << "K32";
}

void TestGraphFiles::autosaveLayoutAndCounter()
{
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    Graph g("g", false);
    QVERIFY(GraphFixtures::load(g, fixture));
    decorate(g);
    g.setAutosaveDir(dir.path());
    g.autosave();
    const QByteArray file = readAll(dir.filePath(".qvngr"));
    QCOMPARE(file.split('\n').at(1), QByteArray::number(g.getID()));
    QVERIFY(g.save(dir.filePath("plain.gqvn3")));
    // Apart from the counter line, an autosave and a plain save of the same graph must match byte
    // for byte.
    QCOMPARE(file, withCounter(readAll(dir.filePath("plain.gqvn3")), g.getID()));

    Graph h("h", false);
    h.setAutosaveDir(dir.path());
    QSignalSpy console(&h, &Graph::signal_console);
    QVERIFY(h.autoload());
    const int n = g.getNbNodes();
    // The load moves the counter once per pair, and at least once.
    QCOMPARE(h.getID(), g.getID() + n + qMax(1, n * (n - 1) / 2) + 2);
    QCOMPARE(currentShape(h), currentShape(g));
    QCOMPARE(bestShape(h), currentShape(g));
    // Unlike open, which sends one console line, a successful autoload stays silent.
    QCOMPARE(console.count(), 0);
    for (int v = 0; v < n; ++v) {
        QCOMPARE(h.getNodeName(v), QString::fromLatin1(g.getNodeName(v).toLatin1()));
        QCOMPARE(sixDigits(h.node(v).x), sixDigits(g.node(v).x));
    }
}

void TestGraphFiles::autosaveInCurrentDirectory()
{
    QTemporaryDir dir;
    // The current directory belongs to the whole process. It is put back before the checks, since
    // a failing QVERIFY returns at once and would leave later tests in the temporary folder; the
    // results wait in two flags.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    Graph g("g", false);
    GraphFixtures::load(g, "diamond");
    // No autosave folder is set here, so .qvngr goes to the current directory, and autoload looks
    // for it there.
    g.autosave();
    const bool written = QFile::exists(dir.filePath(".qvngr"));
    Graph h("h", false);
    const bool loaded = h.autoload();
    QDir::setCurrent(previous);
    QVERIFY(written);
    QVERIFY(loaded);
    QCOMPARE(currentShape(h), currentShape(g));
}

void TestGraphFiles::autosaveFailureIsReported()
{
    QTemporaryDir dir;
    Graph g("g", false);
    g.setAutosaveDir(dir.filePath("missing"));
    QSignalSpy console(&g, &Graph::signal_console);
    DialogRecorder answers;
    g.autosave();
    // A failed autosave goes to the console with its path and does not interrupt the user with a
    // box.
    QCOMPARE(answers.requests.size(), 0);
    QCOMPARE(console.count(), 1);
    QVERIFY(console.at(0).at(0).toString().contains(dir.filePath("missing/.qvngr")));
}

void TestGraphFiles::autoloadMissingFile()
{
    QTemporaryDir dir;
    Graph g("g", false);
    g.setAutosaveDir(dir.path());
    const GraphState before = GraphState::of(g);
    DialogRecorder answers;
    // Having no autosave yet is an ordinary case: the call returns false, with no box and no
    // change to the graph.
    QVERIFY(!g.autoload());
    QCOMPARE(answers.requests.size(), 0);
    QVERIFY(GraphState::of(g) == before);
}

void TestGraphFiles::fuzzedFiles()
{
    // Mutated graph files: each is refused with the graph untouched, or loads
    // a graph that saves and opens again to the same graph.
    QTemporaryDir dir;
    QVector<QByteArray> seeds;
    for (int n : {0, 1, 3, 8, 32}) {
        Graph s("seed", false);
        s.randomGraph(n);
        // save writes the best graph, so the random one has to be published first.
        s.best_backup();
        decorate(s);
        QVERIFY(s.save(dir.filePath("seed")));
        seeds << readAll(dir.filePath("seed"));
    }
    // Mostly characters that the format itself uses, so that many mutations stay close to a valid
    // file. withZeros keeps the zero byte at the end.
    const QByteArray alphabet = withZeros("0123456789\t\n\r -.e+xn\0");
    const QString path = dir.filePath("fuzz.gqvn3");
    Graph g("g", false);
    g.setAutosaveDir(dir.path());
    DialogRecorder answers;
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    int accepted = 0, refused = 0;
    for (int round = 0; round < 1000; ++round) {
        // Odd rounds go through autoload with a counter line, even rounds through open.
        const bool autosaveLayout = round % 2;
        QByteArray file = seeds.at(qvn_rand(seeds.size()));
        if (autosaveLayout)
            file = withCounter(file, round);
        for (int m = 0, count = 1 + qvn_rand(2); m < count; ++m) {
            // May equal the file size: an insert then appends and a removal does nothing, but
            // overwriting needs the check below. It is drawn anew for each mutation because the
            // size changes.
            const int at = qvn_rand(file.size() + 1);
            // Inserting, removing and overwriting have two chances in seven each, cutting the file
            // off has one.
            switch (qvn_rand(7)) {
            case 0:
            case 1:
                file.insert(at, alphabet.at(qvn_rand(alphabet.size())));
                break;
            case 2:
            case 3:
                file.remove(at, 1 + qvn_rand(3));
                break;
            case 4:
            case 5:
                if (at < file.size())
                    file[at] = char(qvn_rand(256));
                break;
            default:
                file.truncate(at);
            }
        }
        // A new file each time: rewriting one in place waits for the disk.
        const QString target = autosaveLayout ? dir.filePath(".qvngr") : path;
        QFile::remove(target);
        QVERIFY(writeAll(target, file));
        // The graph is kept from round to round, so a refusal is checked against whatever the last
        // accepted file left in it.
        const GraphState before = GraphState::of(g);
        if (!(autosaveLayout ? g.autoload() : g.open(path))) {
            QVERIFY(GraphState::of(g) == before);
            ++refused;
            continue;
        }
        ++accepted;
        QVERIFY(g.getNbNodes() >= 0 && g.getNbNodes() <= QVN_MAX_NODES);
        QCOMPARE(bestShape(g), currentShape(g));
        // Saving syncs to disk: check the round trip on a sample only.
        if (accepted % 20 != 0)
            continue;
        // Kept as text, so that the reopened copy is compared with the shape as it was before
        // saving.
        const QString shape = currentShape(g);
        QVERIFY(g.save(dir.filePath("again")));
        Graph h("h", false);
        QVERIFY(h.open(dir.filePath("again")));
        QCOMPARE(currentShape(h), shape);
    }
    qInstallMessageHandler(previous);
    QCOMPARE(answers.requests.size(), 0);
    // If nearly all files were refused, or nearly all accepted, one of the two branches would
    // hardly be tested, so each needs more than 200 of the 1000 rounds.
    QVERIFY2(accepted > 200 && refused > 200, qPrintable(QString("%1 accepted, %2 refused").arg(accepted).arg(refused)));
}

void TestGraphFiles::buildInitGraphs()
{
    Graph g("g", false);
    // The digits are the cells above the diagonal, column by column: 01, 02, 12, 03, 13, 23. So
    // 101001 is the path 0-1-2-3. Duplicates are kept: 000111, the star around vertex 3, appears
    // twice.
    QCOMPARE(g.buildInitGraphs(4), QStringList({"4 111111", "4 011111", "4 000111", "4 101001", "4 101101",
                                                "4 011110", "4 000111"}));
    const QStringList six = g.buildInitGraphs(6);
    // K6, 4 split graphs, path, cycle, K2,4 K3,3 K4,2, brooms with 3 leaves.
    QCOMPARE(six.size(), 1 + 4 + 2 + 3 + 1);
    // Fifteen digits for the 6 * 5 / 2 pairs. Read by columns they give the edges 0-1, 0-2, 0-3,
    // 3-4 and 4-5, a tree with the leaves 1, 2 and 5.
    QCOMPARE(six.last(), QString("6 110100000100001"));
    // Building the list works on the graph itself and leaves the last entry as the current graph.
    QCOMPARE(g.currentGraphData(), six.last());
    const GraphState before = GraphState::of(g);
    // An order above the limit or below zero gives an empty list and must not touch the graph.
    QVERIFY(g.buildInitGraphs(33).isEmpty());
    QVERIFY(g.buildInitGraphs(-1).isEmpty());
    QVERIFY(GraphState::of(g) == before);
}

// Runs without a GUI application object, so these tests need no display.
QTEST_GUILESS_MAIN(TestGraphFiles)
#include "tst_graphfiles.moc"
