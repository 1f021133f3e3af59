#include "common/threadstart.h"

#include "analysis/memorybudget.h"
#include "common/memoryroom.h"
#include "addressspace.h"
#include "hanglimit.h"
#include "threadrefusal.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSemaphore>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>


class TestThreadStart : public QObject
{
    Q_OBJECT
private slots:
    void runningThreadsStart_data();
    void runningThreadsStart();
    void refusedThreadSaysWhy_data();
    void refusedThreadSaysWhy();
    void refusedThreadStartsLater();
    void tooFewFiles_data();
    void tooFewFiles();
    void stacksOfEndedThreadsServe();
};

namespace {
const char *const childArgument = "--child-start-one-thread";
const char *const stacksArgument = "--child-stacks";

// The descriptors this process holds below `limit`.
int openBelow(rlim_t limit)
{
    int open = 0;
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return -1;
    while (const dirent *entry = readdir(folder)) {
        bool number = false;
        const long fd = QByteArray(entry->d_name).toLong(&number);
        if (number && fd != dirfd(folder) && rlim_t(fd) < limit)
            ++open;
    }
    closedir(folder);
    return open;
}

// The threads of this process (the field is a count, not KiB).
qint64 threadsNow()
{
    return MemoryRoom::procKiB("/proc/self/status", "Threads:");
}

// Threads that hold until released, started in a row; how many started.
class HeldThreads
{
public:
    ~HeldThreads() { end(); }
    int start(int count)
    {
        for (int i = 0; i < count; ++i) {
            threads.emplace_back(QThread::create([this] { go.acquire(); }));
            if (ThreadStart::start(threads.back().get()))
                ++started;
        }
        return started;
    }
    // Ends them, and waits for their end.
    void end()
    {
        go.release(started);
        for (const auto &t : threads)
            t->wait();
        threads.clear();
        started = 0;
    }

private:
    QSemaphore go;
    int started = 0;
    std::vector<std::unique_ptr<QThread> > threads;
};

// The child: under an address-space limit that leaves room for a few new
// stacks, as many threads as can be made, then, once they ended, as many
// again: those take the stacks the first left. Says how many each time.
int stacksChildMain()
{
    rlimit finite{};
    getrlimit(RLIMIT_AS, &finite);
    const rlimit old = finite;
    finite.rlim_cur = qMin<rlim_t>(old.rlim_max, rlim_t(1) << 46);
    setrlimit(RLIMIT_AS, &finite);
    MemoryBudget::fitAllocator();
    int argc = 1;
    char name[] = "child";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const qint64 mapped = AddressSpace::mapped();
    const qint64 stack = qint64(8) << 20;
    pthread_attr_t attr;
    pthread_getattr_default_np(&attr);
    pthread_attr_setstacksize(&attr, size_t(stack));
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
    // Room for four stacks of 8 MB beside the 16 MB a start keeps, and a little.
    finite.rlim_cur = rlim_t(mapped + 4 * stack + (qint64(18) << 20));
    if (setrlimit(RLIMIT_AS, &finite) != 0) {
        std::printf("no limit\n");
        return 0;
    }
    const qint64 baseline = threadsNow();
    HeldThreads held;
    const int first = held.start(16);
    held.end();
    // QThread::wait() returns before a detached thread has left: its stack
    // goes back to the library's cache only as it does, which a loaded
    // machine may delay.
    for (int waited = 0; threadsNow() > baseline && waited < HangLimit::ms; ++waited)
        QThread::msleep(1);
    const int again = held.start(16);
    std::printf("first %d, again %d: %s\n", first, again, qPrintable(ThreadStart::failure()));
    std::fflush(stdout);
    held.end();
    setrlimit(RLIMIT_AS, &old);
    return 0;
}

// The child: an ordinary user with no thread left under its process limit
// (root first drops to nobody: root is not held to it) starts one thread.
int childMain()
{
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        std::printf("no ordinary user\n");
        return 0;
    }
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0) {
        std::printf("no process limit\n");
        return 0;
    }
    int argc = 1;
    char name[] = "child";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::unique_ptr<QThread> thread(QThread::create([] {}));
    if (ThreadStart::start(thread.get()))
        std::printf("started\n");
    else
        std::printf("refused: %s\n", qPrintable(ThreadStart::failure()));
    std::fflush(stdout);
    thread->wait();
    return 0;
}
} // namespace

void TestThreadStart::runningThreadsStart_data()
{
    QTest::addColumn<bool>("holds");
    QTest::newRow("still running") << true;
    QTest::newRow("ended at once") << false;
}

// A thread that ended before the check counts as started as well.
void TestThreadStart::runningThreadsStart()
{
    QFETCH(bool, holds);
    QSemaphore go;
    std::unique_ptr<QThread> thread(QThread::create([&go, holds] {
        if (holds)
            go.acquire();
    }));
    QSignalSpy finished(thread.get(), &QThread::finished);
    QVERIFY(ThreadStart::start(thread.get()));
    go.release();
    QVERIFY(thread->wait(HangLimit::ms));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, HangLimit::ms);
}

