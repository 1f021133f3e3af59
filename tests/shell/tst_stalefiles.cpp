#include "shell/stalefiles.h"

#include "dialogrecorder.h"
#include "filekit.h"
#include "items/buildcalculus.h"
#include "shell/mainwidget.h"
#include "shell/runmark.h"
#include "shellsandbox.h"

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
#include <memory>
#include <sys/time.h>
#include <unistd.h>

namespace {
const char *const applicationName = "tst_stalefiles";

// Every file and folder below dir, as paths relative to it, sorted.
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

// Makes each file (a name ending in '/' is a folder) below dir, all last
// written `age` seconds ago; folders last, as a write inside moves their time.
bool make(const QString &dir, const QStringList &paths, int age)
{
    for (const QString &path : paths) {
        if (path.endsWith('/') ? !QDir().mkpath(dir + '/' + path) : !FileKit::write(dir + '/' + path, "x"))
            return false;
    }
    QStringList all = everything(dir);
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.count('/') > b.count('/'); });
    timeval then[2] = {};
    ::gettimeofday(&then[0], nullptr);
    then[0].tv_sec -= age;
    then[1] = then[0];
    for (const QString &path : all)
        if (::utimes(QFile::encodeName(dir + '/' + path).constData(), then) != 0)
            return false;
    return true;
}
} // namespace

// Files writes cut short by a kill leave behind: a lock no living process
// holds, temporaries no living writer will finish, folders kept aside that
// were left empty; and the mark by which a start knows that no other run is
// writing.
class TestStaleFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clearLock_data();
    void clearLock();
    void sessionTemporaries_data();
    void sessionTemporaries();
    void settingsTemporaries_data();
    void settingsTemporaries();
    void runMarkSeesOtherRuns();
    void startClearsWhenAlone_data();
    void startClearsWhenAlone();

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
    const QString kept = QStringLiteral("Quelvan session kept 2024-05-01 10.00.00");
    QTest::newRow("autosave temporaries") << QStringList{".qvnpb.AbCdEf", ".qvngr.xYzWvU", ".qvnsave.QwErTy"} << 600
                                          << none;
    QTest::newRow("the probe of a chosen folder") << QStringList{".qvn-kLmNoP"} << 600 << none;
    QTest::newRow("just written: a writer may be at them")
        << QStringList{".qvnpb.AbCdEf", ".qvn-kLmNoP"} << 5 << QStringList{".qvn-kLmNoP", ".qvnpb.AbCdEf"};
    QTest::newRow("the autosave files themselves")
        << QStringList{".qvnpb", ".qvngr", ".qvnsave"} << 600 << QStringList{".qvngr", ".qvnpb", ".qvnsave"};
    // Names a person gives: one case only, or other lengths, or other files.
    QTest::newRow("names a person gives")
        << QStringList{".qvnpb.backup", ".qvngr.OLDONE", ".qvnpb.AbCd", ".qvnpb.AbCdEf1", "notes.AbCdEf",
                       "qt_temp.AbCdEf"}
        << 600
        << QStringList{".qvngr.OLDONE", ".qvnpb.AbCd", ".qvnpb.AbCdEf1", ".qvnpb.backup", "notes.AbCdEf",
                       "qt_temp.AbCdEf"};
    QTest::newRow("a kept folder cut short before its first file")
        << QStringList{kept + "/.qvnpb.AbCdEf"} << 600 << none;
    QTest::newRow("a kept folder left empty") << QStringList{kept + "/"} << 600 << none;
    QTest::newRow("a kept folder just made") << QStringList{kept + "/"} << 5 << QStringList{kept};
    QTest::newRow("a kept folder cut short by a copy")
        << QStringList{kept + "/qt_temp.AbCdEf", kept + "/tst_stalefiles.conf.GhIjKl"} << 600 << none;
    // It may hold the only copy of a session.
    QTest::newRow("a kept folder that holds a file")
        << QStringList{kept + "/.qvnpb", kept + "/.qvngr.AbCdEf"} << 600 << QStringList{kept, kept + "/.qvnpb"};
    QTest::newRow("another folder") << QStringList{"results/.qvnpb.AbCdEf", "results/"} << 600
                                    << QStringList{"results", "results/.qvnpb.AbCdEf"};
}

