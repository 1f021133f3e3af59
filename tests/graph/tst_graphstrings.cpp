/*
 * Checks that graphs survive being written as text and read again, in the plain form of an order
 * and a bit field, in graph6, and as an exported edge list. The tests pass a Reader value to
 * read(), which calls the matching load function, so one table of inputs can drive several
 * readers. Results are compared as shape texts, which list the order and the edges. For refused
 * input, a GraphState taken before the call must equal one taken after it. Fixtures are built edge
 * by edge, so the expected values do not depend on the readers under test.
 */
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "graphfixtures.h"
#include "graphstate.h"
#include "requestlist.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {
// The readers, each named in the test tables.
enum Reader { Current, Qvn, QvnRebuild, G6, G6Rebuild, G6Stream };

// Membership in these two lists decides which text a reader is given: the first takes "4 101001",
// the second "Ch" for the same path.
const QVector<Reader> stringReaders = {Current, Qvn, QvnRebuild};
const QVector<Reader> g6Readers = {G6, G6Rebuild, G6Stream};

// Runs one reader on the text and returns whether it accepted it. The switch has no default, so a
// compiler can warn about a Reader without a case; the last return serves only values outside the
// enum.
bool read(Graph &g, Reader r, const QString &s)
{
    switch (r) {
    case Current:
        return g.loadCurrentGraph(s);
    case Qvn:
        return g.loadqvn(s, false);
    case QvnRebuild:
        return g.loadqvn(s, true);
    case G6:
        return g.loadg6(s, false);
    case G6Rebuild:
        return g.loadg6(s, true);
    case G6Stream: {
        // The stream holds Latin-1 bytes, and toLatin1 puts '?' for a character it cannot hold.
        // That is a valid graph6 byte: "C" followed by U+0168 becomes "C?", the empty graph on 4
        // vertices, so a text refused as a QString can be accepted here.
        std::istringstream in(s.toLatin1().toStdString());
        return g.loadg6(in);
    }
    }
    return false;
}

// Builds the fixture from its edge pairs and returns its shape, or a null string if the fixture is
// unknown.
QString expectedShape(const QString &fixture)
{
    int order = 0;
    QVector<QPair<int, int> > edges;
    if (!GraphFixtures::edges(fixture, order, edges))
        return QString();
    Graph g("expected", false);
    GraphFixtures::set(g, order, edges);
    return currentShape(g);
}

// The "<missing>" text keeps a file that cannot be opened apart from an empty one, so a failed
// comparison shows which it was.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Lets a Reader be stored in a QVariant, which the test table needs for a column of this type.
Q_DECLARE_METATYPE(Reader)

class TestGraphStrings : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each table row, so the random graphs and fuzzed texts of
    // a row do not depend on which rows ran before it.
    void init() { qvn_srand(7); }
    void writers_data();
    void writers();
    // Sharing the table makes the readers take exactly the graph6 strings the writers must
    // produce.
    void readersOfReferenceStrings_data() { writers_data(); }
    void readersOfReferenceStrings();
    void graphDataWritesBestGraph();
    void everySmallGraphRoundTrips();
    void randomGraphsRoundTrip();
    void counterAndSignals_data();
    void counterAndSignals();
    void refusedInput_data();
    void refusedInput();
    void tolerantInput_data();
    void tolerantInput();
    void streamReadsLineByLine();
    void headerBeforeFirstGraph();
    void settingsStoreKeepsGraphStrings();
    void fuzzedInput();
    void edgeList_data();
    void edgeList();
    void exportDialog();
};

