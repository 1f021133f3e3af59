// Prints how long the program takes to get going (its "QVN running" line)
// and to end on SIGTERM, sent once it is going or 3 s after its start, on a
// fresh settings store: without a lock file, with the empty lock a kill in
// the middle of a settings write leaves, and with the lock of a process that
// is gone. The program runs offscreen, with its own home, settings and data
// folders.
// Usage: bench_stalelock <program> [runs of each case, default 3]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {
const int limitMs = 120000;

// Seconds to "QVN running" and from SIGTERM to the end; -1 for one that did
// not come within the limit. SIGTERM goes once the run is going, or after
// `termAfterMs` when that is not negative, going or not.
void runOnce(const QString &program, const QByteArray &lock, int termAfterMs, double &started, double &ended)
{
    started = ended = -1;
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/Quelvan"));
    if (!lock.isNull()) {
        QFile file(config + QStringLiteral("/Quelvan/Quelvan-III.conf.lock"));
        if (!file.open(QIODevice::WriteOnly) || file.write(lock) != lock.size())
            return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home.path());
    QElapsedTimer clock;
    clock.start();
    child.start(program, QStringList());
    QByteArray told;
    const int waitMs = termAfterMs < 0 ? limitMs : termAfterMs;
    while (!told.contains("QVN running\n") && clock.elapsed() < waitMs && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        told += child.readAllStandardError();
    }
    if (told.contains("QVN running\n"))
        started = clock.nsecsElapsed() / 1e9;
    while (termAfterMs >= 0 && clock.elapsed() < termAfterMs)
        child.waitForReadyRead(int(termAfterMs - clock.elapsed()));
    if (child.state() != QProcess::Running || (started < 0 && termAfterMs < 0)) {
        child.kill();
        child.waitForFinished(-1);
        return;
    }
    clock.restart();
    ::kill(pid_t(child.processId()), SIGTERM);
    if (child.waitForFinished(limitMs))
        ended = clock.nsecsElapsed() / 1e9;
    else {
        child.kill();
        child.waitForFinished(-1);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_stalelock <program> [runs]\n");
        return 2;
    }
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;

    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    gone.waitForStarted();
    const QByteArray goneLock = QByteArray::number(gone.processId()) + "\nquelvan\n"
                                + QSysInfo::machineHostName().toLocal8Bit() + "\n";
    gone.kill();
    gone.waitForFinished();

    const QList<QPair<const char *, QByteArray>> cases{
        {"no lock file", QByteArray()}, {"empty lock file", QByteArray("")}, {"lock of a process gone", goneLock}};
    for (const auto &lockCase : cases) {
        for (int termAfterMs : {-1, 3000}) {
            for (int run = 0; run < runs; ++run) {
                double started = 0, ended = 0;
                runOnce(program, lockCase.second, termAfterMs, started, ended);
                std::printf("%-24s SIGTERM %-12s run %d: going after %7.2f s, ended %6.2f s after SIGTERM\n",
                            lockCase.first, termAfterMs < 0 ? "once going," : "after 3 s,", run + 1, started, ended);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
