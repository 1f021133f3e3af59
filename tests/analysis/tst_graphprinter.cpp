#include "analysis/graphprinter.h"
#include "analysiskit.h"

#include "common/progressbar.h"
#include "pdfpage.h"

#include <QBuffer>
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
};

namespace {
int pdfPages(const QByteArray &pdf)
{
    return pdf.count("/Type /Page\n");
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
        QCOMPARE(GraphPrinter::print(&printer, list, true), graphs ? pages : 0);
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
// counts the pages, the file has them all, and its size is about the one
// asked about before a large print.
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
    PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(new GraphPrinter(list, true)),
                 QStringLiteral("Printing graphs..."));
    QSignalSpy ended(&run, &PrintRun::signal_ended);
    run.start();
    QCOMPARE(run.progressWindow()->bar(0)->maximum(), pages);
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(run.progressWindow()->bar(0)->value(), pages);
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
        QCOMPARE(GraphPrinter::print(&writer, list, true), pages);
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

QTEST_MAIN(TestGraphPrinter)
#include "tst_graphprinter.moc"
