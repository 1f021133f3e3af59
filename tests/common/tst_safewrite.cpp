#include "common/countedsavefile.h"
#include "common/safewrite.h"
#include "common/writefailure.h"
#include "filekit.h"
#include "filesizelimit.h"
#include "processusers.h"
#include "smalldisk.h"

#include <QDataStream>
#include <QDir>
#include <QTextStream>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// How a test writes its bytes: SafeWrite::write, or writes whose results
// nobody checks, ended by SafeWrite::commit.
enum Writer { Whole, Pieces, DataStream, TextStream, Unchecked };

namespace {
unsigned mode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

QString userName(uid_t user)
{
    const passwd *entry = ::getpwuid(user);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
}

QString groupName(gid_t group)
{
    const struct group *entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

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
    void temporaryNames_data();
    void temporaryNames();
    void everyTemporaryKnown();
    void temporaryOnlyWhileWriting_data();
    void temporaryOnlyWhileWriting();
    void keepsLinkAndPermissions();
    void noFileReplaced_data();
    void noFileReplaced();
    void copyWhole_data();
    void copyWhole();
    void ownerAndGroupKept_data();
    void ownerAndGroupKept();
    void ordinaryUserKeepsOwners_data();
    void ordinaryUserKeepsOwners();
    void fullDiskSaysWhy_data();
    void fullDiskSaysWhy();
    void linkFailureNamesTarget_data();
    void linkFailureNamesTarget();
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
    // The folder missing is that of the link's target, not the link's own.
    QTest::newRow("a link whose target's folder is missing")
        << "dangling" << true << "it is a link to %1/gone/f.txt, whose folder does not exist";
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
    QVERIFY(QFile::link(dir.filePath("gone/f.txt"), dir.filePath("dangling")));
    why.replace("%1", dir.path());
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
    QCOMPARE(FileKit::entries(dir.path()), QStringList({"dangling", "locked", "plain", "readonly.txt"}));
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

void TestSafeWrite::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");
    // A person's names, also those Qt gives its own temporaries.
    for (const char *name : {".qvnpb.Backup", ".qvngr.OldOne", ".qvnsave.Thesis", ".qvn-Graphs", "qt_temp.MyNote",
                             "Quelvan-III.conf.Backup", ".qvnpb.AbCdEf", ".qvnpb.abcdef", ".qvnpb.qvntemp-",
                             "notes.qvntemp-mine", ".qvnpb.qvntemp-0123456789abcd", ".qvnpb.qvntemp-0123456789ABCD",
                             "qvntemp-0123456789abcd"})
        QTest::newRow(name) << QString(name) << false;
    // Each of the program's own, whatever the file's name.
    for (const char *name : {".qvnpb", "Quelvan-III.conf", "results.csv", "r\u00e9sum\u00e9.txt", ""})
        for (int i = 0; i < 3; ++i)
            QTest::newRow(qPrintable(QStringLiteral("of \"%1\", %2").arg(name).arg(i)))
                << CountedSaveFile::temporaryName(QString::fromUtf8(name)) << true;
    // Too long a name gives way to the mark, within what a folder takes.
    const QString longName = CountedSaveFile::temporaryName(QString(250, QChar(0xe9)));
    QTest::newRow("of a long name") << longName << (QFile::encodeName(longName).size() <= 255);
}

// The program's temporaries carry a mark no name a person gives has: one a
// change of a digit, or of case, already spoils.
void TestSafeWrite::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, temporary);
    QCOMPARE(CountedSaveFile::isTemporary(name), temporary);
    if (!temporary)
        return;
    QString changed = name;
    const int last = changed.size() - 1;
    changed[last] = changed.at(last) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QVERIFY(!CountedSaveFile::isTemporary(changed));
    QVERIFY(!CountedSaveFile::isTemporary(name.toUpper()));
}

