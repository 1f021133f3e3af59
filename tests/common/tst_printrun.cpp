#include "common/printrun.h"
#include "common/progressbar.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "filesizelimit.h"
#include "hanglimit.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A print in slices: its progress counts pages; Cancel, a closed progress
// window or the end of the program leave the file it would replace as it was;
// a full disk ends it at once.
class TestPrintRun : public QObject
{
    Q_OBJECT
private slots:
    void progressCountsPages();
    void stopLeavesOldFile_data();
    void stopLeavesOldFile();
    void failedWriteStopsAtOnce_data();
    void failedWriteStopsAtOnce();
};

namespace {
const QByteArray oldBytes = "%PDF-1.4 an older print, whole\n%%EOF\n";

// Noise, different on every page: its image stream stays large in any
// encoding and the writer cannot share it between pages.
QImage noise(quint32 seed)
{
    QImage image(300, 300, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// One page a piece; `total` pages, or no end when negative.
class Pages : public PrintRun::Pages
{
public:
    Pages(int total, bool heavy) : total(total), heavy(heavy) {}
    void begin(QPagedPaintDevice *d, QPainter *p) override
    {
        device = d;
        painter = p;
    }
    bool paintNext() override
    {
        if (total >= 0 && painted >= total)
            return false;
        if (painted > 0)
            device->newPage();
        ++painted;
        painter->drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(painted));
        if (heavy)
            painter->drawImage(QRect(0, 200, 600, 600), noise(painted));
        return true;
    }
    int pagesDone() const override { return painted; }
    int pagesToDo() const override { return total < 0 ? 1000000 : total; }
    bool pagesKnown() const override { return total >= 0; }

    int painted = 0;

private:
    int total;
    bool heavy;
    QPagedPaintDevice *device = nullptr;
    QPainter *painter = nullptr;
};

std::unique_ptr<PrintRun> pdfRun(const QString &path, Pages *pages)
{
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return std::unique_ptr<PrintRun>(
        new PrintRun(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(pages), QStringLiteral("Printing")));
}
// A run over an older file.
struct OverOldFile {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    DialogRecorder dialogs;
    Pages *pages;
    std::unique_ptr<PrintRun> run;
    QSignalSpy ended;
    OverOldFile(int total, bool heavy)
        : pages(new Pages(total, heavy)), run(pdfRun(path, pages)), ended(run.get(), &PrintRun::signal_ended)
    {
        FileKit::write(path, oldBytes);
    }
    // The older file byte for byte, and nothing beside it.
    bool oldFileAlone() const
    {
        return FileKit::read(path) == oldBytes && FileKit::entries(dir.path()) == QStringList(QStringLiteral("p.pdf"));
    }
};
} // namespace

void TestPrintRun::progressCountsPages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    DialogRecorder dialogs;
    auto *pages = new Pages(5, false);
    std::unique_ptr<PrintRun> run = pdfRun(path, pages);
    QSignalSpy ended(run.get(), &PrintRun::signal_ended);
    run->start();
    ProgressBar *window = run->progressWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->bar(0)->maximum(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, HangLimit::ms);
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(window->bar(0)->value(), 5);
    QCOMPARE(window->bar(0)->text(), QStringLiteral("5 of 5 pages"));
    QVERIFY(!window->isVisible());
    QCOMPARE(FileKit::read(path).count("/Type /Page\n"), 5);
    QVERIFY(dialogs.requests.isEmpty());
    QCOMPARE(run->endLine("5 graphs"), "5 graphs printed to " + path + ", 5 pages.");
}

void TestPrintRun::stopLeavesOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("progress window closed") << "close";
    QTest::newRow("run deleted (the program ends)") << "delete";
}

// Stopped part way: no box, the older file byte for byte, nothing beside it;
// the log line says how far the run got.
void TestPrintRun::stopLeavesOldFile()
{
    QFETCH(QString, how);
    OverOldFile f(-1, false);
    f.run->start();
    ProgressBar *window = f.run->progressWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window->bar(0)->value() >= 2, HangLimit::ms);
    if (how == QLatin1String("cancel"))
        window->cancelButton()->click();
    else if (how == QLatin1String("close"))
        window->close();
    else
        f.run.reset();
    if (f.run) {
        QVERIFY(!f.run->isRunning());
        QCOMPARE(f.ended.count(), 1);
        QCOMPARE(f.ended.first().first().toBool(), false);
        QVERIFY(!window->isVisible());
        QCOMPARE(f.run->endLine("the graphs"), QString("Print of the graphs cancelled after %1 of about 1000000 pages: "
                                                       "nothing was written.")
                                                   .arg(f.pages->painted));
    }
    QVERIFY(f.oldFileAlone());
    QVERIFY(f.dialogs.requests.isEmpty());
}

void TestPrintRun::failedWriteStopsAtOnce_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("cut at once") << qint64(0);
    QTest::newRow("cut after 64 KB") << qint64(65536);
}

// The first page that does not reach the disk ends the run, long before its
// last page, with the box a failed print gives, which says why; the older
// file stays.
void TestPrintRun::failedWriteStopsAtOnce()
{
    QFETCH(qint64, room);
    OverOldFile f(50, true);
    bool stopped;
    {
        FileSizeLimit full(room);
        full.impose();
        f.run->start();
        stopped = QTest::qWaitFor([&] { return f.ended.count() > 0; }, HangLimit::ms);
        full.lift();
    }
    QVERIFY(stopped);
    QCOMPARE(f.ended.first().first().toBool(), false);
    QVERIFY2(f.pages->painted <= 3, qPrintable(QString::number(f.pages->painted)));
    QVERIFY(f.oldFileAlone());
    const QList<DialogSeam::Request> warnings = f.dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().text, QStringLiteral("Unable to write ") + f.path + QStringLiteral(": the file is too large."));
    // The box said it: the log has nothing to add.
    QCOMPARE(f.run->endLine("the graphs"), QString());
}

QTEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