// Both forms list the pairs column by column: 0-1, 0-2, 1-2, 0-3, 1-3, 2-3 and so on. graph6 packs
// six of these bits into a byte and adds 63, after a first byte of 63 plus the order. Orders 0 and
// 1 have no pairs, so their plain strings end with the blank.
void TestGraphStrings::writers_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("graphString"); // null when too long to spell out
    QTest::addColumn<QString>("g6");
    // graph6 references as NetworkX's to_graph6_bytes writes the same labelled graphs.
    QTest::newRow("empty0") << QString("empty0") << QString("0 ") << QString("?");
    QTest::newRow("K1") << QString("K1") << QString("1 ") << QString("@");
    QTest::newRow("K2") << QString("K2") << QString("2 1") << QString("A_");
    QTest::newRow("P3") << QString("P3") << QString("3 101") << QString("Bg");
    // 'C' is 67 - 63 = 4 vertices and 'h' is 104 - 63 = 41, or 101001 in bits, the same field as
    // in the plain string.
    QTest::newRow("P4") << QString("P4") << QString("4 101001") << QString("Ch");
    QTest::newRow("P5") << QString("P5") << QString("5 1010010001") << QString("DhC");
    QTest::newRow("C5") << QString("C5") << QString("5 1010011001") << QString("Dhc");
    QTest::newRow("K4") << QString("K4") << QString("4 111111") << QString("C~");
    QTest::newRow("K7") << QString("K7") << QString("7 111111111111111111111") << QString("F~~~w");
    QTest::newRow("K3,3") << QString("K3,3") << QString("6 000111111011100") << QString("EFz_");
    QTest::newRow("star5") << QString("star5") << QString("6 110100100010000") << QString("Esa?");
    QTest::newRow("paw") << QString("paw") << QString("4 111001") << QString("Cx");
    QTest::newRow("diamond") << QString("diamond") << QString("4 111011") << QString("Cz");
    QTest::newRow("2K2") << QString("2K2") << QString("4 100001") << QString("C`");
    QTest::newRow("E5") << QString("E5") << QString("5 0000000000") << QString("D??");
    QTest::newRow("Petersen") << QString("Petersen") << QString("10 101001100110000010000001001000010110000010110") << QString("IheA@GUAo");
    QTest::newRow("P12") << QString("P12") << QString() << QString("KhCGGC@?G?_@");
    QTest::newRow("E31") << QString("E31") << QString() << QString("^??????????????????????????????????????????????????????????????????????????????");
    QTest::newRow("E32") << QString("E32") << QString() << QString("_???????????????????????????????????????????????????????????????????????????????????");
    // Order 32 has 496 pairs, which fill 82 bytes and 4 bits of another; the last byte '{' is 123
    // - 63 = 60, or 111100, with two padding bits of zero.
    QTest::newRow("K32") << QString("K32") << QString() << QString("_~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~{");
    QTest::newRow("P32") << QString("P32") << QString() << QString("_hCGGC@?G?_@?@??_?G?@??C??G??G??C??@???G???_??@???@????_???G???@????C????G????G????C");
    QTest::newRow("C32") << QString("C32") << QString() << QString("_hCGGC@?G?_@?@??_?G?@??C??G??G??C??@???G???_??@???@????_???G???@????C????G????K????C");
}

void TestGraphStrings::writers()
{
    QFETCH(QString, fixture);
    QFETCH(QString, graphString);
    QFETCH(QString, g6);
    Graph g("g", false);
    QVERIFY(GraphFixtures::load(g, fixture));
    // Taken before the writers run, since writing must leave the change counter as it was.
    const int id = g.getID();
    if (!graphString.isNull()) {
        QCOMPARE(g.currentGraphData(), graphString);
        QCOMPARE(g.graphData(), graphString);
    }
    const int n = g.getNbNodes();
    // Also covers the rows without a spelled out string: the digits of the order, one blank and
    // one bit for each pair. P12 gives 2 + 1 + 66 = 69.
    QCOMPARE(g.currentGraphData().size(), QString::number(n).size() + 1 + n * (n - 1) / 2);
    QCOMPARE(g.graphData(), g.currentGraphData());
    QCOMPARE(g.g6currentGraphData(), g6);
    QCOMPARE(g.getID(), id);
}

void TestGraphStrings::readersOfReferenceStrings()
{
    QFETCH(QString, fixture);
    QFETCH(QString, g6);
    const QString expected = expectedShape(fixture);
    // Each reader starts from a new graph, so an edge left by the previous one cannot hide a
    // failure.
    for (Reader r : g6Readers) {
        Graph g("g", false);
        QVERIFY(read(g, r, g6));
        QCOMPARE(currentShape(g), expected);
    }
}