// Whatever its random part, each temporary made is one the mark tells.
void TestSafeWrite::everyTemporaryKnown()
{
    for (int i = 0; i < 2000; ++i) {
        const QString name = CountedSaveFile::temporaryName(QStringLiteral(".qvnpb"));
        QVERIFY2(CountedSaveFile::isTemporary(name), qPrintable(name));
    }
}

void TestSafeWrite::temporaryOnlyWhileWriting_data()
{
    QTest::addColumn<QString>("end"); // "commit", "cancel", "close", "destroy"
    QTest::addColumn<bool>("written");
    QTest::newRow("committed") << "commit" << true;
    QTest::newRow("cancelled") << "cancel" << false;
    QTest::newRow("closed") << "close" << false;
    QTest::newRow("destroyed unended") << "destroy" << false;
}

// While a copy is written, its temporary is the one other file, marked and
// locked; however the write ends, it goes.
void TestSafeWrite::temporaryOnlyWhileWriting()
{
    QFETCH(QString, end);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".qvnpb"));
    QVERIFY(FileKit::write(path, "old"));
    {
        CountedSaveFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.fileName(), path);
        f.write("new");
        const QStringList names = FileKit::entries(dir.path());
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.first(), QStringLiteral(".qvnpb"));
        QVERIFY2(CountedSaveFile::isTemporary(names.last()), qPrintable(names.last()));
        // Locked against anyone who opens it.
        const int fd = ::open(QFile::encodeName(dir.filePath(names.last())).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);
        QVERIFY(locked);
        if (end == "commit")
            QVERIFY(f.commit());
        else if (end == "cancel") {
            f.cancelWriting();
            QVERIFY(!f.commit());
        } else if (end == "close")
            f.close();
    }
    QCOMPARE(FileKit::read(path), QByteArray(written ? "new" : "old"));
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral(".qvnpb")));
}

// As QSaveFile: a link is written through to its target, and a file keeps its permissions.
void TestSafeWrite::keepsLinkAndPermissions()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString target = dir.filePath("real/f.txt");
    QVERIFY(FileKit::write(target, "old"));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    QVERIFY(QFile::link(target, dir.filePath("link.txt")));
    QVERIFY(SafeWrite::write(dir.filePath("link.txt"), "new"));
    QVERIFY(QFileInfo(dir.filePath("link.txt")).isSymLink());
    QCOMPARE(FileKit::read(target), QByteArray("new"));
    QCOMPARE(mode(target), 0604u);
    QCOMPARE(FileKit::entries(dir.filePath("real")), QStringList("f.txt"));
}

void TestSafeWrite::noFileReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughLink");
    for (const char *kind : {"FIFO", "socket", "device"}) {
        QTest::newRow(kind) << kind << false;
        QTest::newRow(qPrintable(QStringLiteral("link to a ") + QLatin1String(kind))) << kind << true;
    }
}

// A pipe, socket or device where the file (or the end of its link) should be
// is refused, never replaced by a plain file: a link to /dev/null is how some
// switch a file off, and root may write in /dev.
void TestSafeWrite::noFileReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    const QString node = dir.filePath("node");
    QVERIFY(FileKit::makeNoFile(node, kind));
    const QString path = throughLink ? dir.filePath("link") : node;
    if (throughLink)
        QVERIFY(QFile::link(node, path));
    const QStringList before = FileKit::entries(dir.path());
    QString said;
    QVERIFY(!SafeWrite::write(path, "new", &said));
    QCOMPARE(said, QStringLiteral("it is not a regular file"));
    QVERIFY(!QFileInfo(node).isFile() || QFileInfo(node).isSymLink());
    QCOMPARE(FileKit::entries(dir.path()), before);
}

void TestSafeWrite::copyWhole_data()
{
    QTest::addColumn<QString>("source"); // "file", "empty", "large", "fifo", "missing", "folder"
    QTest::addColumn<bool>("targetThere");
    QTest::addColumn<bool>("copied");
    QTest::newRow("a file") << "file" << false << true;
    QTest::newRow("an empty file") << "empty" << false << true;
    QTest::newRow("a large file") << "large" << false << true;
    QTest::newRow("a FIFO") << "fifo" << false << false;
    QTest::newRow("missing") << "missing" << false << false;
    QTest::newRow("a folder") << "folder" << false << false;
    QTest::newRow("onto a file") << "file" << true << false;
}

