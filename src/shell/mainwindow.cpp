#include "shell/mainwindow.h"

#include "common/buildinfo.h"
#include "common/dialogseam.h"
#include "items/buildcalculus.h"
#include "optimizer/optmanager.h"
#include "shell/limitwatch.h"
#include "shell/mainwidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QToolBar>

#include <cstdio>

MainWindow::MainWindow()
{
    calculus = new BuildCalculus;
    // The workspace restores the last work and starts its timers here, while
    // the splash picture is still up.
    mainWidget = new MainWidget(calculus);
    setMinimumSize(500, 600);
    setAttribute(Qt::WA_DeleteOnClose);
    createActions();
    createMenus();
    createToolbars();
    setCentralWidget(mainWidget);
    setWindowTitle(windowTitleText());
    setWindowIcon(QIcon(QStringLiteral(":/src/images/icon_qvn.png")));
    makeConnections();
}

MainWindow::~MainWindow()
{
    delete toolbar;
    delete windowsMenu;
    delete helpMenu;
    qDeleteAll(QList<QAction *>{docAct, exitAct, aboutAct, graphAct, problemAct, analystAct, runAct, haltAct,
                                clearAct, refreshAct});
    delete takeCentralWidget();
    // The items the workspace made from the registry are gone with it.
    delete calculus;
    std::fputs(("QVN " + qvnVersionText() + " terminated.\n").toLatin1().constData(), stderr);
    std::fflush(stderr);
}

QString MainWindow::windowTitleText()
{
    return QStringLiteral("Quelvan ") + qvnVersionText() + QStringLiteral(" (") + qvnBuildDate() + QStringLiteral(")");
}

QString MainWindow::aboutText()
{
    return QStringLiteral("<b>QVN Version :</b> <br>") + qvnVersionText() + QStringLiteral(" ( Qt-")
        + QString::fromLatin1(qVersion()) + QStringLiteral(" )")
        + QStringLiteral("<p>Quelvan searches for graphs of up to 32 vertices that are extremal for a "
                         "problem composed on the white board, by variable neighbourhood search, and "
                         "derives linear conjectures from the graphs it finds.</p>"
                         "<p>This program comes with no warranty: check every graph and every "
                         "conjecture it reports before relying on it.</p>");
}

namespace {
QAction *makeAction(QObject *parent, const char *icon, const QString &text, const QString &tip)
{
    auto *action = new QAction(QIcon(QString::fromLatin1(icon)), text, parent);
    action->setStatusTip(tip);
    return action;
}
} // namespace

void MainWindow::createActions()
{
    exitAct = makeAction(this, ":/src/images/exit.png", tr("&Exit"), tr("Quit"));
    aboutAct = makeAction(this, ":/src/images/about.png", tr("&About"), tr("Some information on the software"));
    docAct = makeAction(this, ":/src/images/doc.png", tr("&Documentation"), tr("Documentation"));
    graphAct = makeAction(this, ":/src/images/graph.png", tr("Graph"), tr("Graph"));
    problemAct = makeAction(this, ":/src/images/problem.png", tr("White board"), tr("White Board"));
    analystAct = makeAction(this, ":/src/images/analyst.png", tr("Results Explorer"), tr("Results Explorer"));
    runAct = makeAction(this, ":/src/images/run.png", tr("Run"), tr("Run"));
    haltAct = makeAction(this, ":/src/images/halt.png", tr("Halt"), tr("Halt"));
    clearAct = makeAction(this, ":/src/images/clear.png", tr("Clear database"), tr("Clear database"));
    refreshAct = makeAction(this, ":/src/images/refresh.png", tr("Rebuild database"), tr("Rebuild database"));
    haltAct->setEnabled(false);
}