// In an autosave folder and the folders kept aside there, the temporaries
// of writes idle for long are removed, and kept folders left empty; every
// other file stays.
void TestStaleFiles::sessionTemporaries()
{
    QFETCH(QStringList, files);
    QFETCH(int, age);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(make(dir.path(), files, age));
    StaleFiles::removeSessionTemporaries(dir.path(), dir.filePath("tst_stalefiles.conf"), 60);
    QCOMPARE(everything(dir.path()), left);
}

void TestStaleFiles::settingsTemporaries_data()
{
    QTest::addColumn<QString>("lock"); // "none", "stale" (empty, of no one) or "held"
    QTest::addColumn<bool>("removed");
    QTest::newRow("no lock") << "none" << true;
    QTest::newRow("a stale lock") << "stale" << true;
    QTest::newRow("a lock held by a living writer") << "held" << false;
}

// The settings file's temporaries are removed while no one else can write
// it; the settings file and names a person gives stay.
void TestStaleFiles::settingsTemporaries()
{
    QFETCH(QString, lock);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("Quelvan-III.conf");
    QVERIFY(FileKit::write(settingsFile, "[General]\n"));
    QVERIFY(FileKit::write(settingsFile + ".AbCdEf", "[Gen"));
    QVERIFY(FileKit::write(settingsFile + ".backup", "[General]\n"));
    QLockFile writer(settingsFile + ".lock");
    if (lock == "stale")
        QVERIFY(FileKit::write(settingsFile + ".lock", QByteArray()));
    else if (lock == "held")
        QVERIFY(writer.tryLock(0));
    StaleFiles::removeSettingsTemporaries(settingsFile);
    QCOMPARE(QFileInfo::exists(settingsFile + ".AbCdEf"), !removed);
    QVERIFY(QFileInfo::exists(settingsFile) && QFileInfo::exists(settingsFile + ".backup"));
    // A lock is left only where a writer holds it.
    QCOMPARE(QFileInfo::exists(settingsFile + ".lock"), lock == "held");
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
    // A run killed: the system lets its mark go.
    QProcess run;
    run.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\"; flock -s 9; exec sleep 60"),
                                     dir.filePath(".qvnrun")});
    QVERIFY(run.waitForStarted());
    QTRY_VERIFY(!RunMark(dir.path()).alone());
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
// data folder and the working directory, unless another run may be writing.
void TestStaleFiles::startClearsWhenAlone()
{
    QFETCH(bool, otherRun);
    BuildCalculus calculus;
    DialogRecorder dialogs;
    QTemporaryDir wd;
    QSettings().setValue("wd", wd.path());
    QSettings().sync();
    const QString settingsFile = QSettings().fileName();
    const QString data = ShellSandbox::dataFolder();
    QVERIFY(QDir().mkpath(data));
    std::unique_ptr<MainWidget> other;
    if (otherRun)
        other.reset(new MainWidget(&calculus));
    const QString kept = QStringLiteral("Quelvan session kept 2024-05-01 10.00.00");
    QVERIFY(make(wd.path(), {".qvnpb.AbCdEf", kept + "/.qvngr.AbCdEf"}, 600));
    QVERIFY(make(data, {".qvnsave.AbCdEf"}, 600));
    QVERIFY(FileKit::write(settingsFile + ".AbCdEf", "[Gen"));
    QVERIFY(FileKit::write(settingsFile + ".lock", QByteArray()));
    const QStringList before = everything(wd.path()) + everything(data);

    MainWidget w(&calculus);
    QVERIFY(!QFileInfo::exists(settingsFile + ".lock"));
    QVERIFY(!QFileInfo::exists(settingsFile + ".AbCdEf"));
    if (otherRun) {
        QCOMPARE(everything(wd.path()) + everything(data), before);
    } else {
        QCOMPARE(everything(wd.path()), QStringList());
        QVERIFY(!everything(data).contains(".qvnsave.AbCdEf"));
    }
}

QTEST_MAIN(TestStaleFiles)
#include "tst_stalefiles.moc"
