#include "analysis/graphprinter.h"
#include "analysiskit.h"

#include "common/progressbar.h"
#include "graph/graph.h"
#include "graph/mds.h"
#include "graph/utils.h"
#include "hanglimit.h"
#include "pdfpage.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestGraphPrinter : public QObject
{
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void cellSize();
    void pages_data();
    void pages();
    void runInSlices_data();
    void runInSlices();
    void longListEveryPage();
    void layoutInPieces();
    void verticesApart_data();
    void verticesApart();
};

namespace {
int pdfPages(const QByteArray &pdf)
{
    return pdf.count("/Type /Page\n");
}

// The graph string of a path on n vertices.
QString path(int n)
{
    QString s = QString::number(n) + QLatin1Char(' ');
    for (int r = 1; r < n; ++r)
        for (int c = 0; c < r; ++c)
            s += c == r - 1 ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
} // namespace

void TestGraphPrinter::cells_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPointF>("corner");
    // Page 1210 x 2500: column width 250, row height 333.33...
    QTest::newRow("first") << 0 << 0 << QPointF(0, 0);
    QTest::newRow("second column") << 1 << 0 << QPointF(320, 0);
    QTest::newRow("last column") << 3 << 0 << QPointF(960, 0);
    QTest::newRow("second row") << 4 << 0 << QPointF(0, 100 + 2000.0 / 6);
    QTest::newRow("last cell") << 23 << 0 << QPointF(960, 5 * (100 + 2000.0 / 6));
    QTest::newRow("25th") << 24 << 1 << QPointF(0, 0);
}

void TestGraphPrinter::cells()
{
    QFETCH(int, k);
    QFETCH(int, page);
    QFETCH(QPointF, corner);
    int p = -1;
    QCOMPARE(GraphPrinter::cellCorner(k, QSizeF(1210, 2500), &p), corner);
    QCOMPARE(p, page);
}

void TestGraphPrinter::cellSize()
{
    QCOMPARE(GraphPrinter::cellSize(QSizeF(1210, 2500)), 250.0);
    QCOMPARE(GraphPrinter::cellSize(QSizeF(1210, 1100)), 100.0);
}

void TestGraphPrinter::pages_data()
{
    QTest::addColumn<int>("graphs");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("24") << 24 << 1;
    QTest::newRow("25") << 25 << 2;
}

// A stack without graphs still makes an (empty) document of one page.
void TestGraphPrinter::pages()
{
    QFETCH(int, graphs);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath("g.pdf");
    QVector<QString> list;
    const QStringList shapes = {"1 ", "2 1", "4 110100", "5 1010101010"};
    for (int i = 0; i < graphs; ++i)
        list.append(shapes.at(i % shapes.size()));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QCOMPARE(GraphPrinter::print(&printer, list), graphs ? pages : 0);
    }
    const QByteArray pdf = AnalysisKit::readFile(path);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPages(pdf), pages);
}

void TestGraphPrinter::runInSlices_data()
{
    QTest::addColumn<int>("graphs");
    QTest::addColumn<int>("pages");
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("25") << 25 << 2;
    QTest::newRow("100") << 100 << 5;
}

// Printed a graph at a time between turns of the event loop: the progress
// counts the graphs, the file has all the pages, and its size is about the
// one asked about before a large print.
void TestGraphPrinter::runInSlices()
{
    QFETCH(int, graphs);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath("g.pdf");
    QVector<QString> list;
    const QStringList shapes = {"8 0011001100111000100001011111", "5 1010001011", "6 111110101010011"};
    for (int i = 0; i < graphs; ++i)
        list.append(shapes.at(i % shapes.size()));
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(new GraphPrinter(list)),
                 QStringLiteral("Printing graphs..."));
    QSignalSpy ended(&run, &PrintRun::signal_ended);
    run.start();
    QCOMPARE(run.progressWindow()->bar(0)->maximum(), graphs);
    QCOMPARE(run.progressWindow()->bar(0)->format(), QStringLiteral("%v of %m graphs"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, HangLimit::ms);
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(run.progressWindow()->bar(0)->value(), graphs);
    QCOMPARE(run.endLine(QStringLiteral("Graphs")).endsWith(QStringLiteral(", %1.").arg(pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages))), true);
    const QByteArray pdf = AnalysisKit::readFile(path);
    QCOMPARE(pdfPages(pdf), pages);
    const double estimate = GraphPrinter::estimatedBytes(list);
    QVERIFY2(estimate > pdf.size() / 2.0 && estimate < pdf.size() * 2.0,
             qPrintable(QStringLiteral("%1 estimated, %2 written").arg(estimate).arg(pdf.size())));
}

