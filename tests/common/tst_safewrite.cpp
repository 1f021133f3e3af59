#include "common/countedsavefile.h"
#include "common/safewrite.h"
#include "common/writefailure.h"
#include "filekit.h"
#include "filesizelimit.h"

#include <QDataStream>
#include <QDir>
#include <QTextStream>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <unistd.h>

// How a test writes its bytes: SafeWrite::write, or writes whose results
// nobody checks, ended by SafeWrite::commit.
enum Writer { Whole, Pieces, DataStream, TextStream, Unchecked };

namespace {
void write(QIODevice &f, Writer writer, const QByteArray &bytes)
{
    switch (writer) {
    case Pieces:
        for (int i = 0; i < bytes.size(); i += 50)
            f.write(bytes.mid(i, 50));
        break;
    case DataStream: {
        // The way the PDF writer writes: a small piece, then a large one.
        QDataStream out(&f);
        const int first = qMin(1000, bytes.size());
        out.writeRawData(bytes.constData(), first);
        out.writeRawData(bytes.constData() + first, bytes.size() - first);
        break;
    }
    case TextStream: {
        QTextStream out(&f);
        out << QString::fromLatin1(bytes);
        break;
    }
    case Unchecked:
    case Whole:
        f.write(bytes);
        break;
    }
}
} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT
private slots:
    void replaceOnlyWhole_data();
    void replaceOnlyWhole();
    void unopenedFails();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
    void reasonWords_data();
    void reasonWords();
};

void TestSafeWrite::replaceOnlyWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("written");
    // Below Qt's 16 KB write buffer the failure shows only when the buffer is flushed.
    QTest::newRow("small, disk full") << 100 << qint64(40) << int(Whole) << false;
    QTest::newRow("small in pieces, disk full") << 100 << qint64(40) << int(Pieces) << false;
    QTest::newRow("small, no room at all") << 100 << qint64(0) << int(Whole) << false;
    QTest::newRow("large, disk full") << 100000 << qint64(40000) << int(Whole) << false;
    QTest::newRow("large in pieces, disk full") << 100000 << qint64(40000) << int(Pieces) << false;
    QTest::newRow("exactly the room") << 100 << qint64(100) << int(Whole) << true;
    QTest::newRow("small, room") << 100 << qint64(1 << 20) << int(Pieces) << true;
    QTest::newRow("large, room") << 100000 << qint64(1 << 20) << int(Whole) << true;
    QTest::newRow("empty") << 0 << qint64(0) << int(Whole) << true;
    // Above the buffer Qt writes straight to the file: a write cut part way
    // returns a short count and leaves no error on the file. The streams
    // take the short count for a failure they tell no one of.
    QTest::newRow("data stream, large write cut") << 101000 << qint64(65536) << int(DataStream) << false;
    QTest::newRow("data stream, cut in its first write") << 101000 << qint64(500) << int(DataStream) << false;
    QTest::newRow("data stream, room") << 101000 << qint64(1 << 20) << int(DataStream) << true;
    QTest::newRow("text stream, large write cut") << 101000 << qint64(65536) << int(TextStream) << false;
    QTest::newRow("text stream, room") << 101000 << qint64(1 << 20) << int(TextStream) << true;
    QTest::newRow("one large write cut") << 101000 << qint64(65536) << int(Unchecked) << false;
    QTest::newRow("one large write, room") << 101000 << qint64(1 << 20) << int(Unchecked) << true;
}

