// Prints the longest block of the window's thread (the longest gap of a 1 ms
// timer, loopstall.h) for an autosave tick, a working directory chosen and
// "Reload environment" ticked while another process is stopped (SIGSTOP)
// holding the lock on the session's copies or the settings' lock: once in the
// run that writes where the session is kept, once in a run beside it; and
// how long each run's quit then takes (it waits up to 10 s for the lock). The
// runs are two workspaces in this process on a settings store, data folder
// and working directories of their own, offscreen.
// Usage: bench_heldlocks [repeats of each act, default 3]
#include "common/dialogseam.h"
#include "common/settingsformat.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"
#include "shell/mainwidget.h"
#include "shell/preferencewindow.h"
#include "loopstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
// A process that holds `lock` ("copies": the data folder's; "settings": the
// settings file's, named as a run of the program names it), stopped.
bool holdStopped(QProcess &holder, const QString &lock, const QString &dataFolder, const QString &settingsFile)
{
    if (lock == QLatin1String("copies"))
        holder.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                            QStringLiteral("exec 9<\"$0\"; flock -x 9; echo held; exec sleep 600"),
                                            dataFolder});
    else
        holder.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec 9>>\"$0\"; flock -x 9; printf '%s\\nsleep\\n%s\\n' $$ \"$(hostname)\" > "
                                     "\"$0\"; echo held; exec sleep 600"),
                      settingsFile + QStringLiteral(".lock")});
    return holder.waitForReadyRead(30000) && holder.readAllStandardOutput() == "held\n"
           && ::kill(pid_t(holder.processId()), SIGSTOP) == 0;
}

void release(QProcess &holder, const QString &settingsFile)
{
    ::kill(pid_t(holder.processId()), SIGCONT);
    holder.kill();
    holder.waitForFinished(-1);
    QFile::remove(settingsFile + QStringLiteral(".lock"));
}

// The longest block while `act` runs from the event loop.
double blockOf(const std::function<void()> &act)
{
    bool done = false;
    QTimer::singleShot(0, [&] {
        act();
        done = true;
    });
    return longestStallUntil([&done] { return done; });
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setOrganizationName(QStringLiteral("Quelvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Quelvan-III"));
    SettingsFormat::install();
    const int repeats = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    QString chosen;
    DialogSeam::setHandler([&chosen](const DialogSeam::Request &) {
        DialogSeam::Answer answer;
        answer.fileName = chosen;
        answer.button = QMessageBox::Yes;
        return answer;
    });
    BuildCalculus calculus;
    const QString settingsFile = QSettings().fileName();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::printf("longest block of the window (ms), another process stopped holding a lock; %d of each\n", repeats);
    std::printf("%-9s %-28s %8s %8s %8s %8s\n", "lock", "run", "tick", "wd", "reload", "quit");
    for (const QString lock : {QStringLiteral("copies"), QStringLiteral("settings")}) {
        // The first workspace writes where the session is kept; the second beside it.
        MainWidget first(&calculus);
        MainWidget beside(&calculus);
        for (MainWidget *w : {&first, &beside}) {
            w->graph()->randomGraph(12);
            w->graph()->best_backup();
        }
        QProcess holder;
        if (!holdStopped(holder, lock, data, settingsFile)) {
            std::printf("%-9s no holder\n", qPrintable(lock));
            continue;
        }
        for (MainWidget *w : {&first, &beside}) {
            double tick = 0, wd = 0, reload = 0;
            // The preference first: soon after the start, as a researcher may.
            for (int i = 0; i < repeats; ++i) {
                reload = qMax(reload, blockOf([w] { w->preferences()->reloadBox()->click(); }));
                tick = qMax(tick, blockOf([w] {
                                QTimerEvent event(0);
                                QCoreApplication::sendEvent(w, &event);
                            }));
                chosen = home.filePath(QStringLiteral("W%1-%2").arg(lock).arg(i));
                QDir().mkpath(chosen);
                wd = qMax(wd, blockOf([w] { w->preferences()->changeWdButton()->click(); }));
            }
            std::printf("%-9s %-28s %8.1f %8.1f %8.1f", qPrintable(lock),
                        w == &first ? "writes the session's place" : "beside it", tick, wd, reload);
            std::fflush(stdout);
            QElapsedTimer quitting;
            quitting.start();
            w->quit(false);
            std::printf(" %8.1f\n", quitting.nsecsElapsed() / 1e6);
        }
        release(holder, settingsFile);
    }
    return 0;
}
