#include "common/safewrite.h"
#include "filekit.h"
#include "filesizelimit.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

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
    QTest::addColumn<bool>("whole");  // write() in one piece, or many small writes and commit()
    QTest::addColumn<bool>("written");
    // Below Qt's 16 KB write buffer the failure shows only when the buffer is flushed.
    QTest::newRow("small, disk full") << 100 << qint64(40) << true << false;
    QTest::newRow("small in pieces, disk full") << 100 << qint64(40) << false << false;
    QTest::newRow("small, no room at all") << 100 << qint64(0) << true << false;
    QTest::newRow("large, disk full") << 100000 << qint64(40000) << true << false;
    QTest::newRow("large in pieces, disk full") << 100000 << qint64(40000) << false << false;
    QTest::newRow("exactly the room") << 100 << qint64(100) << true << true;
    QTest::newRow("small, room") << 100 << qint64(1 << 20) << false << true;
    QTest::newRow("large, room") << 100000 << qint64(1 << 20) << true << true;
    QTest::newRow("empty") << 0 << qint64(0) << true << true;
}

// A new copy replaces the file only when every byte of it was written; else
// the old file stays as it was and no temporary copy is left beside it.
void TestSafeWrite::replaceOnlyWhole()
{
    QFETCH(int, size);
    QFETCH(qint64, room);
    QFETCH(bool, whole);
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
        if (whole) {
            ok = SafeWrite::write(path, bytes);
        } else {
            QSaveFile f(path);
            if (f.open(QIODevice::WriteOnly)) {
                for (int i = 0; i < size; i += 50)
                    f.write(bytes.mid(i, 50));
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
    QSaveFile never(dir.filePath(QStringLiteral("g.txt")));
    QVERIFY(!SafeWrite::commit(never));
    QVERIFY(FileKit::entries(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