// A new copy replaces the file only when every byte of it was written; else
// the old file stays as it was and no temporary copy is left beside it.
void TestSafeWrite::replaceOnlyWhole()
{
    QFETCH(int, size);
    QFETCH(qint64, room);
    QFETCH(int, writer);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    const QByteArray old("old contents\n");
    QVERIFY(FileKit::write(path, old));
    QByteArray bytes(size, 'n');
    for (int i = 0; i < size; i += 50)
        bytes[i] = '\n';
    bool ok = false;
    QString why = QStringLiteral("unset");
    {
        FileSizeLimit full(room);
        full.impose();
        if (writer == Whole) {
            ok = SafeWrite::write(path, bytes, &why);
        } else {
            CountedSaveFile f(path);
            if (f.open(QIODevice::WriteOnly)) {
                write(f, Writer(writer), bytes);
                ok = SafeWrite::commit(f);
            }
            why = f.failure();
        }
        full.lift();
    }
    QCOMPARE(ok, written);
    // However the write was cut, the reason is the first failure's.
    QCOMPARE(why, written ? QString() : QString("the file is too large"));
    QVERIFY(FileKit::read(path) == (written ? bytes : old));
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral("f.txt")));
}

void TestSafeWrite::unopenedFails()
{
    QTemporaryDir dir;
    QVERIFY(!SafeWrite::write(dir.filePath(QStringLiteral("missing/f.txt")), "x"));
    QVERIFY(!SafeWrite::write(QString(), "x"));
    CountedSaveFile never(dir.filePath(QStringLiteral("g.txt")));
    QVERIFY(!SafeWrite::commit(never));
    QVERIFY(FileKit::entries(dir.path()).isEmpty());
}

void TestSafeWrite::openFailureSaysWhy_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing folder") << "missing/f.txt" << true << "the folder does not exist";
    QTest::newRow("a file in the folder's place") << "plain/f.txt" << true << "the folder does not exist";
    QTest::newRow("folder without write permission") << "locked/f.txt" << false << "permission denied";
    QTest::newRow("file without write permission") << "readonly.txt" << false << "permission denied";
    QTest::newRow("no name") << "" << true << "the folder does not exist";
}

// A file that cannot even be opened says why, and leaves every file as it was.
void TestSafeWrite::openFailureSaysWhy()
{
    QFETCH(QString, target);
    QFETCH(bool, asRoot);
    QFETCH(QString, why);
    if (!asRoot && ::geteuid() == 0)
        QSKIP("root writes every file");
    QTemporaryDir dir;
    QVERIFY(FileKit::write(dir.filePath("plain"), "x"));
    QVERIFY(FileKit::write(dir.filePath("readonly.txt"), "old"));
    QVERIFY(QFile::setPermissions(dir.filePath("readonly.txt"), QFileDevice::ReadOwner));
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString path = target.isEmpty() ? QString() : dir.filePath(target);
    QString said;
    QVERIFY(!SafeWrite::write(path, "new", &said));
    QCOMPARE(said, why);
    if (!path.isEmpty()) {
        CountedSaveFile f(path);
        QVERIFY(!f.open(QIODevice::WriteOnly));
        QCOMPARE(f.failure(), why);
    }
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(FileKit::read(dir.filePath("readonly.txt")), QByteArray("old"));
    QCOMPARE(FileKit::entries(dir.filePath("locked")), QStringList());
    QCOMPARE(FileKit::entries(dir.path()), QStringList({"locked", "plain", "readonly.txt"}));
}

void TestSafeWrite::reasonWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("why");
    QTest::newRow("disk full") << int(ENOSPC) << "the disk is full";
    QTest::newRow("quota") << int(EDQUOT) << "the disk is full";
    QTest::newRow("file too large") << int(EFBIG) << "the file is too large";
    QTest::newRow("permission") << int(EACCES) << "permission denied";
    QTest::newRow("missing folder") << int(ENOENT) << "the folder does not exist";
    QTest::newRow("no error") << 0 << "";
}

// The words of a box, and the sentence that names the file.
void TestSafeWrite::reasonWords()
{
    QFETCH(int, error);
    QFETCH(QString, why);
    QCOMPARE(WriteFailure::reason(error), why);
    const QString file = QDir::toNativeSeparators("/data/r.txt");
    QCOMPARE(WriteFailure::message("Failed to save data.", "/data/r.txt", WriteFailure::reason(error)),
             "Failed to save data.\nUnable to write " + file + (why.isEmpty() ? "" : ": " + why) + ".");
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
