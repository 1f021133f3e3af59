#include "shell/folderhold.h"

#include "shell/runmark.h"
#include "shellsandbox.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

// The hold a run keeps on a folder it autosaves into. Two holds of one
// folder stand for two runs (each its own open file, as each run has).
class TestFolderHold : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aloneOnlyWhenAlone();
    void neverAloneBesideAnother();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<RunMark> mark;
};

void TestFolderHold::initTestCase()
{
    sandbox.reset(new ShellSandbox(QStringLiteral("tst_folderhold")));
    QVERIFY(QDir().mkpath(ShellSandbox::dataFolder()));
    mark.reset(new RunMark(ShellSandbox::dataFolder()));
}

void TestFolderHold::aloneOnlyWhenAlone()
{
    const QTemporaryDir folder;
    FolderHold first(folder.path());
    QVERIFY(first.held());
    QVERIFY(first.alone());
    QVERIFY(FolderHold::heldByARun(folder.path()));
    {
        FolderHold second(folder.path());
        QVERIFY(second.held());
        QVERIFY(!first.alone());
        QVERIFY(!second.alone());
        QVERIFY(first.held() && second.held());
    }
    QVERIFY(first.alone());
}

// Both holders ask at once, over and over: a conversion one of them is
// refused drops its lock for a while, and the other must never be granted
// one then, nor a look find the folder free.
void TestFolderHold::neverAloneBesideAnother()
{
    const QTemporaryDir folder;
    FolderHold a(folder.path());
    FolderHold b(folder.path());
    QVERIFY(a.held() && b.held());
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    const auto ask = [&](FolderHold &hold) {
        while (!go.load()) {
        }
        for (int i = 0; i < 3000; ++i)
            if (hold.alone())
                ++wrong;
    };
    std::thread first(ask, std::ref(a));
    std::thread second(ask, std::ref(b));
    std::atomic<int> unseen{0};
    std::thread look([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < 3000; ++i)
            if (!FolderHold::heldByARun(folder.path()))
                ++unseen;
    });
    go = true;
    first.join();
    second.join();
    look.join();
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(unseen.load(), 0);
    QVERIFY(a.held() && b.held());
}

QTEST_GUILESS_MAIN(TestFolderHold)
#include "tst_folderhold.moc"
