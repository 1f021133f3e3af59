#include "common/backgroundsave.h"
#include "common/countedsavefile.h"
#include "common/printjob.h"
#include "common/printrun.h"
#include "common/temporarynote.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "hanglimit.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Every write of a file where the researcher chose (a table's save, at once
// or beside the window; a print, in slices or at once) notes its temporary
// where notes go while it writes, and drops the note with it. Where no note
// can be made, it writes all the same, and a write beside the window says so
// as it begins: which file a crash or a kill would leave, that no start
// removes it, and why.
class TestTemporaryNote : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void notedWhileWritten_data();
    void notedWhileWritten();
};

namespace {
// What the notes' folder and the researcher's held part way through a write.
struct Seen {
    QStringList notes;
    QStringList temporaries;
    QByteArray noted;
};

Seen look(const QString &notes, const QString &research)
{
    Seen seen;
    seen.notes = FileKit::entries(notes);
    for (const QString &name : FileKit::entries(research))
        if (CountedSaveFile::isTemporary(name))
            seen.temporaries << name;
    if (seen.notes.size() == 1)
        seen.noted = FileKit::read(QDir(notes).filePath(seen.notes.first()));
    return seen;
}

// One page, looked at as it is painted.
class Page : public PrintRun::Pages
{
public:
    explicit Page(std::function<void()> peek) : peek(std::move(peek)) {}
    void begin(QPagedPaintDevice *, QPainter *p) override { painter = p; }
    bool paintNext() override
    {
        peek();
        painter->drawText(QPointF(100, 100), QStringLiteral("A page"));
        done = 1;
        return false;
    }
    int pagesDone() const override { return done; }
    int pagesToDo() const override { return 1; }

private:
    std::function<void()> peek;
    QPainter *painter = nullptr;
    int done = 0;
};
} // namespace

void TestTemporaryNote::cleanup()
{
    TemporaryNote::setFolder(QString());
}

void TestTemporaryNote::notedWhileWritten_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("beside"); // runs beside the window, across turns of its event loop
    // "writable", "missing", or "read-only" (only where permissions hold: not for root).
    QTest::addColumn<QString>("notes");
    const QList<QPair<const char *, bool>> writers = {{"table save at once", false},
                                                      {"table save beside the window", true},
                                                      {"print in slices", true},
                                                      {"PDF written at once", false}};
    for (const auto &writer : writers)
        for (const char *notes : {"writable", "missing", "read-only"})
            QTest::addRow("%s, notes' folder %s", writer.first, notes)
                << QString::fromLatin1(writer.first) << writer.second << QString::fromLatin1(notes);
}

void TestTemporaryNote::notedWhileWritten()
{
    QFETCH(QString, writer);
    QFETCH(bool, beside);
    QFETCH(QString, notes);
    if (notes == "read-only" && ::geteuid() == 0)
        QSKIP("Root writes in a folder of any permissions.");
    QTemporaryDir dir;
    const QString research = dir.filePath("research");
    const QString notesFolder = dir.filePath("notes");
    QVERIFY(QDir().mkpath(research));
    if (notes != "missing")
        QVERIFY(QDir().mkpath(notesFolder));
    if (notes == "read-only")
        QVERIFY(::chmod(QFile::encodeName(notesFolder).constData(), 0500) == 0);
    TemporaryNote::setFolder(notesFolder);
    const QString target = QDir(research).filePath("out");
    QVERIFY(FileKit::write(target, "older"));

    DialogRecorder dialogs;
    Seen seen;
    const auto peek = [&] { seen = look(notesFolder, research); };
    const auto table = [&](QIODevice &out, BackgroundSave::Progress &) {
        peek();
        out.write("newer");
        return true;
    };
    QStringList said;
    bool written = false;
    QString why;
    if (writer == "table save at once") {
        written = BackgroundSave::writeNow(target, table, &why);
    } else if (writer == "table save beside the window") {
        BackgroundSave save(target, QStringLiteral("Saving"), 1, table);
        QSignalSpy finished(&save, &BackgroundSave::finished);
        connect(&save, &BackgroundSave::unnoted, this, [&said](const QString &line) { said << line; });
        save.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, HangLimit::ms);
        written = finished.first().first().toBool();
        why = finished.first().last().toString();
    } else if (writer == "print in slices") {
        std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target);
        PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(new Page(peek)), QStringLiteral("Printing"));
        QSignalSpy ended(&run, &PrintRun::signal_ended);
        connect(&run, &PrintRun::signal_unnoted, this, [&said](const QString &line) { said << line; });
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, HangLimit::ms);
        written = ended.first().first().toBool();
    } else {
        written = PrintJob::writePdf(
            target, [](QPdfWriter &) {},
            [&](QPagedPaintDevice *device) {
                peek();
                QPainter painter(device);
                painter.drawText(QPointF(100, 100), QStringLiteral("A page"));
                return painter.end();
            },
            &why);
    }
    QVERIFY2(written, qPrintable(why));
    QVERIFY(FileKit::read(target) != "older");
    QCOMPARE(FileKit::entries(research), QStringList("out"));
    QCOMPARE(seen.temporaries.size(), 1);
    const QString temporary = QDir(research).filePath(seen.temporaries.first());
    if (notes == "writable") {
        QCOMPARE(seen.notes, QStringList(CountedSaveFile::noteName(seen.temporaries.first())));
        QCOMPARE(seen.noted, QFile::encodeName(temporary) + '\n');
        QCOMPARE(FileKit::entries(notesFolder), QStringList());
        QCOMPARE(said, QStringList());
        return;
    }
    QCOMPARE(seen.notes, QStringList());
    // At once, the window waits for the write: a line would come only once
    // nothing is left to leave.
    if (!beside) {
        QCOMPARE(said, QStringList());
        return;
    }
    const QString reason = notes == "missing" ? QStringLiteral("the folder does not exist") : QStringLiteral("permission denied");
    QCOMPARE(said, QStringList(QStringLiteral("A crash or a kill before the write of %1 ends leaves %2, which no start "
                                              "will remove, for no note of it can be made in %3: %4.")
                                   .arg(target, temporary, notesFolder, reason)));
}

QTEST_MAIN(TestTemporaryNote)
#include "tst_temporarynote.moc"