void TestGraphStrings::graphDataWritesBestGraph()
{
    Graph g("g", false);
    GraphFixtures::load(g, "E4");
    // A cell set on one side only is an edge, whichever side it is on.
    g.toggleEdge(0, 2);
    g.best_backup();
    // Pair 0-2 is the second bit. In graph6 010000 is 16, and 16 + 63 = 79 is 'O'.
    QCOMPARE(g.graphData(), QString("4 010000"));
    QCOMPARE(g.currentGraphData(), QString("4 010000"));
    QCOMPARE(g.g6currentGraphData(), QString("CO"));
    // Edits after the publication change the current graph only.
    g.addNode();
    g.addEdge(1, 4);
    QCOMPARE(g.graphData(), QString("4 010000"));
    // The fifth vertex appends the pairs 0-4, 1-4, 2-4 and 3-4, so edge 1-4 is the eighth bit and
    // the first six stay as they were.
    QCOMPARE(g.currentGraphData(), QString("5 0100000100"));
}

void TestGraphStrings::everySmallGraphRoundTrips()
{
    // Every labelled graph on up to 6 vertices, and every graph on 7 vertices
    // up to isomorphism: each has a labelling with non-increasing degrees.
    Graph g("g", false), h("h", false), k("k", false);
    for (int n = 0; n <= 7; ++n) {
        QVector<QPair<int, int> > pairs;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                pairs.append({i, j});
        // Each bit of the mask stands for one pair. Without pairs, for n = 0 or 1, there is a
        // single mask of 0 and so one graph without edges; n = 7 has 21 pairs and about two
        // million masks.
        for (quint32 mask = 0; mask < (1u << pairs.size()); ++mask) {
            if (n == 7) {
                int degree[7] = {};
                for (int p = 0; p < pairs.size(); ++p)
                    if (mask & (1u << p)) {
                        ++degree[pairs[p].first];
                        ++degree[pairs[p].second];
                    }
                // The comparison is strict, so equal neighbours count as sorted and regular graphs
                // are kept. Skipping the other labellings spares most of the work for n = 7
                // without losing a graph up to isomorphism.
                if (!std::is_sorted(std::begin(degree), std::end(degree), std::greater<int>()))
                    continue;
            }
            QVector<QPair<int, int> > edges;
            for (int p = 0; p < pairs.size(); ++p)
                if (mask & (1u << p))
                    edges.append(pairs[p]);
            GraphFixtures::set(g, n, edges);
            const QString shape = currentShape(g);
            // The three graphs are reused for all masks, so these loads must also clear edges and
            // vertices left from the graph before.
            QVERIFY(h.loadCurrentGraph(g.currentGraphData()));
            QVERIFY(k.loadg6(g.g6currentGraphData(), false));
            if (currentShape(h) != shape || currentShape(k) != shape)
                QFAIL(qPrintable(QString("round trip of %1 gave %2 and %3")
                                     .arg(shape, currentShape(h), currentShape(k))));
        }
    }
}

// Takes five random graphs of every order from 0 to 32 through all six readers, then writes each
// result in both forms again and compares the texts.
void TestGraphStrings::randomGraphsRoundTrip()
{
    const QVector<Reader> all = stringReaders + g6Readers;
    for (int n = 0; n <= 32; ++n)
        for (int rep = 0; rep < 5; ++rep) {
            Graph g("g", false);
            g.randomGraph(n);
            const QString shape = currentShape(g);
            const QString s = g.currentGraphData();
            const QString s6 = g.g6currentGraphData();
            for (Reader r : all) {
                Graph h("h", false);
                QVERIFY(read(h, r, stringReaders.contains(r) ? s : s6));
                QCOMPARE(currentShape(h), shape);
                QCOMPARE(h.currentGraphData(), s);
                QCOMPARE(h.g6currentGraphData(), s6);
                // Vertices from n upwards must be absent, which a comparison of written strings
                // alone might not show.
                for (int v = 0; v < QVN_MAX_NODES; ++v)
                    QCOMPARE(h.node(v).exists, v < n);
            }
        }
}

// The best graph is the published copy that graphData writes. Only loadqvn publishes what it read,
// and only its rebuild emits the signal; the rebuilding loadg6 leaves a best graph of 4 vertices
// without edges, and the other readers keep the old one.
void TestGraphStrings::counterAndSignals_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<int>("counterMoves");
    QTest::addColumn<QString>("best"); // "old", "loaded" or "empty"
    QTest::addColumn<int>("emitted");
    // P4: 6 pairs; a rebuild adds 496 (clear) and 4 (vertices), and
    // loadqvn one more for unselecting the vertices.
    QTest::newRow("loadCurrentGraph") << Current << 6 << "old" << 0;
    QTest::newRow("loadqvn") << Qvn << 6 << "loaded" << 0;
    // 6 + 496 + 4 + 1 = 507; the graph6 rebuilds lack the last step and move the counter by 506.
    QTest::newRow("loadqvn rebuild") << QvnRebuild << 507 << "loaded" << 1;
    QTest::newRow("loadg6") << G6 << 6 << "old" << 0;
    QTest::newRow("loadg6 rebuild") << G6Rebuild << 506 << "empty" << 0;
    QTest::newRow("loadg6 stream") << G6Stream << 506 << "old" << 0;
}