// A copy is made whole, with the source's permissions, from a regular file
// only (a FIFO does not hold it up), and never over another file.
void TestSafeWrite::copyWhole()
{
    QFETCH(QString, source);
    QFETCH(bool, targetThere);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    const QString from = dir.filePath("from");
    const QString to = dir.filePath("to");
    QByteArray bytes = source == "large" ? QByteArray(300000, 'g') : source == "file" ? QByteArray("graph\n") : QByteArray();
    if (source == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(from).constData(), 0600), 0);
    else if (source == "folder")
        QVERIFY(QDir(dir.path()).mkdir("from"));
    else if (source != "missing")
        QVERIFY(FileKit::write(from, bytes));
    if (source == "file")
        QCOMPARE(::chmod(QFile::encodeName(from).constData(), 0440), 0);
    if (targetThere)
        QVERIFY(FileKit::write(to, "mine"));
    QCOMPARE(SafeWrite::copy(from, to), copied);
    if (copied) {
        QCOMPARE(FileKit::read(to), bytes);
        QCOMPARE(mode(to), mode(from));
    } else {
        QCOMPARE(QFileInfo::exists(to), targetThere);
        if (targetThere)
            QCOMPARE(FileKit::read(to), QByteArray("mine"));
    }
    QStringList expected{"to"};
    if (source != "missing")
        expected.prepend("from");
    if (!copied && !targetThere)
        expected.removeAll("to");
    QCOMPARE(FileKit::entries(dir.path()), expected);
}

void TestSafeWrite::ownerAndGroupKept_data()
{
    // Owners: 0 root, 1 another user; groups: 0 root's, 1 the other user's, 2 a shared group.
    QTest::addColumn<int>("fileUser"); // -1: no file yet
    QTest::addColumn<int>("fileGroup");
    QTest::addColumn<int>("folderUser");
    QTest::addColumn<int>("folderGroup");
    QTest::addColumn<bool>("setgid");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("group");
    QTest::newRow("another user's file") << 1 << 1 << 0 << 0 << false << false << 1 << 1;
    QTest::newRow("another user's file through a link") << 1 << 1 << 0 << 0 << false << true << 1 << 1;
    QTest::newRow("root's file of a shared group") << 0 << 2 << 0 << 2 << false << false << 0 << 2;
    QTest::newRow("root's file of a shared group, setgid folder") << 0 << 2 << 0 << 2 << true << false << 0 << 2;
    QTest::newRow("another user's file of a shared group") << 1 << 2 << 0 << 2 << true << false << 1 << 2;
    // A new file is made as any file is: the folder's rules decide.
    QTest::newRow("a new file") << -1 << 0 << 0 << 0 << false << false << 0 << 0;
    QTest::newRow("a new file in a setgid folder") << -1 << 0 << 0 << 2 << true << false << 0 << 2;
    // Root's new file in another user's folder is that user's, with the folder's group.
    QTest::newRow("a new file in another user's folder") << -1 << 0 << 1 << 1 << false << false << 1 << 1;
    QTest::newRow("a new file in another user's folder of a shared group") << -1 << 0 << 1 << 2 << false << false << 1 << 2;
    QTest::newRow("a new file through a link into another user's folder")
        << -1 << 0 << 1 << 1 << false << true << 1 << 1;
}

