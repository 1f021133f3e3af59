#include "shell/stalefiles.h"

#include "common/countedsavefile.h"
#include "common/settingsformat.h"
#include "common/temporarynote.h"
#include "childwork.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "processusers.h"
#include "items/buildcalculus.h"
#include "shell/mainwidget.h"
#include "shell/runmark.h"
#include "shellsandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
const char *const applicationName = "tst_stalefiles";
// Set, to a store folder, for a child killed in a write of that store, after
// its writer wrote the new copy and before QSettings moved it in place.
const char *const childCutVariable = "QVN_STALEFILES_CHILD_CUT";
// Set too for a child killed once its copy, written into a file without a
// name, was linked beside the store as Qt links it just before it moves it
// over the store.
const char *const childLinkVariable = "QVN_STALEFILES_CHILD_LINK";
// The name Qt gives such a copy there: the store's, a dot and six letters.
const char *const linkedLetters = "QxWvRt";
// Set, to a folder, for a child that holds the run mark there until it is
// killed, once it said "held".
const char *const childMarkVariable = "QVN_STALEFILES_CHILD_MARK";
// The program's own names: the store and the data folder the program itself uses.
const char *const organization = "Quelvan";
const char *const application = "Quelvan-III";
// Long enough for any machine: a child that has not ended by then never ends.
const int hangMs = 120000;
const QString kept = QStringLiteral("Quelvan session kept 2024-05-01 10.00.00");

// A temporary as the program's save files name them, of the file `name` below a folder.
QString temporaryOf(const QString &name)
{
    const int slash = name.lastIndexOf('/');
    return name.left(slash + 1) + CountedSaveFile::temporaryName(name.mid(slash + 1));
}

// Every file and folder below dir, as paths relative to it, sorted; a link
// is not followed.
QStringList everything(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// What is below dir, by relative path: a file's SHA-256, a folder, a link and its target.
QMap<QString, QString> digests(const QString &dir)
{
    QMap<QString, QString> out;
    for (const QString &path : everything(dir)) {
        const QFileInfo info(dir + '/' + path);
        if (info.isSymLink())
            out.insert(path, "link to " + info.symLinkTarget());
        else if (info.isDir())
            out.insert(path, "folder");
        else if (!info.isFile())
            out.insert(path, "other");
        else
            out.insert(path, QCryptographicHash::hash(FileKit::read(info.filePath()), QCryptographicHash::Sha256).toHex());
    }
    return out;
}

// Sets the times of each path below dir to `age` seconds ago, links themselves.
bool age(const QString &dir, const QStringList &paths, int seconds)
{
    timeval then = {};
    ::gettimeofday(&then, nullptr);
    then.tv_sec -= seconds;
    const timespec times[2] = {{then.tv_sec, 0}, {then.tv_sec, 0}};
    for (const QString &path : paths)
        if (::utimensat(AT_FDCWD, QFile::encodeName(dir + '/' + path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    return true;
}

// Makes each file (a name ending in '/' is a folder) below dir, all last
// written `seconds` ago; folders last, as a write inside moves their time.
bool make(const QString &dir, const QStringList &paths, int seconds)
{
    for (const QString &path : paths) {
        const QByteArray bytes = "the researcher's " + path.toUtf8();
        if (path.endsWith('/') ? !QDir().mkpath(dir + '/' + path) : !FileKit::write(dir + '/' + path, bytes))
            return false;
    }
    QStringList all = everything(dir);
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.count('/') > b.count('/'); });
    return age(dir, all, seconds);
}

// The store's file, lock, and the temporary a write cut short left there
// (the one file beside them named after the store that `others` does not hold).
QString leftTemporary(const QString &settingsFile, const QStringList &others)
{
    const QFileInfo store(settingsFile);
    for (const QString &name : QDir(store.path()).entryList({store.fileName() + ".*"}, QDir::Files | QDir::Hidden))
        if (name != store.fileName() + ".lock" && !others.contains(name))
            return store.path() + '/' + name;
    return QString();
}

// A child killed in the middle of a write of the store in `store`: once the
// new copy is written, before it takes the store's place.
int childCut(const QString &store)
{
    QCoreApplication::setOrganizationName(QLatin1String(organization));
    QCoreApplication::setApplicationName(QLatin1String(application));
    const QSettings::WriteFunc cut = [](QIODevice &device, const QSettings::SettingsMap &map) {
        if (SettingsFormat::write(device, map)) {
            auto *file = qobject_cast<QFileDevice *>(&device);
            struct stat copy = {};
            if (qEnvironmentVariableIsSet(childLinkVariable) && file && ::fstat(file->handle(), &copy) == 0
                && copy.st_nlink == 0) {
                const QByteArray open = "/proc/self/fd/" + QByteArray::number(file->handle());
                const QByteArray linked = QFile::encodeName(file->fileName() + '.' + linkedLetters);
                if (::linkat(AT_FDCWD, open.constData(), AT_FDCWD, linked.constData(), AT_SYMLINK_FOLLOW) != 0)
                    return false;
            }
            ::raise(SIGKILL);
        }
        return false;
    };
    const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), SettingsFormat::read, cut);
    QSettings::setPath(format, QSettings::UserScope, store);
    QSettings settings(format, QSettings::UserScope, QLatin1String(organization), QLatin1String(application));
    settings.setValue(QStringLiteral("problem"), QStringLiteral("a new problem"));
    settings.sync();
    return 3;
}

