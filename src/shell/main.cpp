#include "analysis/memorybudget.h"
#include "common/dialogseam.h"
#include "common/exitstops.h"
#include "common/filelimitsignal.h"
#include "common/fileowner.h"
#include "common/settingsformat.h"
#include "optimizer/optmanager.h"
#include "shell/endsignals.h"
#include "shell/limitwatch.h"
#include "shell/mainwidget.h"
#include "shell/mainwindow.h"
#include "shell/qvnapplication.h"
#include "shell/settingsstandin.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QVector>
#include <QWindow>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // Before any write: a file-size limit fails a write as a full disk does.
    FileLimitSignal::install();
    // Until the window is on screen, a thread Qt cannot make or a signal not
    // heard ends the start with a message; an allocation that nothing catches
    // ends the run with one, never an abort.
    LimitWatch::begin();
    // Before any thread allocates: under a memory limit all share one arena.
    MemoryBudget::fitAllocator();
    // From here on SIGTERM, SIGHUP, SIGINT and SIGXCPU keep the session as a quit does;
    // one that comes before the event loop can hear it waits.
    std::unique_ptr<EndSignals> endSignals(new EndSignals);
    qRegisterMetaType<QVector<int> >("QVector<int>");
    // With the application name these select the settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Quelvan"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelvan.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Quelvan-III"));
    // The same file as before, written so that a full disk cannot empty it.
    const QSettings::Format settingsFormat = SettingsFormat::install();
    // Before the first read of the store: one that is no file would hold the start for good.
    const SettingsStandIn settingsStandIn(settingsFormat);

    // The program draws nothing with OpenGL, and the X platform's probe for it
    // maps some 170 MB (the driver and its compiler) that a memory limit may
    // not have.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    std::unique_ptr<QvnApplication> app(new QvnApplication(argc, argv));
    // Null until made and once released.
    QPointer<MainWindow> window;
    bool endedWhileMade = false;
    const auto endRun = [&window, &endedWhileMade] {
        if (window) {
            window->endBySignal();
            return;
        }
        // The boxes of the start close and the rest of them are answered at
        // once; the window ends as soon as it is made.
        endedWhileMade = true;
        DialogSeam::endAll();
    };
    QObject::connect(endSignals.get(), &EndSignals::signal_end, app.get(), endRun);
    QObject::connect(app.get(), &QvnApplication::signal_out_of_memory, app.get(), endRun);
    // Memory that runs out where nothing catches it: the session is kept as
    // a quit keeps it before the run ends (LimitWatch ends it, without taking
    // the window apart).
    LimitWatch::setKeeper([&window] {
        if (window)
            window->workspace()->quit(false);
    });
    // Room that runs short while a search runs: the search is halted, as
    // Halt halts it, rather than the run ended; its end and a box say so.
    LimitWatch::setRelief([&window] {
        OPTManager *search = window ? window->workspace()->jobManager() : nullptr;
        if (!search || !search->isRunning())
            return false;
        search->slot_stopVNS();
        search->join();
        const QString text = LimitWatch::reliefText();
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        QPointer<MainWindow> shown(window);
        QMetaObject::invokeMethod(
            window.data(),
            [shown, text] {
                if (shown)
                    DialogSeam::warning(shown, QStringLiteral("Optimization"), text);
            },
            Qt::QueuedConnection);
        return true;
    });
    // A display lost ends the run at once: Qt calls exit() within its event
    // loop. The session is kept as an end signal keeps it, and the window is
    // taken apart there, which stops and joins every worker and drops every
    // temporary, as the end of the event loop would.
    ExitStops::watchDisplay([&window] {
        DialogSeam::endAll();
        if (!window)
            return;
        if (!LimitWatch::sessionKeptForEnd())
            window->workspace()->quit(false);
        delete window.data();
    });
    // Heard from now on, also while a box of the start is open: the restore
    // inside the window's constructor writes already.
    endSignals->start();

    // The pictures live in the library; pull its resources in.
    Q_INIT_RESOURCE(images);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/src/images/icon_qvn.png")));

    std::unique_ptr<QSplashScreen> splash(new QSplashScreen(QPixmap(QStringLiteral(":/src/images/QVN_Loading.png"))));
    splash->show();
    QApplication::processEvents();

    // Made here rather than by QSettings at its first write, so that a run
    // as root in a researcher's folders makes it the researcher's.
    if (settingsStandIn.refusal().isEmpty())
        FileOwner::makePath(QFileInfo(SettingsStandIn::userFile()).path());
    // Delete-on-close: the window is released when it closes, not here.
    window = new MainWindow;
    // Whatever closed it, the run ends with it: another window still shown
    // (the splash picture, a box) would otherwise keep the loop running.
    QObject::connect(window.data(), &QObject::destroyed, app.get(), &QCoreApplication::quit);
    if (endedWhileMade) {
        splash->close();
        QTimer::singleShot(0, window.data(), &MainWindow::endBySignal);
    } else {
        window->show();
        const QString settingsRefusal = settingsStandIn.refusal();
        if (!settingsRefusal.isEmpty()) {
            std::fputs((settingsRefusal + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
            // Over the window, once it is on screen.
            QPointer<MainWindow> shown(window);
            QTimer::singleShot(0, window.data(), [shown, settingsRefusal] {
                if (shown)
                    DialogSeam::warning(shown, QStringLiteral("Warning"), settingsRefusal);
            });
        }
        // The splash picture closes once the window is on screen, as
        // QSplashScreen::finish() would, but from the event loop: finish()
        // runs a loop of its own, in which an end would find no loop to stop.
        QPointer<MainWindow> shown(window);
        QElapsedTimer waited;
        waited.start();
        auto *wait = new QTimer(splash.get());
        QObject::connect(wait, &QTimer::timeout, splash.get(), [&splash, shown, waited, wait] {
            if (shown && shown->windowHandle() && !shown->windowHandle()->isExposed() && waited.elapsed() < 1000)
                return;
            wait->stop();
            splash->close();
            LimitWatch::startEnded();
        });
        wait->start(10);
    }

    app->setQuitOnLastWindowClosed(true);
    const int code = app->exec();
    const bool memoryShort = app->ranOutOfMemory();
    ExitStops::watchDisplay(nullptr);
    // Its socket notifier goes before the event loop it is registered with.
    endSignals.reset();
    splash.reset();
    app.reset();
    return memoryShort && code == 0 ? 1 : code;
}