void TestGraphStrings::counterAndSignals()
{
    QFETCH(Reader, reader);
    QFETCH(int, counterMoves);
    QFETCH(QString, best);
    QFETCH(int, emitted);
    Graph g("g", false);
    // Taken before the load, because a rebuild may replace the best graph.
    const QString oldBest = bestShape(g);
    QSignalSpy changed(&g, &Graph::signal_best_graph_changed);
    const int id = g.getID();
    QVERIFY(read(g, reader, stringReaders.contains(reader) ? "4 101001" : "Ch"));
    QCOMPARE(currentShape(g), QString("4: 0-1 1-2 2-3"));
    QCOMPARE(g.getID(), id + counterMoves);
    QCOMPARE(changed.count(), emitted);
    if (best == "old")
        QCOMPARE(bestShape(g), oldBest);
    else if (best == "loaded")
        QCOMPARE(bestShape(g), QString("4: 0-1 1-2 2-3"));
    else
        QCOMPARE(bestShape(g), QString("4:"));
}

void TestGraphStrings::refusedInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("isG6");
    QTest::newRow("empty string") << "" << false;
    // An order needs its blank, even when no bits follow it: "4 " is accepted, "4" is not.
    QTest::newRow("order only") << "4" << false;
    QTest::newRow("blank first") << " 4 101001" << false;
    QTest::newRow("negative order") << "-1 " << false;
    QTest::newRow("signed order") << "+4 101001" << false;
    QTest::newRow("order 33") << "33 " << false;
    QTest::newRow("huge order") << "99999999999 1" << false;
    QTest::newRow("order not a number") << "x 101001" << false;
    QTest::newRow("order with letters") << "4x 101001" << false;
    // Order 4 has 6 pairs and this field has 7 bits; surplus bits are refused, while missing ones
    // are tolerated.
    QTest::newRow("long bit field") << "4 1010011" << false;
    QTest::newRow("bits for order 1") << "1 1" << false;
    QTest::newRow("foreign bit") << "4 10a001" << false;
    QTest::newRow("tab in bits") << "4 101\t001" << false;
    QTest::newRow("g6 empty") << "" << true;
    // '`' is 96, and 96 - 63 = 33 is one more than the largest accepted order.
    QTest::newRow("g6 order 33") << "`" << true;
    // A first byte of '~', 126, announces the longer order field of graph6, which is not read.
    QTest::newRow("g6 long form") << "~?@c" << true;
    QTest::newRow("g6 header alone") << ">>graph6<<" << true;
    QTest::newRow("g6 header twice") << ">>graph6<<>>graph6<<Ch" << true;
    QTest::newRow("g6 header after the graph") << "Ch>>graph6<<" << true;
    QTest::newRow("g6 header cut short") << ">>graph6<Ch" << true;
    QTest::newRow("g6 header then blank") << ">>graph6<< Ch" << true;
    QTest::newRow("g6 header on its own line") << ">>graph6<<\nCh" << true;
    QTest::newRow("g6 sparse6 header") << ">>sparse6<<:Cdv" << true;
    QTest::newRow("g6 sparse6") << ":Cdv" << true;
    QTest::newRow("g6 short") << "C" << true;
    QTest::newRow("g6 long") << "Chh" << true;
    // Order 32 needs 83 bytes after the first one, and there are none.
    QTest::newRow("g6 order 32 short") << "_" << true;
    QTest::newRow("g6 byte below 63") << "C>" << true;
    QTest::newRow("g6 byte 127") << "C\x7f" << true;
    QTest::newRow("g6 Latin-1 byte") << QString("C") + QChar(0xE9) << true;
    // The low byte of U+0168 is 0x68, the letter 'h'. A reader that cut characters down to a byte
    // would take this for "Ch" and accept it.
    QTest::newRow("g6 beyond Latin-1") << QString("C") + QChar(0x0168) << true;
    // Here the low byte is 0x42, 'B', so cut down it would pass as "Bh", a path on 3 vertices.
    QTest::newRow("g6 order beyond Latin-1") << QString(QChar(0x0142)) + "h" << true;
    QTest::newRow("g6 control order") << "\x01h" << true;
    // Order 5 takes two bytes and two are given, so the length is right and the blank itself must
    // be the reason for refusal.
    QTest::newRow("g6 blank inside") << "D h" << true;
    // One line end after the graph is tolerated, a second one is not.
    QTest::newRow("g6 two line ends") << "Ch\n\n" << true;
}