// Kills a child in a write of the store in `store`, as childCut() does;
// `linked`: once its copy without a name was linked beside the store.
bool cutSettingsWrite(const QString &store, bool linked = false)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childCutVariable), store);
    if (linked)
        environment.insert(QLatin1String(childLinkVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!child.waitForFinished(hangMs))
        return false;
    return child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL;
}

// When the file at `path` was made, as the lock's notes give it.
QByteArray birthOf(const QString &path)
{
    struct statx file = {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &file) != 0
        || !(file.stx_mask & STATX_BTIME))
        return QByteArray();
    return QByteArray::number(qint64(file.stx_btime.tv_sec)) + '.' + QByteArray::number(file.stx_btime.tv_nsec);
}

// Notes `temporary` in the lock file as a write of the settings notes the
// temporary Qt writes into, where Qt needs a named one.
bool noteInLock(const QString &lock, const QString &temporary)
{
    struct stat file = {};
    if (::stat(QFile::encodeName(temporary).constData(), &file) != 0)
        return false;
    QFile out(lock);
    return out.open(QIODevice::Append)
           && out.write("qvn-temporary " + QByteArray::number(quint64(file.st_dev)) + ' '
                        + QByteArray::number(quint64(file.st_ino)) + ' '
                        + QFile::encodeName(temporary).toPercentEncoding("/") + ' ' + birthOf(temporary) + '\n')
                  > 0;
}

// As when the system gave the numbers of the files a kill freed to files
// made since: each note of the lock names the number of the file that now
// has the name it names, or, for a copy without a name, that of `other`.
bool numbersReused(const QString &lock, const QString &other)
{
    QList<QByteArray> lines = FileKit::read(lock).split('\n');
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 4 || !fields.at(0).startsWith("qvn-"))
            continue;
        const QString now = fields.at(0) == "qvn-unnamed" ? other : QFile::decodeName(QByteArray::fromPercentEncoding(fields.at(3)));
        struct stat file = {};
        if (::stat(QFile::encodeName(now).constData(), &file) != 0)
            return false;
        fields[2] = QByteArray::number(quint64(file.st_ino));
        line = fields.join(' ');
    }
    return FileKit::write(lock, lines.join('\n'));
}

bool chownAll(const QStringList &paths, uid_t user)
{
    for (const QString &path : paths)
        if (::lchown(QFile::encodeName(path).constData(), user, user) != 0)
            return false;
    return true;
}

// The program started as the user a row names.
class ProgramAs : public QProcess
{
public:
    uid_t user = 0;

protected:
    void setupChildProcess() override
    {
        if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
            _exit(120);
    }
};
} // namespace

// Files writes cut short by a kill leave behind: a lock no living process
// holds, temporaries no living writer will finish; and the mark by which a
// start knows that no other run is writing. Only what the program can tell
// it made goes.
class TestStaleFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clearLock_data();
    void clearLock();
    void sessionTemporaries_data();
    void sessionTemporaries();
    void leftAlone_data();
    void leftAlone();
    void notedTemporaries_data();
    void notedTemporaries();
    void settingsTemporaries_data();
    void settingsTemporaries();
    void runMarkSeesOtherRuns();
    void startClearsWhenAlone_data();
    void startClearsWhenAlone();
    void programStart_data();
    void programStart();

private:
    std::unique_ptr<ShellSandbox> sandbox;
};

void TestStaleFiles::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(applicationName)));
}

void TestStaleFiles::clearLock_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("empty") << "nothing" << true;
    QTest::newRow("no process id") << "no process id" << true;
    QTest::newRow("a process that is gone") << "gone" << true;
    QTest::newRow("a living process that holds no lock on it") << "living" << false;
    QTest::newRow("a process of another host") << "other host" << false;
    QTest::newRow("held by a living lock") << "locked" << false;
}

