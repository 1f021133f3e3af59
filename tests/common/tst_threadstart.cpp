#include "common/threadstart.h"

#include "threadrefusal.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSemaphore>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>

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
};

namespace {
const char *const childArgument = "--child-start-one-thread";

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
    QVERIFY(thread->wait(20000));
    QTRY_COMPARE(finished.count(), 1);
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
    QVERIFY(child.waitForStarted(20000));
    QVERIFY(child.waitForFinished(60000));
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
    QVERIFY(thread->wait(20000));
    QTRY_COMPARE(finished.count(), 1);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], childArgument) == 0)
        return childMain();
    QCoreApplication app(argc, argv);
    TestThreadStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_threadstart.moc"
