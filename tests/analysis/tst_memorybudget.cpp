#include "analysis/memorybudget.h"

#include <QFile>
#include <QtTest>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {
// The process's address space, in bytes.
qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).simplified().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
} // namespace

class TestMemoryBudget : public QObject
{
    Q_OBJECT
private slots:
    void threadCostUnderLimit();
};

// Under an address-space limit, with the allocator fitted as the program
// fits it at start, the figure a thread is counted at is what threads take:
// not less, so that threads counted in fit, and not much more, so that as
// many run as fit.
void TestMemoryBudget::threadCostUnderLimit()
{
    const qint64 before = addressSpace();
    QVERIFY(before > 0);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_AS, &previous), 0);
    rlimit roomy = previous;
    roomy.rlim_cur = rlim_t(before + (qint64(16) << 30));
    QCOMPARE(setrlimit(RLIMIT_AS, &roomy), 0);
    MemoryBudget::fitAllocator();
    const qint64 each = MemoryBudget::threadCost();

    const int count = 8;
    std::mutex lock;
    std::condition_variable changed;
    int allocated = 0;
    bool release = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&] {
            void *block = std::malloc(1000);
            std::unique_lock<std::mutex> held(lock);
            ++allocated;
            changed.notify_all();
            changed.wait(held, [&] { return release; });
            std::free(block);
        });
    qint64 taken = 0;
    {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return allocated == count; });
        taken = addressSpace() - before;
        release = true;
    }
    changed.notify_all();
    for (std::thread &t : threads)
        t.join();
    setrlimit(RLIMIT_AS, &previous);

    const QString figures = QStringLiteral("%1 threads took %2 KiB, counted at %3 KiB each")
                                .arg(count)
                                .arg(taken >> 10)
                                .arg(each >> 10);
    QVERIFY2(taken <= count * each, qPrintable(figures));
    QVERIFY2(count * each <= taken + count * (qint64(1) << 20), qPrintable(figures));
}

QTEST_GUILESS_MAIN(TestMemoryBudget)
#include "tst_memorybudget.moc"