void TestGraphStrings::refusedInput()
{
    QFETCH(QString, input);
    QFETCH(bool, isG6);
    for (Reader r : isG6 ? g6Readers : stringReaders) {
        // The stream reader sees bytes line by line: a later line or a
        // character Latin-1 cannot hold is no input of its own there.
        if (r == G6Stream && (input.contains('\n') || QString::fromLatin1(input.toLatin1()) != input))
            continue;
        Graph g("g", false);
        GraphFixtures::load(g, "P5");
        QSignalSpy changed(&g, &Graph::signal_best_graph_changed);
        // The graph already holds P5, so a reader that cleared it or wrote part of the input
        // before refusing would show up as a changed state.
        const GraphState before = GraphState::of(g);
        QVERIFY2(!read(g, r, input), qPrintable(QString("reader %1").arg(r)));
        QVERIFY2(GraphState::of(g) == before, qPrintable(QString("reader %1").arg(r)));
        QCOMPARE(changed.count(), 0);
    }
}

void TestGraphStrings::tolerantInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("isG6");
    QTest::addColumn<QString>("shape");
    // Missing bits count as zeros, so the single 1 gives edge 0-1 and nothing else.
    QTest::newRow("short bit field") << "4 1" << false << "4: 0-1";
    QTest::newRow("empty bit field") << "4 " << false << "4:";
    // The second blank ends an empty bit field, and the digits after it are a further field, which
    // is ignored.
    QTest::newRow("two blanks") << "4  101001" << false << "4:";
    QTest::newRow("extra field") << "4 101001 111111" << false << "4: 0-1 1-2 2-3";
    QTest::newRow("leading zero") << "04 101001" << false << "4: 0-1 1-2 2-3";
    QTest::newRow("line end") << "4 101001\n" << false << "4: 0-1 1-2 2-3";
    QTest::newRow("order 0") << "0 " << false << "0:";
    QTest::newRow("order 1") << "1 " << false << "1:";
    QTest::newRow("order 32") << "32 " << false << "32:";
    QTest::newRow("g6 order 0") << "?" << true << "0:";
    QTest::newRow("g6 order 1") << "@" << true << "1:";
    QTest::newRow("g6 one edge") << "A_" << true << "2: 0-1";
    QTest::newRow("g6 line end") << "Ch\n" << true << "4: 0-1 1-2 2-3";
    QTest::newRow("g6 CR LF") << "Ch\r\n" << true << "4: 0-1 1-2 2-3";
    // 'h' is 101001, but order 3 has only three pairs: 101 gives 0-1 and 1-2, and the rest is
    // padding that is ignored even when set.
    QTest::newRow("g6 padding bits set") << "Bh" << true << "3: 0-1 1-2";
    QTest::newRow("g6 header") << ">>graph6<<Ch" << true << "4: 0-1 1-2 2-3";
    QTest::newRow("g6 header CR LF") << ">>graph6<<Ch\r\n" << true << "4: 0-1 1-2 2-3";
    QTest::newRow("g6 header order 0") << ">>graph6<<?" << true << "0:";
}

void TestGraphStrings::tolerantInput()
{
    QFETCH(QString, input);
    QFETCH(bool, isG6);
    QFETCH(QString, shape);
    for (Reader r : isG6 ? g6Readers : stringReaders) {
        Graph g("g", false);
        QVERIFY2(read(g, r, input), qPrintable(QString("reader %1").arg(r)));
        QCOMPARE(currentShape(g), shape);
    }
}