// Each page is drawn in its own coordinates: past the 2^23 device pixels
// that Qt draws (77 pages at 9,600 dots per inch), every page still holds
// its 24 graphs, read back from the PDF.
void TestGraphPrinter::longListEveryPage()
{
    const int pages = 100;
    const QVector<QString> list(24 * pages, QStringLiteral("2 1"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(9600);
        QCOMPARE(GraphPrinter::print(&writer, list), pages);
    }
    bool ok = false;
    const QVector<PdfPage> read = PdfPage::readAll(buffer.data(), &ok);
    QVERIFY(ok);
    QCOMPARE(read.size(), pages);
    for (int p = 0; p < pages; ++p) {
        int discs = 0;
        for (const PdfPage::Mark &m : read.at(p).marks)
            discs += m.curved && read.at(p).mediaBox.contains(m.box);
        // Two vertices a graph.
        QCOMPARE(discs, 48);
    }
}

// A graph is laid out over many pieces, none doing more than layoutWork
// units of the layout, which is the layout made at once (the same work from
// the same random numbers); the progress counts a graph once it is drawn.
void TestGraphPrinter::layoutInPieces()
{
    const QString p20 = path(20);
    qvn_srand(5);
    qint64 work = 0;
    {
        Graph g(QStringLiteral("g"), false);
        QVERIFY(g.loadqvn(p20, true));
        MDS whole(&g, 200.0, 2);
        QVERIFY(whole.wasLaidOut());
        work = whole.workDone();
    }
    QVERIFY2(work > 4 * GraphPrinter::layoutWork, qPrintable(QString::number(work)));

    qvn_srand(5);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    GraphPrinter printer({p20, p20});
    printer.begin(&writer, &painter);
    QCOMPARE(printer.progressToDo(), 2);
    int pieces = 0;
    while (printer.progressDone() == 0) {
        QVERIFY(printer.paintNext());
        ++pieces;
        QCOMPARE(printer.pagesDone(), printer.progressDone());
    }
    QCOMPARE(pieces, 1 + int((work + GraphPrinter::layoutWork - 1) / GraphPrinter::layoutWork));
    while (printer.paintNext()) {
    }
    QCOMPARE(printer.progressDone(), 2);
    QCOMPARE(printer.pagesDone(), 1);
    QVERIFY(painter.end());
}

void TestGraphPrinter::verticesApart_data()
{
    QTest::addColumn<QString>("graph");
    QTest::newRow("32 vertices, no edge") << QStringLiteral("32 ") + QString(496, QLatin1Char('0'));
    QTest::newRow("32 vertices, one edge") << QStringLiteral("32 1") + QString(495, QLatin1Char('0'));
    QTest::newRow("3 vertices, no edge") << QStringLiteral("3 000");
    QTest::newRow("K2") << QStringLiteral("2 1");
    QTest::newRow("P5") << path(5);
    // Two paths of 16 and a path of 30 with two isolated vertices: the
    // pairs of two components stop counting once drawn apart.
    QTest::newRow("two components") << [] {
        QString s = path(32);
        s[3 + 15 * 16 / 2 + 15] = QLatin1Char('0'); // the edge 15-16
        return s;
    }();
    QTest::newRow("isolated vertices") << path(30).replace(0, 2, QStringLiteral("32")) + QString(30 + 31, QLatin1Char('0'));
}

// Every vertex of a printed graph is a disc of its own: none drawn on
// another, whatever edges the graph has.
void TestGraphPrinter::verticesApart()
{
    QFETCH(QString, graph);
    qvn_srand(11);
    Graph g(QStringLiteral("g"), false);
    QVERIFY(g.loadqvn(graph, true));
    const int n = g.getNbNodes();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        QCOMPARE(GraphPrinter::print(&writer, {graph}), 1);
    }
    PdfPage page;
    QVERIFY(page.read(buffer.data()));
    QVector<QPointF> centres;
    double radius = 0;
    for (const PdfPage::Mark &m : page.marks)
        if (m.curved) {
            centres.append(m.box.center());
            radius = 0.5 * m.box.width();
        }
    QCOMPARE(centres.size(), n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            const QPointF d = centres.at(i) - centres.at(j);
            QVERIFY2(std::hypot(d.x(), d.y()) > radius / 4,
                     qPrintable(QStringLiteral("vertices %1 and %2 at %3, %4").arg(j).arg(i).arg(centres.at(i).x()).arg(centres.at(i).y())));
        }
}

QTEST_MAIN(TestGraphPrinter)
#include "tst_graphprinter.moc"
