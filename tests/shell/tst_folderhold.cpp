#include "shell/folderhold.h"

#include "shell/runmark.h"
#include "shellsandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {
const char *const applicationName = "tst_folderhold";
// Set for a child that looks at a folder over and over: the folder, then
// the store after a newline.
const char *const looksVariable = "QVN_FOLDERHOLD_LOOKS";

// Whether the process is stopped: waits until SIGSTOP has taken effect, as
// long as it takes on a loaded machine (the test's own limit ends a hang);
// false once the process is gone.
bool stopped(qint64 pid)
{
    for (;;) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const int at = line.lastIndexOf(')');
        if (at >= 0 && line.mid(at + 2, 1) == "T")
            return true;
        QThread::usleep(100);
    }
}
} // namespace

// The hold a run keeps on a folder it autosaves into. Two holds of one
// folder stand for two runs (each its own open file, as each run has).
class TestFolderHold : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aloneOnlyWhenAlone();
    void oneHoldAnySpelling();
    void neverAloneBesideAnother_data();
    void neverAloneBesideAnother();

private:
    std::unique_ptr<ShellSandbox> sandbox;
    std::unique_ptr<RunMark> mark;
};

void TestFolderHold::initTestCase()
{
    sandbox.reset(new ShellSandbox(QLatin1String(applicationName)));
    QVERIFY(QDir().mkpath(ShellSandbox::dataFolder()));
    // As a run holds it: every run of the program holds its mark.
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

// Two runs that spell one folder apart (a link to it, a link to its
// parent) hold one folder: neither is alone, and a look finds it held.
void TestFolderHold::oneHoldAnySpelling()
{
    const QTemporaryDir top;
    const QString folder = top.path() + QStringLiteral("/F");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(folder, top.path() + QStringLiteral("/toF")));
    QVERIFY(QFile::link(top.path(), top.path() + QStringLiteral("/up")));
    for (const QString &other : {top.path() + QStringLiteral("/toF"), top.path() + QStringLiteral("/up/F")}) {
        FolderHold first(folder);
        QVERIFY(FolderHold::heldByARun(other));
        FolderHold second(other);
        QVERIFY2(second.held(), qPrintable(other));
        QVERIFY(!first.alone() && !second.alone());
    }
}

void TestFolderHold::neverAloneBesideAnother_data()
{
    // Another run looks at the folder over and over, and is stopped (SIGSTOP,
    // a debugger) at a random point of its looks, now and then.
    QTest::addColumn<bool>("stoppedLooker");
    QTest::newRow("two holders") << false;
    QTest::newRow("beside a run stopped while it looks") << true;
}

// Both holders ask at once, over and over, and another thread looks: no
// holder may ever be told it is alone, no look may find the folder free,
// and both keep their holds, whatever a stopped run was doing.
void TestFolderHold::neverAloneBesideAnother()
{
    QFETCH(bool, stoppedLooker);
    const QTemporaryDir folder;
    FolderHold a(folder.path());
    FolderHold b(folder.path());
    QVERIFY(a.held() && b.held());
    QProcess looker;
    if (stoppedLooker) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(looksVariable), folder.path() + QLatin1Char('\n') + sandbox->store.path());
        looker.setProcessEnvironment(environment);
        looker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        looker.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(looker.waitForReadyRead(120000));
    }
    QRandomGenerator rng(20261217);
    std::atomic<int> wrong{0};
    std::atomic<int> unseen{0};
    // Rounds of asking, the looker stopped at another point of its looks in each.
    for (int round = 0; round < (stoppedLooker ? 10 : 1); ++round) {
        const int asks = stoppedLooker ? 300 : 3000;
        if (stoppedLooker) {
            ::kill(pid_t(looker.processId()), SIGCONT);
            QThread::usleep(rng.bounded(3000));
            ::kill(pid_t(looker.processId()), SIGSTOP);
            QVERIFY(stopped(looker.processId()));
        }
        std::atomic<bool> go{false};
        const auto ask = [&](FolderHold &hold) {
            while (!go.load()) {
            }
            for (int i = 0; i < asks; ++i)
                if (hold.alone())
                    ++wrong;
        };
        std::thread first(ask, std::ref(a));
        std::thread second(ask, std::ref(b));
        std::thread look([&] {
            while (!go.load()) {
            }
            for (int i = 0; i < asks; ++i)
                if (!FolderHold::heldByARun(folder.path()))
                    ++unseen;
        });
        go = true;
        first.join();
        second.join();
        look.join();
    }
    if (stoppedLooker) {
        looker.kill();
        looker.waitForFinished(120000);
    }
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(unseen.load(), 0);
    QVERIFY(a.held() && b.held());
}

int main(int argc, char **argv)
{
    const QString looks = qEnvironmentVariable(looksVariable);
    if (!looks.isEmpty()) {
        // A run that looks at the folder, on the test's data folder, until it is killed.
        QCoreApplication app(argc, argv);
        ShellSandbox::joinStore(QLatin1String(applicationName), looks.section(QLatin1Char('\n'), 1));
        const QString folder = looks.section(QLatin1Char('\n'), 0, 0);
        std::fputs("looking\n", stdout);
        std::fflush(stdout);
        for (;;)
            FolderHold::heldByARun(folder);
    }
    QCoreApplication app(argc, argv);
    TestFolderHold test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderhold.moc"