// Root saving in another user's folder, or over a file a group shares: the
// file keeps its owner, its group and its mode, whoever saves it.
void TestSafeWrite::ownerAndGroupKept()
{
    QFETCH(int, fileUser);
    QFETCH(int, fileGroup);
    QFETCH(int, folderUser);
    QFETCH(int, folderGroup);
    QFETCH(bool, setgid);
    QFETCH(bool, throughLink);
    QFETCH(int, user);
    QFETCH(int, group);
    if (::geteuid() != 0)
        QSKIP("Making files of another user needs root.");
    const uid_t other = ProcessUsers::idleUser(61000);
    const gid_t shared = gid_t(other) + 7;
    const uid_t users[] = {0, other};
    const gid_t groups[] = {0, gid_t(other), shared};
    QTemporaryDir dir;
    const QString folder = dir.filePath("shared");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(FileKit::setOwners(folder, users[folderUser], groups[folderGroup], setgid ? 02775 : 0775));
    const QString path = folder + "/problem.qvn";
    if (fileUser >= 0) {
        QVERIFY(FileKit::write(path, "old"));
        QVERIFY(FileKit::setOwners(path, users[fileUser], groups[fileGroup], 0664));
    }
    QString named = path;
    if (throughLink) {
        named = dir.filePath("link.qvn");
        QVERIFY(QFile::link(path, named));
    }
    QString why;
    QVERIFY2(SafeWrite::write(named, "new", &why), qPrintable(why));
    QCOMPARE(FileKit::read(path), QByteArray("new"));
    QCOMPARE(FileKit::owners(path).section(' ', 0, 0), QStringLiteral("%1:%2").arg(users[user]).arg(groups[group]));
    if (fileUser >= 0)
        QCOMPARE(mode(path), 0664u);
    QCOMPARE(FileKit::entries(folder), QStringList("problem.qvn"));
    QCOMPARE(QFileInfo(named).isSymLink(), throughLink);
}

void TestSafeWrite::ordinaryUserKeepsOwners_data()
{
    // Owners: 0 root, 1 the user who saves, 2 another user; groups: 0
    // root's, 1 the user's own, 2 a group it is in, 3 one it is not in.
    QTest::addColumn<int>("fileUser");
    QTest::addColumn<int>("fileGroup");
    QTest::addColumn<unsigned>("fileMode");
    QTest::addColumn<bool>("setgid");
    QTest::addColumn<QString>("why"); // empty: written; %1 the other user, %2 the group it is not in
    QTest::newRow("its own file") << 1 << 1 << 0644u << false << "";
    QTest::newRow("its own file of its group") << 1 << 2 << 0664u << false << "";
    QTest::newRow("its own file of its group, setgid folder") << 1 << 2 << 0664u << true << "";
    QTest::newRow("another user's file it may write")
        << 2 << 2 << 0664u << true << "owned by %1, and a new copy would take it from its owner";
    QTest::newRow("root's file it may write")
        << 0 << 2 << 0664u << true << "owned by root, and a new copy would take it from its owner";
    QTest::newRow("its own file of a group it is not in")
        << 1 << 3 << 0666u << false << "its group is %2, and a new copy would take it from that group";
    QTest::newRow("root's file it may not write") << 0 << 0 << 0644u << true << "permission denied (owned by root)";
}

// An ordinary user cannot give a file away: saving over a file it may write
// but whose owner or group a new copy of its own could not keep, it is
// refused with the reason, and the file keeps its bytes and its owners.
void TestSafeWrite::ordinaryUserKeepsOwners()
{
    QFETCH(int, fileUser);
    QFETCH(int, fileGroup);
    QFETCH(unsigned, fileMode);
    QFETCH(bool, setgid);
    QFETCH(QString, why);
    if (::geteuid() != 0)
        QSKIP("Running as another user needs root.");
    const uid_t saver = ProcessUsers::idleUser(61000);
    const uid_t other = ProcessUsers::idleUser(saver + 1);
    const gid_t shared = gid_t(other) + 7;
    const gid_t foreign = shared + 1;
    const uid_t users[] = {0, saver, other};
    const gid_t groups[] = {0, gid_t(saver), shared, foreign};
    why.replace("%1", userName(other)).replace("%2", groupName(foreign));
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
    if (!ProcessUsers::canReach(saver, dir.path(), X_OK))
        QSKIP("The temporary folder is closed to other users.");
    const QString folder = dir.filePath("shared");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(FileKit::setOwners(folder, 0, shared, setgid ? 02775 : 0775));
    const QString path = folder + "/problem.qvn";
    QVERIFY(FileKit::write(path, "old"));
    QVERIFY(FileKit::setOwners(path, users[fileUser], groups[fileGroup], fileMode));
    const QString owners = FileKit::owners(path);

    const QByteArray said = ProcessUsers::runAs(saver, gid_t(saver), {shared}, [&]() -> QByteArray {
        QString reason;
        return SafeWrite::write(path, "new", &reason) ? QByteArray("written") : reason.toUtf8();
    });
    QCOMPARE(QString::fromUtf8(said), why.isEmpty() ? QStringLiteral("written") : why);
    QCOMPARE(FileKit::read(path), QByteArray(why.isEmpty() ? "new" : "old"));
    QCOMPARE(FileKit::owners(path), owners);
    QCOMPARE(FileKit::entries(folder), QStringList("problem.qvn"));
}

