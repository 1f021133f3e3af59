#include "shell/sessionstore.h"

#include "common/boundedwait.h"
#include "dialogrecorder.h"
#include "graph/graph.h"
#include "graphfixtures.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"
#include "shell/preferencewindow.h"
#include "shell/sessionfolder.h"
#include "shell/sessionlock.h"
#include "shellsandbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// A clock only the waits move: each pause moves it by what was asked times
// `stretch` (in tenths), as a loaded machine stretches a pause.
qint64 fakeMs = 0;
int stretch = 10;

qint64 fakeNow()
{
    return fakeMs;
}

void fakePause(int ms)
{
    fakeMs += qint64(ms) * stretch / 10;
}

// A lock another run of the program holds on the settings, as that run
// leaves it while it writes: the file names a living process (this one),
// which keeps it locked.
class SettingsLockHeld
{
public:
    explicit SettingsLockHeld(const QString &settingsFile)
        : path(settingsFile + QStringLiteral(".lock"))
    {
        const QByteArray text = QByteArray::number(qint64(::getpid())) + "\nother\n"
                                + QSysInfo::machineHostName().toLocal8Bit() + '\n';
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        held = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size()
               && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~SettingsLockHeld()
    {
        QFile::remove(path);
        if (fd >= 0)
            ::close(fd);
    }
    bool held = false;

private:
    QString path;
    int fd = -1;
};

SessionStore::Board board()
{
    Graph g(QStringLiteral("board"), false);
    GraphFixtures::load(g, QStringLiteral("Petersen"));
    Problem p(&g, QStringLiteral("board"), false);
    p.openString(ProblemTexts::single(QStringLiteral("ORDER"), QStringLiteral("min")));
    return SessionStore::Board{p.saveString(), g.graphData(), g.autosaveText()};
}
} // namespace

// Every wait for another run's lock ends once the time it allows has passed,
// however long each try and pause take: measured on a clock the test moves,
// so no figure depends on the machine.
class TestLockWaits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lockWaitEndsOnTime_data();
    void lockWaitEndsOnTime();
    void saveWaitEndsOnTime_data();
    void saveWaitEndsOnTime();
    void tickGoesOnAfterBound();
    void preferenceWaitsForNoLock();

private:
    QString holdPlace(SessionStore &store);

    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<QTemporaryDir> workDir;
};

void TestLockWaits::initTestCase()
{
    sandbox.reset(new ShellSandbox(QStringLiteral("tst_lockwaits")));
}

void TestLockWaits::init()
{
    ShellSandbox::clearSettings();
    QDir(ShellSandbox::dataFolder()).removeRecursively();
    QDir().mkpath(ShellSandbox::dataFolder());
    workDir.reset(new QTemporaryDir);
    fakeMs = 1000000;
    stretch = 10;
    BoundedWait::setClock(&fakeNow, &fakePause);
}

void TestLockWaits::cleanup()
{
    BoundedWait::setClock(nullptr, nullptr);
}

// The store writes where the session is kept, in W1; gives W1.
QString TestLockWaits::holdPlace(SessionStore &store)
{
    const QString w1 = workDir->filePath(QStringLiteral("W1"));
    if (!QDir().mkpath(w1) || !store.takePlace())
        return QString();
    store.chooseWorkingDirectory(w1, SessionFolder(w1));
    return w1;
}

void TestLockWaits::lockWaitEndsOnTime_data()
{
    QTest::addColumn<int>("stretched");
    QTest::newRow("each pause as long as asked") << 10;
    QTest::newRow("a loaded machine: each pause half as long again") << 15;
    QTest::newRow("a very loaded machine: each pause four times as long") << 40;
}

// The lock on the copies, held by another run for good: the wait ends once
// its 10 s have passed, neither sooner nor a step later; the window is told
// once.
void TestLockWaits::lockWaitEndsOnTime()
{
    QFETCH(int, stretched);
    stretch = stretched;
    const SessionLock other(ShellSandbox::dataFolder(), 0);
    QVERIFY(other.held());
    int told = 0;
    const qint64 from = fakeMs;
    const SessionLock lock(ShellSandbox::dataFolder(), SessionLock::longestWaitMs, [&told] { ++told; });
    const qint64 waited = fakeMs - from;
    QVERIFY(!lock.held());
    QVERIFY(lock.busy());
    QCOMPARE(told, 1);
    QVERIFY2(waited >= 10000 && waited <= 10000 + stretched, qPrintable(QString::number(waited)));
}

