#include "common/exitstops.h"
#include "hanglimit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator, which stands in for the C library's.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// What exit() meets while a print or a save runs: the stops held then run
// before any global goes, whenever it was made; a stop leaves nothing behind
// among the exit handlers; and Qt's messages of other threads are left alone
// while the window's thread watches the display.
class TestExitStops : public QObject
{
    Q_OBJECT
private slots:
    void stopsRunBeforeLaterGlobals_data();
    void stopsRunBeforeLaterGlobals();
    void manyStopsKeepNoHandlers();
    void otherThreadsLogWhileWatched();
};

namespace {
const char *const exitOrderArgument = "--exit-order";

// The bytes the allocator holds for the program.
size_t allocated()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

bool lateGone = false;

// A global, made as Qt makes one at its first use (Q_GLOBAL_STATIC): exit()
// takes it down.
struct Late {
    ~Late() { lateGone = true; }
};

Late &late()
{
    static Late made;
    return made;
}

// The child: a global is made after an earlier stop came and went
// ("between") or while the stop is held ("during", as a worker makes one at
// its first use), then exit() comes while the stop is held, which says
// whether the global is still there.
int exitOrderMain(const char *when)
{
    const bool between = std::strcmp(when, "between") == 0;
    if (between) {
        const ExitStops::Stop earlier([] {});
        late();
    }
    const ExitStops::Stop held([] {
        std::fputs(lateGone ? "global gone\n" : "global there\n", stdout);
        std::fflush(stdout);
    });
    if (!between)
        late();
    std::exit(0);
}

QtMessageHandler testLog = nullptr;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

void TestExitStops::stopsRunBeforeLaterGlobals_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("a global made after an earlier stop") << "between";
    QTest::newRow("a global made while the stop is held") << "during";
}

void TestExitStops::stopsRunBeforeLaterGlobals()
{
    QFETCH(QString, when);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(exitOrderArgument), when});
    QVERIFY(child.waitForStarted(HangLimit::ms));
    const bool ended = child.waitForFinished(HangLimit::ms);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    QVERIFY(ended);
    QCOMPARE(child.readAllStandardOutput(), QByteArray("global there\n"));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// The C library's list of exit handlers takes some 32 bytes a handler, in
// blocks: one handler for each of these stops would hold about a megabyte.
void TestExitStops::manyStopsKeepNoHandlers()
{
    const int stops = 32000;
    { const ExitStops::Stop first([] {}); }
    const size_t before = allocated();
    for (int i = 0; i < stops; ++i)
        const ExitStops::Stop stop([] {});
    const size_t after = allocated();
    QVERIFY2(after < before + 64 * 1024, qPrintable(QStringLiteral("%1 bytes more").arg(qint64(after) - qint64(before))));
}

// A worker's warning comes while the window's thread sets and clears what
// the display's end runs: only the window's thread reads that (ThreadSanitizer
// reports any read of another thread), and a warning of another thread, even
// the one the display's end gives, runs nothing.
void TestExitStops::otherThreadsLogWhileWatched()
{
    testLog = qInstallMessageHandler(quiet);
    std::atomic<int> keeps{0};
    std::atomic<bool> logging{false};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            qWarning("The X11 connection broke (a worker's word)");
            logging.store(true);
        }
    });
    // Gated: the worker logs before the window's thread begins.
    QTRY_VERIFY_WITH_TIMEOUT(logging.load(), HangLimit::ms);
    for (int i = 0; i < 2000; ++i) {
        ExitStops::watchDisplay([&keeps] { keeps.fetch_add(1); });
        ExitStops::watchDisplay(nullptr);
    }
    stop.store(true);
    worker.join();
    qInstallMessageHandler(testLog);
    QCOMPARE(keeps.load(), 0);
}

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], exitOrderArgument) == 0)
        return exitOrderMain(argv[2]);
    QCoreApplication app(argc, argv);
    TestExitStops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitstops.moc"
