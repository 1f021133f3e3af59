#include "analysis/memorybudget.h"
#include "common/settingsformat.h"
#include "shell/endsignals.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSplashScreen>
#include <QVector>

#include <memory>

int main(int argc, char **argv)
{
    MemoryBudget::fitAllocator();
    qRegisterMetaType<QVector<int> >("QVector<int>");
    // With the application name these select the settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Quelvan"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelvan.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Quelvan-III"));
    // The same file as before, written so that a full disk cannot empty it.
    SettingsFormat::install();

    std::unique_ptr<QApplication> app(new QApplication(argc, argv));
    // The pictures live in the library; pull its resources in.
    Q_INIT_RESOURCE(images);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/src/images/icon_qvn.png")));

    std::unique_ptr<QSplashScreen> splash(new QSplashScreen(QPixmap(QStringLiteral(":/src/images/QVN_Loading.png"))));
    splash->show();
    QApplication::processEvents();

    // From here on SIGTERM and SIGHUP keep the session as a quit does; one
    // that comes while the window is made waits for the event loop.
    std::unique_ptr<EndSignals> endSignals(new EndSignals);
    // Delete-on-close: the window is released when it closes, not here.
    MainWindow *window = new MainWindow;
    QObject::connect(endSignals.get(), &EndSignals::signal_end, window, &MainWindow::endBySignal);
    endSignals->start();
    window->show();
    splash->finish(window);

    app->setQuitOnLastWindowClosed(true);
    const int code = app->exec();
    // Its socket notifier goes before the event loop it is registered with.
    endSignals.reset();
    splash.reset();
    app.reset();
    return code;
}
