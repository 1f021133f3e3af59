#include "common/countedsavefile.h"
#include "common/safewrite.h"
#include "filekit.h"
#include "filesizelimit.h"

#include <QDataStream>
#include <QTextStream>
#include <QTemporaryDir>
#include <QtTest>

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
    {
        FileSizeLimit full(room);
        full.impose();
        if (writer == Whole) {
            ok = SafeWrite::write(path, bytes);
        } else {
            CountedSaveFile f(path);
            if (f.open(QIODevice::WriteOnly)) {
                write(f, Writer(writer), bytes);
                ok = SafeWrite::commit(f);
            }
        }
        full.lift();
    }
    QCOMPARE(ok, written);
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

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