// A lock file is removed only when no living process holds it.
void TestStaleFiles::clearLock()
{
    QFETCH(QString, holder);
    QFETCH(bool, cleared);
    QTemporaryDir dir;
    const QString path = dir.filePath("store.conf.lock");
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    QByteArray text;
    QLockFile held(path);
    if (holder == "no process id") {
        text = "\nquelvan\n" + host + "\n";
    } else if (holder == "gone") {
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(gone.waitForStarted());
        text = QByteArray::number(gone.processId()) + "\nsleep\n" + host + "\n";
        gone.kill();
        QVERIFY(gone.waitForFinished());
    } else if (holder == "living") {
        text = QByteArray::number(qint64(::getpid())) + "\nquelvan\n" + host + "\n";
    } else if (holder == "other host") {
        text = "1\nquelvan\nanother-host.invalid\n";
    }
    if (holder == "locked")
        QVERIFY(held.tryLock(0));
    else
        QVERIFY(FileKit::write(path, text));
    QCOMPARE(StaleFiles::clearLock(path), cleared);
    QCOMPARE(QFileInfo::exists(path), !cleared);
    // Cleared, it is taken at once.
    if (cleared)
        QVERIFY(QLockFile(path).tryLock(0));
}

void TestStaleFiles::sessionTemporaries_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("age"); // seconds since they were last written
    QTest::addColumn<QStringList>("left");

    const QStringList none;
    const QString pb = temporaryOf(".qvnpb");
    const QString gr = temporaryOf(".qvngr");
    const QString side = temporaryOf(".qvnsave");
    QTest::newRow("autosave temporaries") << QStringList{pb, gr, side} << 600 << none;
    QStringList both{pb, gr};
    both.sort();
    QTest::newRow("just written: a writer may be at them") << QStringList{pb, gr} << 5 << both;
    QTest::newRow("the autosave files themselves")
        << QStringList{".qvnpb", ".qvngr", ".qvnsave"} << 600 << QStringList{".qvngr", ".qvnpb", ".qvnsave"};
    // Names a person gives, also those Qt's own temporaries take; and the
    // temporaries of an earlier release, which no name tells from them.
    const QStringList people{".qvnpb.Backup",  ".qvngr.OldOne",  ".qvnsave.Thesis",         ".qvn-Graphs",
                             ".qvnpb.AbCdEf",  ".qvngr.OLDONE",  "qt_temp.MyNote",          "notes.AbCdEf",
                             "qt_temp.Figure", ".qvnpb.backup1", "Quelvan-III.conf.Backup", ".qvnpb.qvntemp-0123456789abcd"};
    QStringList sorted = people;
    sorted.sort();
    QTest::newRow("names a person gives") << people << 600 << sorted;
    QTest::newRow("a kept folder cut short before its first file") << QStringList{kept + '/' + pb} << 600
                                                                   << QStringList{kept};
    QTest::newRow("a kept folder cut short by a copy")
        << QStringList{kept + "/.qvnpb", kept + '/' + temporaryOf(".qvngr"), kept + '/' + temporaryOf("Quelvan-III.conf")}
        << 600 << QStringList{kept, kept + "/.qvnpb"};
    // A folder is never removed: the program cannot tell one it made.
    QTest::newRow("a kept folder left empty") << QStringList{kept + "/"} << 600 << QStringList{kept};
    QTest::newRow("a kept folder holding a person's file")
        << QStringList{kept + "/qt_temp.Figure"} << 600 << QStringList{kept, kept + "/qt_temp.Figure"};
    QTest::newRow("another folder") << QStringList{"results/" + pb, "results/"} << 600
                                    << QStringList{"results", "results/" + pb};
}

// In an autosave folder and the folders kept aside there, the temporaries
// of the program's writes idle for long are removed; every other file and
// every folder stays.
void TestStaleFiles::sessionTemporaries()
{
    QFETCH(QStringList, files);
    QFETCH(int, age);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(make(dir.path(), files, age));
    StaleFiles::removeSessionTemporaries(dir.path(), 60);
    QCOMPARE(everything(dir.path()), left);
}

void TestStaleFiles::leftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a kept folder that is a link") << "linked folder";
    QTest::newRow("a link named as a temporary") << "linked file";
    QTest::newRow("a FIFO named as a temporary") << "fifo";
    QTest::newRow("a folder named as a temporary") << "folder";
    QTest::newRow("another user's temporary") << "other user";
    QTest::newRow("a temporary a writer holds") << "held";
}

