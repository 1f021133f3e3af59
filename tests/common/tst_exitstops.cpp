#include "common/exitstops.h"
#include "hanglimit.h"

#include <QCoreApplication>
#include <QtTest>

#include <atomic>
#include <thread>

// Qt's messages of other threads are left alone while the window's thread
// watches the display.
class TestExitStops : public QObject
{
    Q_OBJECT
private slots:
    void otherThreadsLogWhileWatched();
};

namespace {
QtMessageHandler testLog = nullptr;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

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
    QCoreApplication app(argc, argv);
    TestExitStops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitstops.moc"
