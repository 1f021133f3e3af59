/*
 * Puts files, folders, links, FIFOs, sockets and devices into a temporary folder and checks what
 * CappedRead answers for each: a result code, the bytes and the reason for a refusal. The same
 * paths go through both read, which has a size limit, and open, which has none. A second test
 * holds a FIFO open for writing to show that neither call blocks. The last one checks the text
 * helpers of TextFile on byte strings, without files.
 */
#include "common/cappedread.h"
#include "common/textfile.h"
#include "filekit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// The one way the program reads a file: a regular file only, never waiting
// on a FIFO, a socket or a device; and the words that say why not.
class TestCappedRead : public QObject
{
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void openNeverWaits_data();
    void openNeverWaits();
    void textFaults_data();
    void textFaults();

private:
    // Shared by the tests and their rows, so each row needs a path of its own; a reused name would
    // find what an earlier row left there.
    QTemporaryDir dir;
};

// The kind does double duty: kinds() picks by it what to create, and builds the file name from it.
void TestCappedRead::kinds_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the path
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("why");
    QTest::newRow("regular file") << "file" << int(CappedRead::Read) << "";
    QTest::newRow("empty file") << "empty" << int(CappedRead::Read) << "";
    QTest::newRow("missing") << "missing" << int(CappedRead::Missing) << "it does not exist";
    QTest::newRow("in a missing folder") << "missing folder" << int(CappedRead::Missing) << "it does not exist";
    // The link itself exists, but the answer is about its target.
    QTest::newRow("link to nothing") << "dangling" << int(CappedRead::Missing) << "it does not exist";
    QTest::newRow("folder") << "folder" << int(CappedRead::Unreadable) << "it is a folder";
    // The 16 in this text is the limit kinds() passes, the length of its sample bytes; change one
    // and the other must follow.
    QTest::newRow("too large") << "large" << int(CappedRead::TooLarge)
                               << "it is larger than 16 bytes, more than such a file ever holds";
    QTest::newRow("FIFO") << "FIFO" << int(CappedRead::NotAFile) << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("socket") << "socket" << int(CappedRead::NotAFile) << "it is a socket, not a regular file";
    QTest::newRow("device") << "device" << int(CappedRead::NotAFile) << "it is a device, not a regular file";
    QTest::newRow("link to a FIFO") << "link to FIFO" << int(CappedRead::NotAFile)
                                    << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("no permission") << "locked" << int(CappedRead::Unreadable) << "it cannot be read: permission denied";
}

void TestCappedRead::kinds()
{
    QFETCH(QString, kind);
    QFETCH(int, result);
    QFETCH(QString, why);
    // Permission bits do not hold root back, so the refusal this row expects would not come.
    if (kind == "locked" && ::geteuid() == 0)
        QSKIP("root reads every file");
    // Works on a copy, because replace() changes the string in place and kind is still compared
    // below.
    const QString path = dir.filePath(QString(kind).replace(' ', '_'));
    // Exactly as long as the limit: 16 bytes must still be read, and the 17 of the "large" row
    // must be refused.
    const QByteArray bytes = "0123456789abcdef";
    if (kind == "file" || kind == "locked" || kind == "large")
        QVERIFY(FileKit::write(path, kind == "large" ? bytes + "!" : bytes));
    else if (kind == "empty")
        QVERIFY(FileKit::write(path, QByteArray()));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("nowhere"), path));
    else if (kind == "link to FIFO")
        QVERIFY(FileKit::makeNoFile(path + "_target", "FIFO") && QFile::link(path + "_target", path));
    else if (kind == "FIFO" || kind == "socket" || kind == "device")
        QVERIFY(FileKit::makeNoFile(path, kind));
    // Read permission goes only after the content has been written.
    if (kind == "locked")
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // For "missing folder" and "missing" no branch above created anything, so the path leads
    // nowhere.
    const QString read = kind == "missing folder" ? dir.filePath("none/file") : path;

    // Both start filled to show that read() overwrites them: the reason must be empty after a
    // success, the bytes empty after a refusal.
    QByteArray got = "left over";
    QString told = "left over";
    QCOMPARE(int(CappedRead::read(read, bytes.size(), got, &told)), result);
    QCOMPARE(told, why);
    QCOMPARE(got, result == CappedRead::Read ? (kind == "empty" ? QByteArray() : bytes) : QByteArray());

    QFile file;
    // open() knows no limit, so the "large" row opens here and yields all 17 bytes.
    const int opened = CappedRead::open(read, file, &told);
    QCOMPARE(opened, result == CappedRead::TooLarge ? int(CappedRead::Read) : result);
    QCOMPARE(file.isOpen(), opened == CappedRead::Read);
    if (opened == CappedRead::Read) {
        // In the "large" row the reason still held the words from read(), so open() has to clear
        // it.
        QVERIFY(told.isEmpty());
        QCOMPARE(file.readAll().size(), kind == "empty" ? 0 : kind == "large" ? bytes.size() + 1 : bytes.size());
    }
}