void TestGraphStrings::streamReadsLineByLine()
{
    // Six lines: two valid ones, two to be refused, one ended by a carriage return and line feed
    // missing from none but the last, which is the lone '?' without a line end.
    std::istringstream in(std::string("Ch\r\nD??\nxyz\n") + std::string(200, 'A') + "\nA_\r?");
    Graph g("g", false);
    QVERIFY(g.loadg6(in));
    QCOMPARE(currentShape(g), QString("4: 0-1 1-2 2-3"));
    QVERIFY(g.loadg6(in));
    QCOMPARE(currentShape(g), QString("5:"));
    const GraphState before = GraphState::of(g);
    // 'x' would be order 57, and the line of 200 letters has 199 bytes after an order of 2 that
    // needs one. A refused line is still consumed, so the next call goes on behind it.
    QVERIFY(!g.loadg6(in));
    QVERIFY(!g.loadg6(in));
    QVERIFY(GraphState::of(g) == before);
    QVERIFY(g.loadg6(in));
    QCOMPARE(currentShape(g), QString("2: 0-1"));
    QVERIFY(g.loadg6(in));
    QCOMPARE(currentShape(g), QString("0:"));
    // At the end of the stream the reader returns false, just as for a refused line.
    QVERIFY(!g.loadg6(in));
}

// nauty writes ">>graph6<<" straight before the first graph of a file when
// asked for a header; what follows reads and writes back as without it.
void TestGraphStrings::headerBeforeFirstGraph()
{
    for (int n = 0; n <= 32; ++n) {
        Graph g("g", false);
        g.randomGraph(n);
        const QString s6 = g.g6currentGraphData();
        for (Reader r : g6Readers) {
            Graph h("h", false);
            QVERIFY2(read(h, r, ">>graph6<<" + s6), qPrintable(QString("reader %1, order %2").arg(r).arg(n)));
            QCOMPARE(currentShape(h), currentShape(g));
            QCOMPARE(h.g6currentGraphData(), s6);
        }
    }
    // The output of "geng -c 4 -h", one graph per line.
    std::istringstream in(">>graph6<<CF\nCU\nCV\nC]\nC^\nC~\n");
    Graph g("g", false);
    QStringList graphs;
    // The loop also ends at a refused line, so the comparison of the whole list below is what
    // shows that all six graphs were read.
    while (g.loadg6(in))
        graphs << g.g6currentGraphData();
    QCOMPARE(graphs, QStringList({"CF", "CU", "CV", "C]", "C^", "C~"}));
}

void TestGraphStrings::settingsStoreKeepsGraphStrings()
{
    // The shell keeps the board graph under "graph"; orders 0 and 1 end with a blank.
    QCoreApplication::setOrganizationName("Quelvan");
    QCoreApplication::setApplicationName("Quelvan-III");
    for (const char *fixture : {"empty0", "K1", "Petersen", "K32"}) {
        Graph g("g", false);
        GraphFixtures::load(g, fixture);
        {
            // The inner block ends the writing QSettings, which saves its changes, before another
            // one reads the value.
            QSettings settings;
            settings.setValue("graph", g.graphData());
        }
        QSettings settings;
        Graph h("h", false);
        // The trailing blank must survive the store, as an order without it is refused. The
        // rebuild also publishes the graph, so the best graphs can be compared.
        QVERIFY(h.loadqvn(settings.value("graph").toString(), true));
        QCOMPARE(bestShape(h), bestShape(g));
    }
}

