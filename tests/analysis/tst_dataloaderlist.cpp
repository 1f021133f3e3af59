/*
 * Checks the loader's graph list by itself, without any file: adding, copying out and clearing
 * from one thread, then the same calls from several threads at once. The threaded tests rest on
 * bounds that hold at any moment of a correct run, and compare exact contents only after the
 * writers have been joined.
 */
#include "analysis/dataloader.h"
#include "hanglimit.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>

class TestDataLoaderList : public QObject
{
    Q_OBJECT
private slots:
    void listOperations();
    void copiesAreIndependent();
    void concurrentWritersAndReaders();
    void sixteenWritersOneReader();
};

void TestDataLoaderList::listOperations()
{
    DataLoader loader(nullptr, nullptr, nullptr);
    QCOMPARE(loader.size(), 0);
    loader.addGraph("2 1");
    loader.addGraph("3 101");
    QCOMPARE(loader.getGraphs(), QVector<QString>({"2 1", "3 101"}));
    QSignalSpy progress(&loader, &DataLoader::signal_progress);
    // A whole list reports progress once, not once for each graph. Orders 1 and 0 have no pairs of
    // vertices, so their strings end after the space.
    loader.addGraphs({"1 ", "0 "});
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.first(), QList<QVariant>({0, qint64(0), qint64(100)}));
    QCOMPARE(loader.size(), 4);
    loader.clear();
    QCOMPARE(loader.size(), 0);
}

void TestDataLoaderList::copiesAreIndependent()
{
    DataLoader loader(nullptr, nullptr, nullptr);
    loader.addGraph("2 1");
    // The vector shares its data with the loader's list until one side changes; clearing and
    // refilling the loader must not reach the copy.
    const QVector<QString> copy = loader.getGraphs();
    loader.clear();
    loader.addGraph("2 0");
    QCOMPARE(copy, QVector<QString>({"2 1"}));
}

void TestDataLoaderList::concurrentWritersAndReaders()
{
    DataLoader loader(nullptr, nullptr, nullptr);
    QThread *writer = QThread::create([&loader] {
        for (int i = 0; i < 5000; ++i) {
            // The list is emptied at 0, 500 and so on up to 4500, so it never holds more than 500
            // strings and ends with the 500 from 4500 to 4999.
            if (i % 500 == 0)
                loader.clear();
            loader.addGraph(QString::number(i));
        }
    });
    QThread *reader = QThread::create([&loader] {
        for (int i = 0; i < 5000; ++i) {
            const QVector<QString> g = loader.getGraphs();
            // The two reads are separate calls and the writer may clear in between, so each is
            // checked against its own bound and not against the other.
            if (loader.size() < 0 || g.size() > 500)
                qFatal("inconsistent list");
        }
    });
    writer->start();
    reader->start();
    QVERIFY(writer->wait(HangLimit::ms));
    QVERIFY(reader->wait(HangLimit::ms));
    // The caller owns what QThread::create returns, and a thread may be deleted only after it has
    // finished, hence the waits first.
    delete writer;
    delete reader;
    QCOMPARE(loader.size(), 500);
}

// The job manager's threads may all add while the GUI thread reads.
void TestDataLoaderList::sixteenWritersOneReader()
{
    DataLoader loader(nullptr, nullptr, nullptr);
    const int perThread = 1000;
    QVector<QThread *> writers;
    for (int t = 0; t < 16; ++t)
        writers.append(QThread::create([&loader, t] {
            // perThread needs no capture, being a constant integer known at compile time.
            for (int i = 0; i < perThread; ++i)
                loader.addGraph(QString::number(t) + QLatin1Char(' '));
        }));
    std::atomic<bool> done{false};
    QThread *reader = QThread::create([&loader, &done] {
        int last = 0;
        while (!done.load()) {
            const int n = loader.getGraphs().size();
            // The order of the reads matters: the waiting graphs are read second, and with nobody
            // clearing there must be at least as many as the list had.
            if (n < last || loader.getWaiting().size() < n)
                qFatal("list shrank while only writers ran");
            last = n;
        }
    });
    reader->start();
    for (QThread *w : writers)
        w->start();
    for (QThread *w : writers) {
        QVERIFY(w->wait(HangLimit::ms));
        delete w;
    }
    // Set only after all the writers are joined, so the reader watches the whole growth and then
    // leaves its loop.
    done.store(true);
    QVERIFY(reader->wait(HangLimit::ms));
    delete reader;
    QCOMPARE(loader.size(), 16 * perThread);
    const QVector<QString> all = loader.getGraphs();
    // The count compares whole strings, so "1 " is not found in "11 ". Each thread's 1000 strings
    // must be there, with none lost or doubled.
    for (int t = 0; t < 16; ++t)
        QCOMPARE(all.count(QString::number(t) + QLatin1Char(' ')), perThread);
}

QTEST_GUILESS_MAIN(TestDataLoaderList)
#include "tst_dataloaderlist.moc"
