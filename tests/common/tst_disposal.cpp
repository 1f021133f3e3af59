#include "common/disposal.h"
#include "hanglimit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QVector>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

class TestDisposal : public QObject
{
    Q_OBJECT
private slots:
    void freedWithoutThreads();
    void largeFreedElsewhere();
};

namespace {
const char *const childArgument = "--child-without-threads";

// The child: a program that can make no thread (its stack limit makes every
// thread's stack too large to map) frees a large list and ends.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool threads = true;
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &) {
        threads = false;
    }
    std::printf(threads ? "threads made\n" : "no threads\n");
    std::fflush(stdout);
    disposeElsewhere(QVector<QString>(200000, QStringLiteral("graph")));
    return 0;
}
} // namespace

// No thread can be made: the list is freed at once, and the program still
// ends (a task left queued in a pool kept its end waiting for ever).
void TestDisposal::freedWithoutThreads()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -s 67108864 && exec \"$0\" \"$1\""),
                                             QCoreApplication::applicationFilePath(), QString::fromLatin1(childArgument)});
    QVERIFY(child.waitForStarted(HangLimit::ms));
    const bool ended = child.waitForFinished(HangLimit::ms);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    const QByteArray out = child.readAllStandardOutput();
    if (out.startsWith("threads made"))
        QSKIP("This machine makes threads whatever the stack limit.");
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(out, QByteArray("no threads\n"));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestDisposal::largeFreedElsewhere()
{
    disposeElsewhere(QVector<QString>(200000, QStringLiteral("graph")));
    QTRY_COMPARE_WITH_TIMEOUT(disposalsUnderWay().load(), 0, HangLimit::ms);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], childArgument) == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestDisposal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_disposal.moc"