// What is named as the program's temporaries but may not be one, or is one
// a living writer holds, stays; a link is never followed. The researcher's
// folder outside keeps every file.
void TestStaleFiles::leftAlone()
{
    QFETCH(QString, kind);
    if (kind == "other user" && ::geteuid() != 0)
        QSKIP("Making another user's file needs root.");
    QTemporaryDir dir;
    const QString wd = dir.filePath("wd");
    const QString research = dir.filePath("research");
    const QString name = temporaryOf(".qvnpb");
    QVERIFY(make(research, {name, "qt_temp.Figure", ".qvnpb.Backup", "Quelvan-III.conf.Backup"}, 600));
    QVERIFY(QDir().mkpath(wd));
    std::unique_ptr<CountedSaveFile> writer;
    if (kind == "linked folder") {
        QVERIFY(QFile::link(research, wd + '/' + kept));
    } else if (kind == "linked file") {
        QVERIFY(QFile::link(research + '/' + name, wd + '/' + name));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(wd + '/' + name).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(wd).mkdir(name));
    } else if (kind == "other user") {
        QVERIFY(make(wd, {name}, 600));
        QVERIFY(chownAll({wd + '/' + name}, ProcessUsers::idleUser(61000)));
    } else if (kind == "held") {
        writer.reset(new CountedSaveFile(wd + "/.qvnpb"));
        QVERIFY(writer->open(QIODevice::WriteOnly));
        writer->write("new");
        QCOMPARE(FileKit::entries(wd).size(), 1);
    }
    QVERIFY(age(wd, FileKit::entries(wd), 600));
    const QMap<QString, QString> before = digests(dir.path());
    StaleFiles::removeSessionTemporaries(wd, 60);
    QCOMPARE(digests(dir.path()), before);
    if (writer) {
        QVERIFY(writer->commit());
        QCOMPARE(FileKit::entries(wd), QStringList(".qvnpb"));
    }
}

void TestStaleFiles::notedTemporaries_data()
{
    // What the note names, as the test makes it (see notedTemporaries).
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");   // the temporary goes
    QTest::addColumn<bool>("noteLeft");  // the note stays
    QTest::newRow("a temporary a kill left") << "left" << true << false;
    // A print to a file in a folder the researcher reaches through a link
    // notes the folder so.
    QTest::newRow("one left in a folder named through a link") << "linked folder" << true << false;
    QTest::newRow("one gone already") << "gone" << false << false;
    QTest::newRow("one a living run writes") << "living" << false << true;
    QTest::newRow("a file named as no temporary") << "no temporary" << false << false;
    QTest::newRow("a temporary of other digits than the note's") << "other digits" << false << false;
    QTest::newRow("a relative path") << "relative" << false << false;
    QTest::newRow("a link named as the temporary") << "link" << false << false;
    QTest::newRow("a folder named as the temporary") << "folder" << false << false;
    QTest::newRow("a temporary a writer holds") << "held" << false << false;
    QTest::newRow("another user's temporary") << "other user" << false << false;
    QTest::newRow("a note being made") << "note being made" << false << true;
    QTest::newRow("a note a kill left before it was written") << "empty note" << false << false;
}

