#include "shell/mainwidget.h"

#include <QAction>
#include <QTimerEvent>

// ---- Construction, layout and wiring ----

MainWidget::MainWidget(BuildCalculus *calculus)
    : calculus(calculus)
{
}

MainWidget::~MainWidget()
{
}

int MainWidget::threadCountFor(int ideal)
{
    return ideal < 1 ? 1 : qMin(ideal, 16);
}

QString MainWidget::jobsText(int n)
{
    return QString::number(n) + (n >= 2 ? QStringLiteral(" jobs remaining") : QStringLiteral(" job remaining"));
}

QWidget *MainWidget::buildOptimizationPage()
{
    return nullptr;
}

QWidget *MainWidget::buildMonitorPage()
{
    return nullptr;
}

QWidget *MainWidget::buildProblemPage()
{
    return nullptr;
}

QWidget *MainWidget::buildGraphPage()
{
    return nullptr;
}

QWidget *MainWidget::buildExplorerPage()
{
    return nullptr;
}

QWidget *MainWidget::buildBackupPage()
{
    return nullptr;
}

QWidget *MainWidget::buildNotesPage()
{
    return nullptr;
}

QWidget *MainWidget::buildPreferencesPage()
{
    return nullptr;
}

void MainWidget::slot_show_graph()
{
}

void MainWidget::slot_show_problem()
{
}

void MainWidget::slot_show_analyst()
{
}

void MainWidget::slot_toggle_params()
{
}

void MainWidget::slot_place_graph()
{
}

void MainWidget::slot_place_graph_circle()
{
}

void MainWidget::slot_place_graphbak()
{
}

void MainWidget::slot_place_graphbak_circle()
{
}

void MainWidget::slot_set_mds3d(bool on)
{
}

void MainWidget::slot_set_edge_width(int width)
{
}

void MainWidget::slot_backup_graph()
{
}

void MainWidget::slot_restore_graph()
{
}

void MainWidget::slot_exchange_graph()
{
}

void MainWidget::slot_refresh()
{
}

void MainWidget::slot_edge_edit_mode()
{
}

void MainWidget::slot_save_graph_analyst()
{
}

void MainWidget::slot_addv()
{
}

void MainWidget::slot_adde()
{
}

void MainWidget::slot_remv()
{
}

void MainWidget::slot_reme()
{
}

void MainWidget::slot_start_vns()
{
}

void MainWidget::slot_halt_optimization()
{
}

void MainWidget::slot_optimization_starts()
{
}

void MainWidget::slot_optimization_complete()
{
}

void MainWidget::slot_opt_stats(int i, int value)
{
}

void MainWidget::slot_jobs_remaining(int n)
{
}

void MainWidget::slot_set_sb_p1_min(int v)
{
}

void MainWidget::slot_set_sb_p1_max(int v)
{
}

void MainWidget::slot_set_nb_threads(int v)
{
}

void MainWidget::slot_clear_analyst()
{
}

void MainWidget::slot_refresh_analyst()
{
}

void MainWidget::slot_write_documentation()
{
}

void MainWidget::slot_set_problem_title(QString title)
{
}

void MainWidget::slot_set_problem_description(QString description)
{
}

void MainWidget::slot_problem_description_changed()
{
}

void MainWidget::slot_clear_plot()
{
}

void MainWidget::slot_clear_vplot()
{
}

void MainWidget::slot_update_plot()
{
}

void MainWidget::slot_update_vplot()
{
}

void MainWidget::slot_graph_context_menu(QPoint pos)
{
}

void MainWidget::slot_problem_context_menu(QPoint pos)
{
}

void MainWidget::slot_problem_context_menu(QAction *entry)
{
}

void MainWidget::createActions()
{
}

void MainWidget::createMenus()
{
}

void MainWidget::createToolBars()
{
}

void MainWidget::buildAnalystWindow()
{
}

void MainWidget::makeConnections()
{
}

// ---- Restore, autosave and quit ----

#include "analysis/analystwidget.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/dialogseam.h"
#include "shell/updateprompt.h"
#include "shell/versionchecker.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {
// Every read passes an empty default: an absent key reads as 0, "" or false.
QString readText(QSettings &store, const char *key)
{
    return store.value(QLatin1String(key), QString()).toString();
}
} // namespace

