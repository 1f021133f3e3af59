#include "common/printjob.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "filesizelimit.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// A PDF replaces an older file only when every byte of it reached the disk.
class TestPrintJob : public QObject
{
    Q_OBJECT
private slots:
    void replaceOnlyWhole_data();
    void replaceOnlyWhole();
};

namespace {
// Noise: its image stream stays several hundred KB in any encoding, so
// the PDF engine writes it in one piece larger than the file's buffer.
QImage noise()
{
    QImage image(600, 600, QImage::Format_RGB32);
    QRandomGenerator random(17);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

bool paintNoise(QPagedPaintDevice *device)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    painter.drawText(QPointF(100, 100), QStringLiteral("Noise"));
    painter.drawImage(QRect(0, 200, device->width() / 2, device->width() / 2), noise());
    return painter.end();
}

bool paintNothing(QPagedPaintDevice *)
{
    return false;
}
} // namespace

void TestPrintJob::replaceOnlyWhole_data()
{
    QTest::addColumn<bool>("printer"); // PrintJob::run with a printer set to a PDF file, or writePdf
    QTest::addColumn<bool>("painted");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("why"); // the reason a failure gives
    const QString tooLarge = QStringLiteral("the file is too large");
    // The first 64 KB pass; the image stream, written in one piece, is cut.
    QTest::newRow("writePdf, large write cut") << false << true << qint64(65536) << false << tooLarge;
    QTest::newRow("printer, large write cut") << true << true << qint64(65536) << false << tooLarge;
    QTest::newRow("writePdf, cut at once") << false << true << qint64(0) << false << tooLarge;
    QTest::newRow("printer, cut at once") << true << true << qint64(0) << false << tooLarge;
    QTest::newRow("writePdf, painter failed") << false << false << (qint64(1) << 30) << false << QString();
    QTest::newRow("printer, painter failed") << true << false << (qint64(1) << 30) << false << QString();
    QTest::newRow("writePdf, room") << false << true << (qint64(1) << 30) << true << QString();
    QTest::newRow("printer, room") << true << true << (qint64(1) << 30) << true << QString();
}

// Over an existing file: a failure leaves it byte for byte and nothing else in
// its folder, and says why the file could not be written as the text saves
// do; the printer's path says it in a box.
void TestPrintJob::replaceOnlyWhole()
{
    QFETCH(bool, printer);
    QFETCH(bool, painted);
    QFETCH(qint64, room);
    QFETCH(bool, written);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.pdf"));
    const QByteArray old = "%PDF-1.4 an older board, whole\n%%EOF\n";
    QVERIFY(FileKit::write(path, old));
    const auto paint = painted ? paintNoise : paintNothing;

    DialogRecorder dialogs;
    bool ok = false;
    QString reason = QStringLiteral("not set");
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        FileSizeLimit full(room);
        full.impose();
        if (printer)
            ok = PrintJob::run(nullptr, &pdf, paint);
        else
            ok = PrintJob::writePdf(
                path, [](QPdfWriter &w) { w.setResolution(300); }, paint, &reason);
        full.lift();
    }
    QCOMPARE(ok, written);
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral("board.pdf")));
    const QByteArray bytes = FileKit::read(path);
    if (!written) {
        QVERIFY(bytes == old);
        const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
        QCOMPARE(warnings.size(), printer ? 1 : 0);
        const QString told = QStringLiteral("Unable to write ") + path + (why.isEmpty() ? QString() : ": " + why) + '.';
        if (printer)
            QCOMPARE(warnings.first().text, told);
        else
            QCOMPARE(reason, why);
        return;
    }
    if (!printer)
        QCOMPARE(reason, QString());
    QVERIFY(dialogs.requests.isEmpty());
    QVERIFY2(bytes.size() > 4 * 65536, qPrintable(QString::number(bytes.size())));
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