// The temporary a note in the data folder names, wherever it is, goes when
// no living run holds the note and it is still the program's: named as its
// temporaries are, with the note's digits, by a full path; a regular file
// of this user's that no writer holds. The note goes then too, but while a
// run holds it, or makes it. The log names what went.
void TestStaleFiles::notedTemporaries()
{
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QFETCH(bool, noteLeft);
    if (kind == "other user" && ::geteuid() != 0)
        QSKIP("Making another user's file needs root.");
    QTemporaryDir data;
    QTemporaryDir research;
    QTemporaryDir links;
    const QString target = research.filePath("report.pdf");
    QVERIFY(FileKit::write(target, "older"));
    QString temporary = research.filePath(CountedSaveFile::temporaryName("report.pdf"));
    QString named = temporary;
    QString noteName = CountedSaveFile::noteName(QFileInfo(temporary).fileName());
    std::unique_ptr<CountedSaveFile> writer;
    if (kind == "living") {
        TemporaryNote::setFolder(data.path());
        writer.reset(new CountedSaveFile(target));
        writer->setNoted();
        QVERIFY(writer->open(QIODevice::WriteOnly));
        writer->write("new");
        TemporaryNote::setFolder(QString());
        const QStringList notes = FileKit::entries(data.path());
        QCOMPARE(notes.size(), 1);
        noteName = notes.first();
        temporary = QFile::decodeName(FileKit::read(data.filePath(noteName)).trimmed());
        QVERIFY(QFileInfo(temporary).isFile());
    } else {
        if (kind == "link")
            QVERIFY(QFile::link(target, temporary));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(temporary));
        else if (kind != "gone" && kind != "held" && kind != "linked folder")
            QVERIFY(FileKit::write(temporary, "part of a print"));
        if (kind == "no temporary") {
            named = target;
            noteName = CountedSaveFile::noteName(CountedSaveFile::temporaryName("report.pdf"));
        } else if (kind == "other digits") {
            noteName = CountedSaveFile::noteName(CountedSaveFile::temporaryName("report.pdf"));
        } else if (kind == "relative") {
            named = QFileInfo(temporary).fileName();
        } else if (kind == "linked folder") {
            const QString link = links.filePath("dir_link");
            QVERIFY(QFile::link(research.path(), link));
            // The program's own note and temporary, as a kill leaves them.
            const QByteArray left = ChildWork::run([&]() -> QByteArray {
                TemporaryNote::setFolder(data.path());
                auto *killed = new CountedSaveFile(link + "/report.pdf");
                killed->setNoted();
                return killed->open(QIODevice::WriteOnly) ? QByteArray("open") : QByteArray("not open");
            });
            QCOMPARE(left, QByteArray("open"));
            const QStringList notes = FileKit::entries(data.path());
            QCOMPARE(notes.size(), 1);
            noteName = notes.first();
            named = QFile::decodeName(FileKit::read(data.filePath(noteName)).trimmed());
            QCOMPARE(QFileInfo(named).path(), link);
            temporary = research.filePath(QFileInfo(named).fileName());
            QVERIFY(QFileInfo(temporary).isFile());
        } else if (kind == "held") {
            writer.reset(new CountedSaveFile(target));
            QVERIFY(writer->open(QIODevice::WriteOnly));
            const QStringList made = FileKit::entries(research.path()).filter(".qvntemp-");
            QCOMPARE(made.size(), 1);
            temporary = named = research.filePath(made.first());
            noteName = CountedSaveFile::noteName(made.first());
        } else if (kind == "other user") {
            QVERIFY(chownAll({temporary}, ProcessUsers::idleUser(61000)));
        }
        const QByteArray text = kind == "note being made" || kind == "empty note" ? QByteArray()
                                                                                  : QFile::encodeName(named) + '\n';
        QVERIFY(FileKit::write(data.filePath(noteName), text));
        if (kind != "note being made")
            QVERIFY(age(data.path(), {noteName}, 600));
    }
    const auto there = [&temporary] { return QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink(); };
    const bool before = there();
    const QStringList said = StaleFiles::removeNotedTemporaries(data.path(), 60);
    QCOMPARE(there(), before && !removed);
    QCOMPARE(QFileInfo::exists(data.filePath(noteName)), noteLeft);
    QCOMPARE(FileKit::read(target), QByteArray("older"));
    if (removed)
        QCOMPARE(said, QStringList(QStringLiteral("Removed %1: a write of report.pdf that a crash or a kill cut short "
                                                  "left it.").arg(named)));
    else
        QCOMPARE(said, QStringList());
    if (kind == "living") {
        // Its own end takes both.
        QVERIFY(writer->commit());
        QCOMPARE(FileKit::read(target), QByteArray("new"));
        QCOMPARE(FileKit::entries(data.path()), QStringList());
        QCOMPARE(FileKit::entries(research.path()), QStringList("report.pdf"));
    }
}

void TestStaleFiles::settingsTemporaries_data()
{
    QTest::addColumn<QString>("lock"); // "left" by the kill, "held" by a living process
    // "noted", "replaced" by another file of its name, "another user's";
    // "linked replaced": the copy Qt linked replaced by another file of its name.
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("linked"); // the kill came once Qt linked its copy beside the store
    QTest::newRow("a write cut short") << "left" << "noted" << true << false;
    QTest::newRow("a write cut short once Qt linked its copy") << "left" << "noted" << true << true;
    QTest::newRow("a lock held by a living process") << "held" << "noted" << false << true;
    QTest::newRow("the temporary's name taken by another file") << "left" << "replaced" << false << false;
    QTest::newRow("the noted numbers now other files'") << "left" << "reused" << false << false;
    QTest::newRow("the temporary now another user's") << "left" << "another user's" << false << false;
    QTest::newRow("the linked copy's name taken by another file") << "left" << "linked replaced" << true << true;
}

