#include "analysis/dataloader.h"

#include <QSignalSpy>
#include <QtTest>

class TestDataLoaderList : public QObject
{
    Q_OBJECT
private slots:
    void listOperations();
    void copiesAreIndependent();
    void concurrentWritersAndReaders();
};

void TestDataLoaderList::listOperations()
{
    DataLoader loader(nullptr, nullptr, nullptr);
    QCOMPARE(loader.size(), 0);
    loader.addGraph("2 1");
    loader.addGraph("3 101");
    QCOMPARE(loader.getGraphs(), QVector<QString>({"2 1", "3 101"}));
    QSignalSpy progress(&loader, &DataLoader::signal_progress);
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
            if (i % 500 == 0)
                loader.clear();
            loader.addGraph(QString::number(i));
        }
    });
    QThread *reader = QThread::create([&loader] {
        for (int i = 0; i < 5000; ++i) {
            const QVector<QString> g = loader.getGraphs();
            if (loader.size() < 0 || g.size() > 500)
                qFatal("inconsistent list");
        }
    });
    writer->start();
    reader->start();
    QVERIFY(writer->wait(60000));
    QVERIFY(reader->wait(60000));
    delete writer;
    delete reader;
    QCOMPARE(loader.size(), 500);
}

QTEST_GUILESS_MAIN(TestDataLoaderList)
#include "tst_dataloaderlist.moc"
