/*
 * Feeds niceness values as plain numbers to one static function and compares its answer with a
 * table of expected results; no thread is started or reniced here.
 */
#include "common/threadniceness.h"

#include <QtTest>

// Where a worker the program lowers goes, from the niceness of the process,
// of the window's thread and its own.
class TestThreadNiceness : public QObject
{
    Q_OBJECT
private slots:
    void forWorker_data();
    void forWorker();
};

void TestThreadNiceness::forWorker_data()
{
    QTest::addColumn<int>("process");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("worker");
    QTest::newRow("started as usual") << 0 << 0 << 0 << 5;
    QTest::newRow("started by root at -10") << -10 << -10 << -10 << -5;
    QTest::newRow("started under nice 10") << 10 << 10 << 10 << 15;
    // 16 + 5 would be 21, past 19, the highest niceness there is, so the result stops at 19.
    QTest::newRow("a few steps from the end") << 16 << 16 << 16 << 19;
    QTest::newRow("started under nice 19") << 19 << 19 << 19 << 19;
    // The five steps count from the process, not the window: 0 + 5 is below 12, so the worker
    // keeps 12 instead of going to 17.
    QTest::newRow("the window's thread reniced on its own") << 0 << 12 << 12 << 12;
    // Setting 0 + 5 here would raise the worker's priority, so its own 9 stands.
    QTest::newRow("a worker already lower stays") << 0 << 0 << 9 << 9;
    QTest::newRow("a worker at the bottom stays") << 0 << 0 << 19 << 19;
}

void TestThreadNiceness::forWorker()
{
    QFETCH(int, process);
    QFETCH(int, window);
    QFETCH(int, own);
    QFETCH(int, worker);
    QCOMPARE(ThreadNiceness::forWorker(process, window, own), worker);
}

QTEST_APPLESS_MAIN(TestThreadNiceness)
#include "tst_threadniceness.moc"