// A write of the settings cut short leaves its lock, and its temporary where
// the file system gives Qt no file without a name, or once Qt linked the
// copy it wrote without one beside the store, to move it in place; the
// write noted which in the lock. When no one holds the lock, both go, and so
// do the program's own temporaries that no one touched for long; the
// settings file, names a person gives (of any age) and a temporary no lock
// names stay.
void TestStaleFiles::settingsTemporaries()
{
    QFETCH(QString, lock);
    QFETCH(QString, temporary);
    QFETCH(bool, removed);
    QFETCH(bool, linked);
    if (temporary == "another user's" && ::geteuid() != 0)
        QSKIP("Making another user's file needs root.");
    QTemporaryDir store;
    const QString folder = store.filePath(QLatin1String(organization));
    const QString settingsFile = folder + '/' + application + ".conf";
    QVERIFY(FileKit::write(settingsFile, "[General]\nproblem=the stored one\n"));
    const QString own = temporaryOf("Quelvan-III.conf");
    const QStringList people{"Quelvan-III.conf.Backup", "Quelvan-III.conf.Newest", "Quelvan-III.conf.MyCopy",
                             "Quelvan-III.conf.AbCdEf"};
    QVERIFY(make(folder, people + QStringList(own), 7200));
    QVERIFY(age(folder, {people.at(1), people.at(2)}, 0));
    QVERIFY(cutSettingsWrite(store.path(), linked));
    QVERIFY(QFileInfo::exists(settingsFile + ".lock"));
    // What the write noted where Qt needs a named temporary.
    const QString noted = settingsFile + ".KxQwPz";
    QVERIFY(FileKit::write(noted, "cut short"));
    QVERIFY(noteInLock(settingsFile + ".lock", noted));
    // Qt's own: linked beside the store, or named from the start on a file
    // system without files that have no name.
    const QString cut = leftTemporary(settingsFile, people + QStringList{own, QFileInfo(noted).fileName()});
    QVERIFY(!linked || !cut.isEmpty());
    if (temporary == "replaced" || temporary == "reused") {
        // Made before the name is taken: another file, whatever the file system reuses.
        QVERIFY(FileKit::write(noted + "-new", "a person's"));
        QCOMPARE(::rename(QFile::encodeName(noted + "-new").constData(), QFile::encodeName(noted).constData()), 0);
        // Which the system may give the number of a file the kill freed, as
        // it may to a file a person made beside the store before.
        if (temporary == "reused")
            QVERIFY(numbersReused(settingsFile + ".lock", folder + '/' + people.last()));
    } else if (temporary == "linked replaced") {
        QVERIFY(FileKit::write(cut + "-new", "a person's"));
        QCOMPARE(::rename(QFile::encodeName(cut + "-new").constData(), QFile::encodeName(cut).constData()), 0);
    } else if (temporary == "another user's") {
        QVERIFY(chownAll({noted}, ProcessUsers::idleUser(61000)));
    }
    int holder = -1;
    if (lock == "held") {
        holder = ::open(QFile::encodeName(settingsFile + ".lock").constData(), O_RDONLY);
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    }
    QStringList stays = people;
    stays << "Quelvan-III.conf";
    if (!removed)
        stays << QFileInfo(noted).fileName();
    if (!cut.isEmpty() && (lock == "held" || temporary == "linked replaced"))
        stays << QFileInfo(cut).fileName();
    if (lock == "held")
        stays << "Quelvan-III.conf.lock";
    stays.sort();
    const QMap<QString, QString> before = digests(folder);

    StaleFiles::removeSettingsTemporaries(settingsFile, 60);
    if (holder >= 0)
        ::close(holder);
    QCOMPARE(FileKit::entries(folder).join(' '), stays.join(' '));
    for (const QString &name : stays)
        QCOMPARE(digests(folder).value(name), before.value(name));
}

// Each run holds the mark while it lasts, however it ends.
void TestStaleFiles::runMarkSeesOtherRuns()
{
    QTemporaryDir dir;
    {
        RunMark first(dir.path());
        QVERIFY(first.alone());
        RunMark second(dir.path());
        QVERIFY(!second.alone());
    }
    QVERIFY(RunMark(dir.path()).alone());
    // A run killed: the system lets its mark go. One process, which holds
    // the mark alone (a shell's helper could hold it a while longer).
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childMarkVariable), dir.path());
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), QStringList());
    QByteArray told;
    while (!told.contains("held\n") && run.waitForReadyRead(hangMs))
        told += run.readAllStandardOutput();
    QVERIFY2(told.contains("held\n"), told.constData());
    QVERIFY(!RunMark(dir.path()).alone());
    run.kill();
    QVERIFY(run.waitForFinished());
    QVERIFY(RunMark(dir.path()).alone());
}

void TestStaleFiles::startClearsWhenAlone_data()
{
    QTest::addColumn<bool>("otherRun");
    QTest::newRow("no other run") << false;
    QTest::newRow("another run going") << true;
}

