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

bool MainWidget::isRunning() const
{
    return false;
}

bool MainWidget::quit()
{
    return true;
}

void MainWidget::slot_init_qvn()
{
}

void MainWidget::slot_set_reload(bool on)
{
}

void MainWidget::slot_set_ask_update(bool ignore)
{
}

void MainWidget::slot_set_qvn_wd()
{
}

void MainWidget::slot_new_version_available(QString fileName)
{
}

void MainWidget::timerEvent(QTimerEvent *event)
{
}

void MainWidget::passWorkingDirectory()
{
}

void MainWidget::autosave()
{
}