void TestThreadStart::refusedThreadSaysWhy_data()
{
    QTest::addColumn<bool>("processLimit");
    QTest::addColumn<QString>("why");
    QTest::newRow("no memory for a stack") << false << "a thread could not be made: not enough memory for its stack";
    QTest::newRow("process limit of an ordinary user")
        << true << "a thread could not be made: too many processes or threads for this user (ulimit -u)";
}

void TestThreadStart::refusedThreadSaysWhy()
{
    QFETCH(bool, processLimit);
    QFETCH(QString, why);
    if (!processLimit) {
        std::unique_ptr<QThread> thread(QThread::create([] {}));
        {
            ThreadRefusal refusal;
            QVERIFY(!ThreadStart::start(thread.get()));
        }
        QVERIFY(!thread->isRunning());
        QCOMPARE(ThreadStart::failure(), why);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The leak check at the end needs a thread of its own.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childArgument)});
    QVERIFY(child.waitForStarted(HangLimit::ms));
    QVERIFY(child.waitForFinished(HangLimit::ms));
    const QByteArray out = child.readAllStandardOutput();
    if (out.startsWith("no "))
        QSKIP(out.constData());
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(out), QStringLiteral("refused: ") + why + QLatin1Char('\n'));
}

// The object of a thread that could not be made starts once threads can be
// made again, and runs to its end.
void TestThreadStart::refusedThreadStartsLater()
{
    std::unique_ptr<QThread> thread(QThread::create([] {}));
    QSignalSpy finished(thread.get(), &QThread::finished);
    {
        ThreadRefusal refusal;
        QVERIFY(!ThreadStart::start(thread.get()));
    }
    QVERIFY(ThreadStart::start(thread.get()));
    QVERIFY(thread->wait(HangLimit::ms));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, HangLimit::ms);
}

void TestThreadStart::tooFewFiles_data()
{
    QTest::addColumn<int>("room");
    QTest::newRow("none beside the reserve") << 0;
    QTest::newRow("three, for a burst of eight") << 3;
}

// Under the limit on open files, threads are made while the files each one
// opens for its event loop leave the reserve free: a burst of starts does not
// outrun the files its threads open as they start (one that cannot open its
// file ends the process inside Qt or GLib).
void TestThreadStart::tooFewFiles()
{
    QFETCH(int, room);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &old), 0);
    // Leaves exactly the reserve and `room` threads' files: only numbers
    // below the limit are given out, and counted.
    rlimit low = old;
    for (rlim_t was = 0; low.rlim_cur != was;) {
        was = low.rlim_cur;
        const int open = openBelow(was);
        QVERIFY(open > 0);
        low.rlim_cur = rlim_t(open + ThreadStart::FILE_RESERVE + room * ThreadStart::FILES_PER_THREAD);
    }
    int started = 0;
    QString why;
    {
        HeldThreads held;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
        started = held.start(8);
        why = ThreadStart::failure();
        // Lifted before the threads end and anything else opens a file.
        setrlimit(RLIMIT_NOFILE, &old);
    }
    QCOMPARE(started, room);
    QVERIFY2(why.startsWith("a thread could not be made: the limit on open files, ") && why.contains("(ulimit -n)"),
             qPrintable(why));
}

// Under an address-space limit, a search that ran its jobs on as many threads
// as the room allowed runs the next ones as well, once those ended: a thread
// takes the stack an ended one left mapped, and needs no more room.
void TestThreadStart::stacksOfEndedThreadsServe()
{
#ifdef QVN_ASAN
    QSKIP("AddressSanitizer maps its own thread stacks and shadow, which the limit does not see alike");
#endif
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(stacksArgument)});
    QVERIFY(child.waitForStarted(HangLimit::ms));
    QVERIFY(child.waitForFinished(HangLimit::ms));
    QCOMPARE(child.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    if (out.startsWith("no limit"))
        QSKIP("No address-space limit can be set here.");
    const QRegularExpression counts(QStringLiteral("^first (\\d+), again (\\d+): (.*)\n$"));
    const QRegularExpressionMatch match = counts.match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out));
    // Room for a few new stacks, not for sixteen.
    QVERIFY2(match.captured(1).toInt() >= 1 && match.captured(1).toInt() < 16, qPrintable(out));
    QCOMPARE(match.captured(2), match.captured(1));
    QCOMPARE(match.captured(3), QStringLiteral("a thread could not be made: not enough memory for its stack"));
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], childArgument) == 0)
        return childMain();
    if (argc > 1 && std::strcmp(argv[1], stacksArgument) == 0)
        return stacksChildMain();
    QCoreApplication app(argc, argv);
    TestThreadStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_threadstart.moc"