// A start clears what writes cut short left in the settings' folder, the
// data folder and the working directory, unless another run may be writing;
// the settings' own go whatever other runs do, as their lock tells.
void TestStaleFiles::startClearsWhenAlone()
{
    QFETCH(bool, otherRun);
    BuildCalculus calculus;
    DialogRecorder dialogs;
    QTemporaryDir wd;
    QSettings().setValue("wd", wd.path());
    QSettings().sync();
    const QString settingsFile = QSettings().fileName();
    const QString settingsFolder = QFileInfo(settingsFile).path();
    const QString data = ShellSandbox::dataFolder();
    QVERIFY(QDir().mkpath(data));
    std::unique_ptr<MainWidget> other;
    if (otherRun)
        other.reset(new MainWidget(&calculus));
    const QStringList inWd{temporaryOf(".qvnpb"), kept + '/' + temporaryOf(".qvngr")};
    const QString inData = temporaryOf(".qvnsave");
    const QString inSettings = temporaryOf(QFileInfo(settingsFile).fileName());
    const QString person = QFileInfo(settingsFile).fileName() + ".AbCdEf";
    QVERIFY(make(wd.path(), inWd + QStringList{".qvnpb.Backup"}, 600));
    QVERIFY(make(data, {inData}, 600));
    QVERIFY(make(settingsFolder, {inSettings, person}, 600));
    QVERIFY(FileKit::write(settingsFile + ".lock", QByteArray()));
    const QStringList before = everything(wd.path()) + everything(data);

    MainWidget w(&calculus);
    QVERIFY(!QFileInfo::exists(settingsFile + ".lock"));
    QVERIFY(!QFileInfo::exists(settingsFolder + '/' + inSettings));
    QVERIFY(QFileInfo::exists(settingsFolder + '/' + person));
    if (otherRun) {
        QCOMPARE(everything(wd.path()) + everything(data), before);
    } else {
        QCOMPARE(everything(wd.path()), QStringList({".qvnpb.Backup", kept}));
        QVERIFY(!everything(data).contains(inData));
    }
}

void TestStaleFiles::programStart_data()
{
    QTest::addColumn<bool>("ordinaryUser");
    QTest::newRow("as root or the tester") << false;
    QTest::newRow("as an ordinary user") << true;
}

