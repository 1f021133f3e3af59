/*
 * Checks what the board draws when it prints, first onto a plain image through a painter and then
 * as a PDF whose name comes from a file dialog. Each test builds a Printed, which loads a graph
 * and lays it out on a board before anything is drawn. Tests of the export create a DialogRecorder
 * before they start the print, because it answers the dialog with the queued file name and keeps
 * the requests for checking. The PDF is then read back as bytes or through PdfPage.
 */
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/node.h"
#include "graph/utils.h"
#include "dialogrecorder.h"
#include "graphfixtures.h"
#include "pdfpage.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
// A board showing the named graph with its vertices on a circle of radius 100.
struct Printed {
    // The graph comes before the board because members are built in this order and the board takes
    // its address; on destruction the board goes first.
    Graph g{QStringLiteral("graph"), true};
    GraphBoard b{&g};
    explicit Printed(const QString &name)
    {
        GraphFixtures::load(g, name);
        const int n = g.getNbNodes();
        for (int i = 0; i < n; ++i)
            g.setNodePosition(i, 100 * std::cos(2 * M_PI * i / n), 100 * std::sin(2 * M_PI * i / n));
        g.update_display();
    }
    QImage image(double size, double x, double y, int side)
    {
        // The pixels of a new QImage are uninitialised, so it is filled with white before painting
        // and the tests can tell paper from ink.
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        b.print(&p, size, x, y);
        return img;
    }
};
} // namespace

class TestGraphPrint : public QObject
{
    Q_OBJECT
private slots:
    void init() { qvn_srand(3); }
    void offsetShiftsPicture();
    void printLooks();
    void layoutStretchedToPage();
    void pdfPage();
    void cancelledDialog();
    void unwritableFile();
    void labelsWholeOnPage_data();
    void labelsWholeOnPage();
};

void TestGraphPrint::offsetShiftsPicture()
{
    Printed w("Petersen");
    const QImage plain = w.image(300, 0, 0, 300);
    // A side of 900 holds the 300 pixel picture moved by 300 and 600, since 600 + 300 = 900, so
    // the crop below is complete.
    const QImage shifted = w.image(300, 300, 600, 900);
    QCOMPARE(shifted.copy(300, 600, 300, 300), plain);
    QVERIFY(plain != QImage(300, 300, QImage::Format_RGB32));
}

void TestGraphPrint::printLooks()
{
    Printed w("P3");
    w.g.slot_set_node_radius(15);
    w.g.setSelected(1, true);
    w.g.update_display();
    const QImage img = w.image(500, 0, 0, 500);
    // The print draws with its own radius, and the board must have its 15 back afterwards.
    QCOMPARE(w.b.nodeItem(1)->getRadius(), 15.0);
    QVERIFY(!w.b.nodeItem(1)->smallLabel);
    // Vertex 1 printed with radius 40 and its blue selection outline.
    const QPointF c = w.b.nodeItem(1)->pos() + QPointF(250, 250);
    // Adding 250, half the page of 500, turned the scene position into a pixel. The point 40 below
    // the centre lies on the outline, while 30 below is inside the disc and need only differ from
    // paper.
    QCOMPARE(img.pixelColor((c + QPointF(0, 40)).toPoint()), QColor(Qt::blue));
    QVERIFY(img.pixelColor((c + QPointF(0, 30)).toPoint()) != QColor(Qt::white));
}

void TestGraphPrint::layoutStretchedToPage()
{
    // The 80 mm page at 300 dpi is about 945 pixels: centres between 50 and 895.
    Printed w("C5");
    w.image(945, 0, 0, 945);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 5; ++i) {
        lo = qMin(lo, w.g.node(i).x);
        hi = qMax(hi, w.g.node(i).x);
        QCOMPARE(w.b.nodeItem(i)->pos(), QPointF(w.g.node(i).x, w.g.node(i).y));
    }
    // A margin of 50 on both sides leaves 945 - 100 = 845 pixels, centred on the origin as -422.5
    // to 422.5. The circle's own x range, about -80.9 to 100, is stretched to fill it.
    QCOMPARE(lo, -422.5);
    QCOMPARE(hi, 422.5);
    // After an export the layout is back at the drawing scale.
    QTemporaryDir dir;
    DialogRecorder dialogs;
    dialogs.queueFileName(dir.filePath("c5.pdf"));
    w.b.slot_print();
    lo = 1e9;
    hi = -1e9;
    for (int i = 0; i < 5; ++i) {
        lo = qMin(lo, w.g.node(i).x);
        hi = qMax(hi, w.g.node(i).x);
    }
    QCOMPARE(lo, -w.g.getScale() / 2);
    QCOMPARE(hi, w.g.getScale() / 2);
}