void TestGraphStrings::fuzzedInput()
{
    // Random texts and mutations of valid strings; every reader either refuses
    // and leaves the graph alone, or loads a graph that writes back the same.
    const QString alphabet = QString("0123456789 01010101?@ACh_`~\t\n\r-+x") + QChar(0xE9) + QChar(0x0142);
    QStringList seeds;
    for (int n : {0, 1, 2, 5, 13, 31, 32}) {
        Graph s("seed", false);
        s.randomGraph(n);
        seeds << s.currentGraphData() << s.g6currentGraphData();
    }
    // This graph lives through all rounds, so each reader meets whatever the last accepted input
    // left behind.
    Graph g("g", false);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QString input;
        // Every third round uses a text of up to 99 random characters; the others apply one to
        // three edits to a valid string.
        if (round % 3 == 0) {
            const int len = qvn_rand(100);
            for (int k = 0; k < len; ++k)
                input += alphabet.at(qvn_rand(alphabet.size()));
        } else {
            input = seeds.at(qvn_rand(seeds.size()));
            for (int m = 0, count = 1 + qvn_rand(3); m < count; ++m) {
                // The position may equal the length: insert then appends, remove and truncate
                // change nothing, and the replacement below is guarded.
                const int at = qvn_rand(input.size() + 1);
                switch (qvn_rand(4)) {
                case 0:
                    input.insert(at, alphabet.at(qvn_rand(alphabet.size())));
                    break;
                case 1:
                    input.remove(at, 1);
                    break;
                case 2:
                    if (at < input.size())
                        input[at] = QChar(ushort(qvn_rand(300)));
                    break;
                default:
                    input.truncate(at);
                }
            }
        }
        for (Reader r : stringReaders + g6Readers) {
            // Taken anew for each reader, since the one before may have accepted the same text and
            // changed the graph.
            const GraphState before = GraphState::of(g);
            if (!read(g, r, input)) {
                QVERIFY(GraphState::of(g) == before);
                ++refused;
                continue;
            }
            ++accepted;
            QVERIFY(g.getNbNodes() >= 0 && g.getNbNodes() <= QVN_MAX_NODES);
            const QString shape = currentShape(g);
            Graph h("h", false);
            QVERIFY(h.loadCurrentGraph(g.currentGraphData()));
            QVERIFY(h.loadg6(g.g6currentGraphData(), false));
            QCOMPARE(currentShape(h), shape);
        }
    }
    // Both outcomes must be frequent among the 18000 reads, or one half of the checks above would
    // hardly have been tried.
    QVERIFY2(accepted > 500 && refused > 500, qPrintable(QString("%1 accepted, %2 refused").arg(accepted).arg(refused)));
}

// The file has a heading and then one line per edge with the smaller vertex first; a graph without
// edges gives the heading alone.
void TestGraphStrings::edgeList_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("P4") << "P4" << QByteArray("FROM\tTO\n0\t1\n1\t2\n2\t3\n");
    QTest::newRow("empty0") << "empty0" << QByteArray("FROM\tTO\n");
    QTest::newRow("E3") << "E3" << QByteArray("FROM\tTO\n");
    QTest::newRow("paw") << "paw" << QByteArray("FROM\tTO\n0\t1\n0\t2\n1\t2\n2\t3\n");
    QTest::newRow("K1,3") << "K1,3" << QByteArray("FROM\tTO\n0\t1\n0\t2\n0\t3\n");
}

void TestGraphStrings::edgeList()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    Graph g("g", false);
    QVERIFY(GraphFixtures::load(g, fixture));
    // A name outside Latin-1 is used as chosen.
    const QString path = dir.filePath(QString("graphe \u00e9 \u0142.edgelist"));
    QVERIFY(g.export_graph(path));
    QCOMPARE(readAll(path), text);
    // A missing folder, a folder in place of a file and an empty name are each reported by the
    // return value.
    QVERIFY(!g.export_graph(dir.filePath("missing/x.edgelist")));
    QVERIFY(!g.export_graph(dir.path()));
    QVERIFY(!g.export_graph(QString()));
}

void TestGraphStrings::exportDialog()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    Graph g("g", false);
    GraphFixtures::load(g, "P3");
    g.setWD(dir.path());
    // Both runs must ask the same question: the cancelled one leaves the working directory alone,
    // so the second dialog starts there too.
    const QString ask = "file Export graph as | " + dir.path() + " | *.edgelist";
    {
        DialogRecorder answers; // cancelled
        g.slot_export_graph();
        QCOMPARE(requestList(answers), QStringList({ask}));
        QCOMPARE(g.getWD(), dir.path());
    }
    {
        DialogRecorder answers;
        const QString file = dir.filePath("sub/p3.edgelist");
        // The name is queued without an ending, and the export adds ".edgelist" to it. The working
        // directory then follows the file into "sub".
        answers.queueFileName(dir.filePath("sub/p3"));
        g.slot_export_graph();
        QCOMPARE(requestList(answers), QStringList({ask}));
        QCOMPARE(readAll(file), QByteArray("FROM\tTO\n0\t1\n1\t2\n"));
        QCOMPARE(g.getWD(), dir.filePath("sub"));
    }
}

// The recorder answers the dialogs, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestGraphStrings)
#include "tst_graphstrings.moc"