void MainWindow::createMenus()
{
    optMenu = menuBar()->addMenu(tr("Optimization"));
    optMenu->addActions({runAct, haltAct, clearAct, refreshAct});
    windowsMenu = menuBar()->addMenu(tr("Windows"));
    windowsMenu->addActions({problemAct, graphAct, analystAct});
    helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addActions({docAct, aboutAct});
}

void MainWindow::createToolbars()
{
    toolbar = addToolBar(tr("Edit"));
    toolbar->addAction(exitAct);
    toolbar->addSeparator();
    toolbar->addActions({runAct, haltAct, clearAct, refreshAct});
    toolbar->addSeparator();
    toolbar->addActions({docAct, aboutAct});
    toolbar->addSeparator();
    toolbar->addWidget(new QWidget);
    toolbar->addActions({graphAct, problemAct, analystAct});
}

void MainWindow::makeConnections()
{
    connect(exitAct, &QAction::triggered, this, &MainWindow::quitQVN);
    connect(aboutAct, &QAction::triggered, this, &MainWindow::about);
    connect(docAct, &QAction::triggered, mainWidget, &MainWidget::slot_write_documentation);
    connect(graphAct, &QAction::triggered, mainWidget, &MainWidget::slot_show_graph);
    connect(problemAct, &QAction::triggered, mainWidget, &MainWidget::slot_show_problem);
    connect(analystAct, &QAction::triggered, mainWidget, &MainWidget::slot_show_analyst);
    connect(runAct, &QAction::triggered, mainWidget, &MainWidget::slot_start_vns);
    connect(haltAct, &QAction::triggered, mainWidget, &MainWidget::slot_halt_optimization);
    connect(clearAct, &QAction::triggered, mainWidget, &MainWidget::slot_clear_analyst);
    connect(refreshAct, &QAction::triggered, mainWidget, &MainWidget::slot_refresh_analyst);
    connect(this, &MainWindow::signal_quit, mainWidget, &MainWidget::slot_halt_optimization);
    connect(this, &MainWindow::signal_qvn_ready_to_quit, qApp, &QApplication::closeAllWindows);
    connect(mainWidget, &MainWidget::signal_opt_running, runAct, &QAction::setDisabled);
    connect(mainWidget, &MainWidget::signal_opt_running, haltAct, &QAction::setEnabled);
}

void MainWindow::about()
{
    DialogSeam::about(this, tr("About Quelvan III"), aboutText());
}

// Blocks until the job manager's thread has ended: no spin, no event processing.
void MainWindow::haltAndWait()
{
    if (!mainWidget->isRunning())
        return;
    emit signal_quit();
    if (OPTManager *manager = mainWidget->jobManager())
        manager->join();
}

void MainWindow::quitQVN()
{
    // The quit under way may be waiting for a save.
    if (quitting)
        return;
    haltAndWait();
    if (DialogSeam::question(this, tr("Really quit?"), tr("Are you sure you want to quit QVN?"),
                             QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    quitting = true;
    mainWidget->quit();
    quitting = false;
    saved = true;
    emit signal_qvn_ready_to_quit();
}

void MainWindow::endBySignal()
{
    // Nothing the end does waits for an answer: the open boxes and dialogs
    // close, later ones are answered at once.
    DialogSeam::endAll();
    // Memory ran out and the session is kept: its box closes, and the run
    // ends there without saving again.
    if (LimitWatch::sessionKeptForEnd())
        return;
    // A quit under way (waiting for a table's save, which now gives up)
    // ends the run itself once it returns.
    if (quitting)
        return;
    // A second signal while the first one's save runs only closes again.
    if (!saved) {
        mainWidget->quit(false);
        saved = true;
    }
    emit signal_qvn_ready_to_quit();
    // Closed even when it was never shown, which closing all windows skips.
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // quit() itself halts a running search and waits for it.
    if (quitting) {
        event->ignore();
        return;
    }
    if (!saved) {
        quitting = true;
        mainWidget->quit();
        quitting = false;
        saved = true;
    }
    QMainWindow::closeEvent(event);
}