// The program itself, in folders of its own that hold the researcher's
// files beside what runs killed in their writes left: a start and an end by
// SIGTERM change no file of the researcher's (by SHA-256), enter no link and
// remove no folder, and the program's leftovers are gone.
void TestStaleFiles::programStart()
{
    QFETCH(bool, ordinaryUser);
    if (ordinaryUser && ::geteuid() != 0)
        QSKIP("Runs the program as another user: needs root.");
    QTemporaryDir top;
    QVERIFY(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString root = top.path();
    const QString config = root + "/config";
    const QString settings = config + '/' + organization;
    const QString settingsFile = settings + '/' + application + ".conf";
    const QString data = root + "/data/" + organization + '/' + application;
    const QString wd = root + "/wd";
    const QString research = root + "/research";
    const QString stranger = temporaryOf(".qvngr");
    QVERIFY(FileKit::write(settingsFile, "[General]\nwd=" + wd.toUtf8() + "\nreload=false\n"));
    // The researcher's files, in every folder the program looks in.
    const QStringList names{".qvnpb.Backup", ".qvngr.OldOne", ".qvnsave.Thesis", ".qvn-Graphs", ".qvnpb.AbCdEf"};
    QVERIFY(make(settings, {"Quelvan-III.conf.Backup", "Quelvan-III.conf.Newest", "Quelvan-III.conf.MyCopy"}, 0));
    QVERIFY(make(data, names, 600));
    QVERIFY(make(wd, names, 600));
    const QString note = "Quelvan session kept 2024-05-01 10.00.00";
    const QString figure = "Quelvan session kept 2024-05-02 10.00.00";
    const QString shell = "Quelvan session kept 2024-05-03 10.00.00";
    const QString linked = "Quelvan session kept 2024-05-04 10.00.00";
    QVERIFY(make(wd, {note + "/qt_temp.MyNote", figure + "/qt_temp.Figure", shell + '/'}, 600));
    QVERIFY(make(research, {"qt_temp.Figure", ".qvnpb.Backup", "Quelvan-III.conf.Backup", temporaryOf(".qvnpb")}, 600));
    QVERIFY(QFile::link(research, wd + '/' + linked));
    // What the program's runs left.
    const QStringList left{settings + '/' + temporaryOf("Quelvan-III.conf"), data + '/' + temporaryOf(".qvnsave"),
                           wd + '/' + temporaryOf(".qvnpb"), wd + '/' + note + '/' + temporaryOf(".qvngr")};
    for (const QString &path : left)
        QVERIFY(FileKit::write(path, "cut short"));
    QVERIFY(age(root, everything(root), 600));
    QVERIFY(age(settings, {"Quelvan-III.conf.Backup"}, 7200));
    QVERIFY(age(settings, {"Quelvan-III.conf.Newest", "Quelvan-III.conf.MyCopy"}, 0));
    // Killed once Qt linked its copy beside the store, to move it in place.
    QVERIFY(cutSettingsWrite(config, true));
    const QString settingsTemporary = settingsFile + ".KxQwPz";
    QVERIFY(FileKit::write(settingsTemporary, "cut short"));
    QVERIFY(noteInLock(settingsFile + ".lock", settingsTemporary));
    // Qt's own: the copy it linked, or its temporary on a file system
    // without files that have no name.
    const QString cut = leftTemporary(settingsFile, {"Quelvan-III.conf.Backup", "Quelvan-III.conf.Newest",
                                                     "Quelvan-III.conf.MyCopy", QFileInfo(left.first()).fileName(),
                                                     QFileInfo(settingsTemporary).fileName()});

    uid_t user = 0;
    if (ordinaryUser) {
        user = ProcessUsers::idleUser(60000 + uid_t(::getpid() % 1000));
        QVERIFY(chownAll(QStringList(root) + [&] {
            QStringList all;
            for (const QString &path : everything(root))
                all << root + '/' + path;
            return all;
        }(), user));
    }
    // Another user's file, named as the program's own.
    if (::geteuid() == 0) {
        QVERIFY(FileKit::write(wd + '/' + stranger, "another user's"));
        QVERIFY(age(wd, {stranger}, 600));
        QVERIFY(chownAll({wd + '/' + stranger}, ProcessUsers::idleUser(user == 0 ? 61000 : user + 1)));
    }
    const QMap<QString, QString> before = digests(root);
    QStringList gone{QDir(root).relativeFilePath(settingsTemporary), "config/Quelvan/Quelvan-III.conf.lock"};
    QVERIFY(!cut.isEmpty());
    gone << QDir(root).relativeFilePath(cut);
    for (const QString &path : left)
        gone << QDir(root).relativeFilePath(path);
    for (const QString &path : gone)
        QVERIFY2(before.contains(path), qPrintable(path));

    // A shell stays in the empty kept folder.
    QProcess sitting;
    sitting.setWorkingDirectory(wd + '/' + shell);
    sitting.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(sitting.waitForStarted(hangMs));

    ProgramAs program;
    program.user = user;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + "/data");
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QString programPath = QStringLiteral(QVN_PROGRAM);
    if (ordinaryUser) {
        const QString runtime = root + "/runtime";
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(root + "/home") && QDir().mkpath(root + "/bin"));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(chownAll({runtime, root + "/home"}, user));
        environment.insert(QStringLiteral("HOME"), root + "/home");
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // The build may lie where only its owner may enter, and so may the
        // leak checker's list of known leaks: the user then runs a copy, and
        // never with the leak checker (the root row has it).
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.remove(QStringLiteral("LSAN_OPTIONS"));
        if (!ProcessUsers::canReach(user, programPath, X_OK)) {
            programPath = root + "/bin/quelvan";
            QVERIFY(QFile::copy(QStringLiteral(QVN_PROGRAM), programPath));
            QVERIFY(QFile::setPermissions(programPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                           | QFile::ReadOther | QFile::ExeOther));
        }
    }
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(wd);
    program.setReadChannel(QProcess::StandardError);
    program.start(programPath, QStringList());
    QVERIFY(program.waitForStarted(hangMs));
    QByteArray told;
    while (!told.contains("QVN running\n") && program.waitForReadyRead(hangMs))
        told += program.readAllStandardError();
    if (program.state() == QProcess::Running)
        ::kill(pid_t(program.processId()), SIGTERM);
    const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(hangMs);
    if (!ended) {
        program.kill();
        program.waitForFinished(-1);
    }
    told += program.readAllStandardError();
    sitting.kill();
    sitting.waitForFinished(hangMs);
    QVERIFY2(ended, told.constData());
    QVERIFY2(told.contains("QVN running\n") && program.exitStatus() == QProcess::NormalExit
                 && program.exitCode() == 0,
             told.constData());

    const QMap<QString, QString> after = digests(root);
    QStringList wrong;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        // The program's own store, which the run writes.
        if (it.key() == "config/Quelvan/Quelvan-III.conf")
            continue;
        if (gone.contains(it.key()) && after.contains(it.key()))
            wrong << "left: " + it.key();
        else if (!gone.contains(it.key()) && after.value(it.key()) != it.value())
            wrong << "changed or removed: " + it.key();
    }
    // The run's own writes left no temporary either.
    for (const QString &path : after.keys())
        if (CountedSaveFile::isTemporary(QFileInfo(path).fileName()) && !before.contains(path))
            wrong << "made: " + path;
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString cutStore = qEnvironmentVariable(childCutVariable);
    if (!cutStore.isEmpty())
        return childCut(cutStore);
    const QString markFolder = qEnvironmentVariable(childMarkVariable);
    if (!markFolder.isEmpty()) {
        const RunMark mark(markFolder);
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    TestStaleFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stalefiles.moc"