void TestLockWaits::saveWaitEndsOnTime_data()
{
    // "quit": a claim after the quit's bounded wait begins; "tick": an
    // autosave; "choice": a working directory chosen.
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<int>("bound");
    QTest::newRow("a quit, the copies' lock held") << "quit" << "copies" << 10000;
    QTest::newRow("a quit, the settings' lock held") << "quit" << "settings" << 10000;
    QTest::newRow("a quit, both held") << "quit" << "both" << 10000;
    QTest::newRow("a tick, the copies' lock held") << "tick" << "copies" << SessionStore::momentMs;
    QTest::newRow("a working directory chosen, the copies' lock held") << "choice" << "copies" << SessionStore::momentMs;
    QTest::newRow("a working directory chosen, the settings' lock held")
        << "choice" << "settings" << SessionStore::momentMs;
}

// A save of a run that writes where the session is kept, while another run
// holds a lock: all its waits together end within the bound it allows (10 s
// for a quit, a moment for a tick or a choice), on a loaded machine too.
void TestLockWaits::saveWaitEndsOnTime()
{
    QFETCH(QString, save);
    QFETCH(QString, lock);
    QFETCH(int, bound);
    stretch = 15;
    QSettings settings;
    SessionStore store(settings);
    QVERIFY(!holdPlace(store).isEmpty());
    std::unique_ptr<SessionLock> copies;
    if (lock != "settings") {
        copies.reset(new SessionLock(ShellSandbox::dataFolder(), 0));
        QVERIFY(copies->held());
    }
    std::unique_ptr<SettingsLockHeld> keys;
    if (lock != "copies") {
        keys.reset(new SettingsLockHeld(settings.fileName()));
        QVERIFY(keys->held);
    }
    const qint64 from = fakeMs;
    if (save == "quit") {
        store.beginBoundedWait();
        store.save(board(), SessionStore::SaveKind::Claim);
    } else if (save == "tick") {
        QVERIFY(store.save(board(), SessionStore::SaveKind::Tick).waiting);
    } else {
        const QString w2 = workDir->filePath(QStringLiteral("W2"));
        QVERIFY(QDir().mkpath(w2));
        store.beginBoundedWait(SessionStore::momentMs);
        store.chooseWorkingDirectory(w2, SessionFolder(w2));
        store.save(board(), SessionStore::SaveKind::Choice);
    }
    const qint64 waited = fakeMs - from;
    QVERIFY2(waited <= bound + 15, qPrintable(QString::number(waited)));
}

// A tick that finds the lock on the copies taken tries again later, and
// once 10 s have passed since it first found it taken, saves without it.
void TestLockWaits::tickGoesOnAfterBound()
{
    QSettings settings;
    SessionStore store(settings);
    const QString w1 = holdPlace(store);
    QVERIFY(!w1.isEmpty());
    const SessionLock other(ShellSandbox::dataFolder(), 0);
    QVERIFY(other.held());
    QVERIFY(store.save(board(), SessionStore::SaveKind::Tick).waiting);
    fakeMs += 9000;
    QVERIFY(store.save(board(), SessionStore::SaveKind::Tick).waiting);
    fakeMs += 1000;
    const SessionStore::SaveResult saved = store.save(board(), SessionStore::SaveKind::Tick);
    QVERIFY(!saved.waiting);
    QCOMPARE(saved.filesIn, w1);
}

// "Reload environment" ticked right after the start, while another run
// holds the settings' lock: the start's wait is over, and the choice waits
// for nothing (it is written later).
void TestLockWaits::preferenceWaitsForNoLock()
{
    BuildCalculus calculus;
    DialogRecorder dialogs;
    MainWidget w(&calculus);
    const SettingsLockHeld keys(QSettings().fileName());
    QVERIFY(keys.held);
    const qint64 from = fakeMs;
    w.preferences()->reloadBox()->click();
    QVERIFY(w.reloadFlag());
    QVERIFY2(fakeMs - from < SessionStore::momentMs, qPrintable(QString::number(fakeMs - from)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestLockWaits test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lockwaits.moc"