bool MainWidget::isRunning() const
{
    return optManager && optManager->isRunning();
}

bool MainWidget::quit()
{
    emit signal_halt();
    // A blocking wait: the manager and its optimizers end on their stop flags.
    if (optManager)
        optManager->join();
    autosave();
    settings.setValue(QStringLiteral("reload"), reload);
    return true;
}

void MainWidget::slot_init_qvn()
{
    QVN_ASSERT_GUI_THREAD();
    wd = readText(settings, "wd");
    passWorkingDirectory();

    const QString storedProblem = readText(settings, "problem");
    settings.setValue(QStringLiteral("problem"), QString());
    bool graphRestored = false;
    if (!storedProblem.isEmpty()) {
        reload = settings.value(QStringLiteral("reload"), false).toBool();
        emit signal_reload(reload);
        if (reload) {
            settings.setValue(QStringLiteral("reload"), false);
            if (problem_->autoload()) {
                const QString storedGraph = readText(settings, "graph");
                settings.setValue(QStringLiteral("graph"), QString());
                if (!storedGraph.isEmpty()) {
                    graphRestored = graph_->autoload();
                    graph_->changeBest();
                    graph_->best_backup();
                } else {
                    DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load graph "));
                }
            } else {
                DialogSeam::warning(this, QStringLiteral("Error"), QStringLiteral("Unable to load problem "));
            }
            settings.setValue(QStringLiteral("reload"), true);
        }
    }
    // A graph not read from the autosave file has all its vertices on one
    // point: lay it out so that a newcomer sees a graph.
    if (!graphRestored)
        slot_place_graph();
    graph_->update_display();

    autosaveTimer = startTimer(60000, Qt::CoarseTimer);

    // Made without a parent, then adopted after the checker: children die in
    // order, so the checker drops its request while the manager still lives.
    network = new QNetworkAccessManager;
    versionChecker = new VersionChecker(network);
    versionChecker->setParent(this);
    network->setParent(this);
    updatePrompt = new UpdatePrompt(network, this);
    updatePrompt->setParent(this);
    connect(versionChecker, &VersionChecker::signal_new_version_available, this,
            &MainWidget::slot_new_version_available);
    QTimer::singleShot(0, versionChecker, &VersionChecker::slot_start);
}

void MainWidget::slot_set_reload(bool on)
{
    reload = on;
    settings.setValue(QStringLiteral("reload"), on);
}

void MainWidget::slot_set_ask_update(bool ignore)
{
    settings.setValue(QStringLiteral("noAskUpdate"), ignore);
    noAskUpdate = ignore;
    if (updatePrompt)
        updatePrompt->slot_set_ask_update(ignore);
}

void MainWidget::slot_set_qvn_wd()
{
    QVN_ASSERT_GUI_THREAD();
    // The directory the user selected, not the one the dialog was browsing.
    const QString chosen = DialogSeam::getExistingDirectory(
        this, QStringLiteral("Choose qvn default working directory"), QDir::currentPath());
    if (chosen.isEmpty())
        return;
    settings.setValue(QStringLiteral("wd"), chosen);
    wd = chosen;
    passWorkingDirectory();
}

void MainWidget::slot_new_version_available(QString fileName)
{
    QVN_ASSERT_GUI_THREAD();
    if (noAskUpdate || !updatePrompt)
        return;
    updatePrompt->slot_new_version_available(fileName);
}

void MainWidget::timerEvent(QTimerEvent *)
{
    // The autosave timer is the workspace's only timer.
    autosave();
}

void MainWidget::passWorkingDirectory()
{
    problem_->setWD(wd);
    graph_->setWD(wd);
    analystWidget->setWD(wd);
    vanalystWidget->setWD(wd);
}

// The keys mark that something was saved; the files hold it. A failed write
// is reported on the console by the board and leaves wd and "wd" as they are.
void MainWidget::autosave()
{
    settings.setValue(QStringLiteral("problem"), problem_->saveString());
    settings.setValue(QStringLiteral("graph"), graph_->graphData());
    problem_->autosave();
    graph_->autosave();
}