void TestGraphPrint::pdfPage()
{
    QTemporaryDir dir;
    Printed w("Petersen");
    w.g.setWD("/nonexistent-start");
    DialogRecorder dialogs;
    const QString file = dir.filePath("petersen.pdf");
    dialogs.queueFileName(file);
    QSignalSpy console(&w.g, &Graph::signal_console);
    // The P click carries no modifier of its own, so the shortcut depends on the separate Control
    // press sent before it.
    QTest::keyPress(&w.b, Qt::Key_Control);
    QTest::keyClick(&w.b, Qt::Key_P);
    QTest::keyRelease(&w.b, Qt::Key_Control);
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogSeam::Request r = dialogs.requests.first();
    QCOMPARE(r.kind, DialogSeam::SaveFile);
    QCOMPARE(r.title, QString("Save  graphs as "));
    QCOMPARE(r.dir, QString("/nonexistent-start"));
    QCOMPARE(r.filter, QString("*.pdf"));
    // The dialog was given the old working directory unchanged, although it does not exist; the
    // export then moves it to the folder of the chosen file.
    QCOMPARE(w.g.getWD(), dir.path());
    // The log says where it went.
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.first().at(0).toString(), "Graph printed to " + file + ".");
    QCOMPARE(console.first().at(2).toInt(), 0);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    // One page of 80 mm square: 226.77 points, which the PDF writer rounds to whole points.
    QCOMPARE(pdf.count("/Type /Page\n"), 1);
    const QRegularExpression box("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]");
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf.constData(), pdf.size()));
    QVERIFY(m.hasMatch());
    // 80 / 25.4 * 72 = 226.77; the tolerance admits the rounded 227, which is 0.23 away.
    QVERIFY(qAbs(m.captured(1).toDouble() - 226.77) < 0.5);
    QVERIFY(qAbs(m.captured(2).toDouble() - 226.77) < 0.5);
}

void TestGraphPrint::cancelledDialog()
{
    Printed w("P3");
    w.g.setWD("/start");
    DialogRecorder dialogs;
    // No file name is queued, so the dialog counts as cancelled: it is asked once, and neither a
    // warning nor a new working directory may follow.
    w.b.slot_print();
    QCOMPARE(dialogs.of(DialogSeam::SaveFile).size(), 1);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    QCOMPARE(w.g.getWD(), QString("/start"));
}

void TestGraphPrint::unwritableFile()
{
    QTemporaryDir dir;
    Printed w("P3");
    DialogRecorder dialogs;
    const QString file = dir.filePath("missing/sub/graph.pdf");
    dialogs.queueFileName(file);
    QSignalSpy console(&w.g, &Graph::signal_console);
    w.b.slot_print();
    QVERIFY(console.isEmpty());
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().title, QString("Warning"));
    QCOMPARE(warnings.first().text, "Unable to write " + file + ": the folder does not exist.");
    QVERIFY(!QFile::exists(file));
}

void TestGraphPrint::labelsWholeOnPage_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<double>("vertexValue"); // 0: no vertex label
    QTest::addColumn<double>("edgeValue");   // 0: no edge label
    QTest::newRow("vertex labels") << "C5" << 0.0769231 << 0.0;
    // With six significant digits this value reads -1.23457e-05, twelve characters on one vertex.
    QTest::newRow("long vertex labels") << "K2" << -1.23456789e-5 << 0.0;
    QTest::newRow("edge labels") << "K2" << 0.0 << -1.23456789e-5;
    QTest::newRow("both") << "Petersen" << 1234.5678 << 0.0714286;
}

// Every label of the exported page is whole: each glyph lies inside the page
// and inside the white box drawn just before it.
void TestGraphPrint::labelsWholeOnPage()
{
    QFETCH(QString, graph);
    QFETCH(double, vertexValue);
    QFETCH(double, edgeValue);
    Printed w(graph);
    const int n = w.g.getNbNodes();
    if (vertexValue != 0)
        w.g.setLabels(QVector<double>(n, vertexValue));
    if (edgeValue != 0)
        w.g.setELabels(QVector<QVector<double> >(n, QVector<double>(n, edgeValue)), true);
    w.g.setSelected(0, true);
    w.g.update_display();
    QTemporaryDir dir;
    DialogRecorder dialogs;
    const QString file = dir.filePath("labels.pdf");
    dialogs.queueFileName(file);
    w.b.slot_print();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    PdfPage page;
    QVERIFY(page.read(f.readAll()));
    // A page without text would have no glyph outside its box either, so the next check would
    // prove nothing.
    QVERIFY(!page.text().isEmpty());
    const QString outside = page.glyphOutsideItsBox();
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    // Every vertex's label is on the page.
    if (vertexValue != 0)
        QCOMPARE(page.text().count(QString::number(vertexValue, 'g', 6)), n);
}

QTEST_MAIN(TestGraphPrint)
#include "tst_graphprint.moc"