void TestCappedRead::openNeverWaits_data()
{
    QTest::addColumn<bool>("writerWaits");
    QTest::newRow("nobody writes") << false;
    // A writer holds it open and writes nothing: a read would wait for good.
    QTest::newRow("a writer holds it open") << true;
}

// Neither the open nor a read waits on a FIFO, whoever holds its other end.
void TestCappedRead::openNeverWaits()
{
    QFETCH(bool, writerWaits);
    const QString path = dir.filePath(writerWaits ? "held" : "idle");
    QVERIFY(FileKit::makeNoFile(path, "FIFO"));
    int writer = -1;
    if (writerWaits) {
        // Read-write: opens at once, and keeps the FIFO open for writing.
        writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
    }
    QByteArray bytes;
    QCOMPARE(int(CappedRead::read(path, 1024, bytes)), int(CappedRead::NotAFile));
    QFile file;
    QCOMPARE(int(CappedRead::open(path, file)), int(CappedRead::NotAFile));
    QVERIFY(!file.isOpen());
    // These are the words that the refusal in kinds() wraps in "it is ..., not a regular file"; a
    // folder gets an empty string.
    QCOMPARE(CappedRead::kindOf(path), QString("a FIFO (named pipe)"));
    QCOMPARE(CappedRead::kindOf(dir.path()), QString());
    if (writer >= 0)
        ::close(writer);
}

void TestCappedRead::textFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("plain") << QByteArray("3\na\t0\t0\n") << "";
    // The literal is split because a hex escape takes in every hex digit that follows, and "caf"
    // starts with three of them.
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << "";
    // The length is given since the text holds NUL bytes, at which a plain C string would end. In
    // the next row the split keeps "\0" and "3" from joining into one octal escape.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" "3\0\n\0", 6) << "it is not a plain text file: it holds UTF-16 text";
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0" "3", 4) << "it is not a plain text file: it holds UTF-16 text";
    QTest::newRow("UTF-16 without a mark") << QByteArray("3\0\n\0", 4)
                                           << "it is not a plain text file: it holds NUL bytes (UTF-16 text or binary data)";
}

void TestCappedRead::textFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QCOMPARE(TextFile::notText(bytes), why);
    // From here on the checks do not depend on the row.
    QCOMPARE(TextFile::withoutMark("\xEF\xBB\xBF" "abc"), QByteArray("abc"));
    QCOMPARE(TextFile::withoutMark("abc"), QByteArray("abc"));
    QCOMPARE(TextFile::withoutLineEnd("ab\r\n"), QString("ab"));
    QCOMPARE(TextFile::withoutLineEnd("ab\r"), QString("ab"));
    // 51 characters go in; the first 40 stay, followed by three dots inside the quotes.
    QCOMPARE(TextFile::quoted(QString(50, 'x') + "\t"), "\"" + QString(40, 'x') + "...\"");
}

QTEST_GUILESS_MAIN(TestCappedRead)

#include "tst_cappedread.moc"