void TestSafeWrite::fullDiskSaysWhy_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("within Qt's buffer") << 100;
    QTest::newRow("past it") << 100000;
}

// On a disk that is full for real, a save says so and leaves the file and
// the folder as they were.
void TestSafeWrite::fullDiskSaysWhy()
{
    QFETCH(int, size);
    const QString unavailable = SmallDisk::unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QTemporaryDir dir;
    const QByteArray told = SmallDisk::runOn(dir.path(), 64, [&]() -> QByteArray {
        const QString path = dir.filePath("table.txt");
        if (!FileKit::write(path, "old") || !SmallDisk::fill(dir.filePath("filler")))
            return "no full disk";
        QString why;
        const bool written = SafeWrite::write(path, QByteArray(size, 'n'), &why);
        return (written ? QByteArray("written") : why.toUtf8()) + " | " + FileKit::read(path) + " | "
               + FileKit::entries(dir.path()).join(' ').toUtf8();
    });
    QCOMPARE(told, QByteArray("the disk is full | old | filler table.txt"));
}

void TestSafeWrite::linkFailureNamesTarget_data()
{
    QTest::addColumn<QString>("target"); // "fifo", "root's", "gone": what the link leads to
    QTest::addColumn<QString>("sentence"); // %1 the target, %2 the link
    QTest::newRow("a FIFO") << "fifo" << "Unable to write %1, to which %2 links: it is not a regular file.";
    QTest::newRow("root's file the user may not write")
        << "root's" << "Unable to write %1, to which %2 links: permission denied (owned by root).";
    QTest::newRow("a file whose folder is gone")
        << "gone" << "Unable to write %2: it is a link to %1, whose folder does not exist.";
}

// A save through a link fails for the file it leads to, whose owner and
// kind decided: the sentence every save's box says names that file.
void TestSafeWrite::linkFailureNamesTarget()
{
    QFETCH(QString, target);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString path = dir.filePath(target == "gone" ? "gone/problem.qvn" : "problem.qvn");
    const QString link = dir.filePath("link.qvn");
    QVERIFY(QFile::link(path, link));
    uid_t saver = ::geteuid();
    if (target == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (target == "root's") {
        if (saver != 0)
            QSKIP("Running as another user needs root.");
        saver = ProcessUsers::idleUser(61000);
        if (!ProcessUsers::canReach(saver, dir.path(), X_OK))
            QSKIP("The temporary folder is closed to other users.");
        QVERIFY(FileKit::write(path, "old"));
        QVERIFY(FileKit::setOwners(path, 0, 0, 0644));
    }
    const auto save = [&]() -> QByteArray {
        QString why;
        return SafeWrite::write(link, "new", &why) ? QByteArray("written") : WriteFailure::sentence(link, why).toUtf8();
    };
    const QByteArray said = saver == ::geteuid() ? save() : ProcessUsers::runAs(saver, gid_t(saver), {}, save);
    QCOMPARE(QString::fromUtf8(said), sentence.arg(path, link));
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
