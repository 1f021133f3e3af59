#include "addressspace.h"
#include "common/dialogseam.h"
#include "shell/limitwatch.h"
#include "shell/qvnapplication.h"

#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {
const char *const scenarioArgument = "--scenario";

void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// A widget whose painting runs out of memory.
class FailingPaint : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        throw std::bad_alloc();
    }
};

// The address space runs short while the window's thread waits for its next
// event, with a relief that gives back a block it holds (`frees`) or has
// nothing to give.
int roomShort(QvnApplication &app, bool frees)
{
    const size_t blockBytes = size_t(64) << 20;
    void *block = ::mmap(nullptr, blockBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return 3;
    LimitWatch::setRelief([&block, blockBytes, frees] {
        say(QStringLiteral("relief"));
        if (!frees || !block)
            return false;
        ::munmap(block, blockBytes);
        block = nullptr;
        return true;
    });
    QTimer::singleShot(0, &app, [&app] {
        // Less than the window needs, and little the allocator holds free.
        rlimit space{};
        getrlimit(RLIMIT_AS, &space);
        space.rlim_cur = rlim_t(AddressSpace::mapped() + (qint64(1) << 20));
        if (setrlimit(RLIMIT_AS, &space) != 0 || !LimitWatch::roomRunsOut()) {
            say(QStringLiteral("room not short"));
            app.exit(4);
            return;
        }
        QTimer::singleShot(0, &app, [] {
            say(QStringLiteral("went on"));
            QCoreApplication::quit();
        });
    });
    const int code = app.exec();
    return app.ranOutOfMemory() && code == 0 ? 1 : code;
}

// A run of the program's machinery as main() sets it up, in which one thing
// goes wrong; says on standard output what it got to.
int scenario(int argc, char **argv, const QString &name)
{
    LimitWatch::begin();
    if (name.endsWith(QLatin1String("after the start")))
        LimitWatch::startEnded();
    QvnApplication app(argc, argv);
    DialogSeam::setHandler([&name](const DialogSeam::Request &request) {
        say(QStringLiteral("box: ") + request.title);
        if (name.startsWith(QLatin1String("again")))
            throw std::bad_alloc();
        DialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });
    QObject::connect(&app, &QvnApplication::signal_out_of_memory, &app, [] {
        say(QStringLiteral("ending"));
        QCoreApplication::quit();
    });
    // As main() keeps the session.
    if (!name.contains(QLatin1String("without a keeper")))
        LimitWatch::setKeeper([] { say(QStringLiteral("keeping")); });
    // A failed worker waits for the window's thread to keep the session:
    // for as long as the run allows where that thread is free to, and
    // shortly where it waits for the worker and never can.
    if (name.contains(QLatin1String("waits for it")))
        LimitWatch::setKeeperWait(2000);
    const auto fail = [] { throw std::bad_alloc(); };
    if (name.startsWith(QLatin1String("thread"))) {
        QThread thread;
        thread.start();
        say(thread.isRunning() ? QStringLiteral("thread made") : QStringLiteral("went on"));
        thread.quit();
        thread.wait();
        return 0;
    }
    if (name.startsWith(QLatin1String("outside")))
        fail();
    if (name.startsWith(QLatin1String("room short")))
        return roomShort(app, name.contains(QLatin1String("freed")));
    // The window's thread waits for the worker, or goes on.
    if (name.startsWith(QLatin1String("worker thread while")))
        std::thread(fail).join();
    if (name.startsWith(QLatin1String("worker thread after")))
        QTimer::singleShot(0, &app, [fail] { std::thread(fail).detach(); });
    else if (name.startsWith(QLatin1String("painting")))
        QTimer::singleShot(0, &app, [] {
            // Shown and painted; its painting fails.
            auto *widget = new FailingPaint;
            widget->resize(50, 50);
            widget->show();
        });
    else
        QTimer::singleShot(0, &app, fail);
    const int code = app.exec();
    return app.ranOutOfMemory() && code == 0 ? 1 : code;
}

// The child, under a stack limit that makes every thread's stack too large to
// map when `noThreads`.
class ScenarioRun : public QProcess
{
public:
    bool noThreads = false;

protected:
    void setupChildProcess() override
    {
        const rlimit huge{rlim_t(64) << 30, rlim_t(64) << 30};
        if (noThreads && setrlimit(RLIMIT_STACK, &huge) != 0)
            _exit(120);
    }
};
} // namespace

// What the run does when memory or a thread cannot be had where nothing
// catches it: a message, a box where one can still be shown, an end with
// status 1 or, after the start for a thread, going on; never an abort.
class TestLimitWatch : public QObject
{
    Q_OBJECT
private slots:
    void endsWithMessage_data();
    void endsWithMessage();
};

void TestLimitWatch::endsWithMessage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");  // on standard error
    QTest::addColumn<QString>("steps"); // on standard output
    const QString startText = LimitWatch::memoryText(true);
    const QString runText = LimitWatch::memoryText(false);
    const QString threadText = LimitWatch::threadMemoryText();
    const QString kept = QStringLiteral("Quelvan: the session was saved at ");
    const QString notKept = QStringLiteral("Quelvan: the session could not be kept (");
    QTest::newRow("allocation in an event during the start") << 1 << startText << "box: Out of memory\n";
    QTest::newRow("allocation in an event after the start")
        << 1 << runText + "\n" + kept << "keeping\nbox: Out of memory\n";
    QTest::newRow("allocation in an event without a keeper after the start")
        << 1 << runText << "box: Out of memory\nending\n";
    QTest::newRow("painting after the start") << 1 << runText + "\n" + kept << "keeping\n";
    QTest::newRow("outside any event during the start") << 1 << startText << "";
    QTest::newRow("worker thread after the start") << 1 << threadText + "\n" + kept << "keeping\n";
    QTest::newRow("worker thread while the window's thread waits for it, after the start")
        << 1 << threadText + "\n" + notKept << "";
    QTest::newRow("again while saying it after the start")
        << 1 << "Quelvan ran out of memory again and ends at once." << "keeping\nbox: Out of memory\n";
    QTest::newRow("thread not made during the start") << 1 << "Quelvan cannot start: Qt could not make a thread (" << "";
    QTest::newRow("thread not made after the start") << 0 << "" << "went on\n";
    // A search halted gives room back: the run goes on.
    QTest::newRow("room short, freed by the relief, after the start") << 0 << "" << "relief\nwent on\n";
    QTest::newRow("room short, nothing to free, after the start")
        << 1 << kept << "relief\nkeeping\nbox: Out of memory\n";
}

void TestLimitWatch::endsWithMessage()
{
    QFETCH(int, status);
    QFETCH(QString, told);
    QFETCH(QString, steps);
    ScenarioRun child;
    child.noThreads = QString(QTest::currentDataTag()).startsWith("thread");
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(scenarioArgument), QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(child.waitForStarted(20000));
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    if (out.startsWith("thread made"))
        QSKIP("This machine makes threads whatever the stack limit.");
    QVERIFY2(ended, qPrintable(err));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(child.exitCode(), status);
    QCOMPARE(out, steps);
    QVERIFY2(err.contains(told), qPrintable(err));
}

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], scenarioArgument) == 0)
        return scenario(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestLimitWatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_limitwatch.moc"
