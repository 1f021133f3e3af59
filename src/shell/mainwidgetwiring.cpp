// The workspace's wiring: every link between the boards, the pages, the job manager, the explorer
// and the workspace itself.
#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturewidget.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/plotwidget.h"
#include "analysis/report.h"
#include "common/progressbar.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/layoutrun.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "problem/whiteboard.h"
#include "shell/preferencewindow.h"
#include "shell/typingpause.h"
#include "shell/workspacekit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPair>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

// Joins the workspace's parts by Qt signal links, so that a command or a result from one of them
// reaches the others without direct calls. Requests to optimize pass through slot_start_vns, which
// goes on to the job manager only when the problem needs optimization, and the manager's start and
// completion return as signal_opt_running to lock and free the controls. Results and edits flow on
// to the tables, plots, labels and console. The links take the member pointers as they stand, so
// the parts must exist before this runs. It must run once: a second pass would double each link,
// and a toggle such as slot_edge_edit_mode would undo itself.
void MainWidget::makeConnections()
{
    connectOwnSignals();
    connectControls();
    connectBoards();
    connectJobManager();
    connectExplorer();
    connect(preferenceWindow, &PreferenceWindow::signal_change_wd, this, &MainWidget::slot_set_qvn_wd);
    connect(preferenceWindow, &PreferenceWindow::signal_set_ask_update, this, &MainWidget::slot_set_ask_update);
    connect(preferenceWindow, &PreferenceWindow::signal_set_reload, this, &MainWidget::slot_set_reload);
}

// These links let the workspace's other methods emit one signal instead of naming each receiver.
// Where a signal has several receivers in the same thread, Qt calls them in the order they are
// connected here.
void MainWidget::connectOwnSignals()
{
    // The list holds QObject pointers because actions and widgets have no closer common base.
    // Disabling a widget also disables its children, so locking the tabs locks the pages inside
    // them.
    QList<QObject *> locked = {newProblemAct, openProblemAct, saveProblemAct, printProblemAct, refreshProblemAct,
                               problemView, graphView, tabs, openGraphAct, saveGraphAct, printGraphAct};
    // The list is read once, here: a widget put into lockedWhileRunning after this point would not
    // be locked during a run.
    for (QWidget *w : qAsConst(lockedWhileRunning))
        locked.append(w);
    for (QObject *o : qAsConst(locked)) {
        // Both branches pass the signal's bool straight to setDisabled, so true locks and false
        // frees. The free at the end of a run is unconditional: an item that was disabled for
        // another reason before the run comes back enabled. The static_cast holds only while
        // everything in the list that is not a QAction is a QWidget.
        if (auto *action = qobject_cast<QAction *>(o))
            connect(this, &MainWidget::signal_opt_running, action, &QAction::setDisabled);
        else
            connect(this, &MainWidget::signal_opt_running, static_cast<QWidget *>(o), &QWidget::setDisabled);
    }
    connect(this, &MainWidget::signal_adde, graph_, &Graph::slot_adde);
    connect(this, &MainWidget::signal_addv, graph_, &Graph::slot_addv);
    connect(this, &MainWidget::signal_reme, graph_, &Graph::slot_reme);
    connect(this, &MainWidget::signal_remv, graph_, &Graph::slot_remv);
    connect(this, &MainWidget::signal_reload, preferenceWindow, &PreferenceWindow::slot_reload);
    connect(this, &MainWidget::signal_halt, optManager, &OPTManager::slot_stopVNS);
    connect(this, &MainWidget::signal_start_vns, optManager, &OPTManager::slot_startVNS);
    // The workspace's own clear reaches further than the manager's signal_clear_database, which
    // goes to the two table fronts and the two conjecture displays but not to the data loader or
    // to slot_clear_waiting.
    connect(this, &MainWidget::signal_clear_analyst, analystWidget, &AnalystWidget::slot_clear_only);
    connect(this, &MainWidget::signal_clear_analyst, vanalystWidget, &AnalystWidget::slot_clear_only);
    connect(this, &MainWidget::signal_clear_analyst, conjecturesDisplay, &ConjecturesDisplay::clear);
    connect(this, &MainWidget::signal_clear_analyst, vconjecturesDisplay, &ConjecturesDisplay::clear);
    connect(this, &MainWidget::signal_clear_analyst, dataLoader, &DataLoader::clear);
    connect(this, &MainWidget::signal_clear_analyst, optManager, &OPTManager::slot_clear_waiting);
    connect(this, &MainWidget::signal_refresh_analyst, analystWidget, &AnalystWidget::slot_update_table);
    connect(this, &MainWidget::signal_refresh_analyst, vanalystWidget, &AnalystWidget::slot_update_table);
}

void MainWidget::connectControls()
{
    connect(toolBoxToggle, &QPushButton::clicked, this, &MainWidget::slot_toggle_params);
    // Entry 0 of a column box means no column, and the entries after it are shifted by one: entry
    // 3 draws table column 2, while entry 0 in either box empties the plot.
    for (QComboBox *box : {vxColumn, vyColumn})
        connect(box, WorkspaceKit::indexChanged, this, &MainWidget::slot_update_vplot);
    for (QComboBox *box : {xColumn, yColumn})
        connect(box, WorkspaceKit::indexChanged, this, &MainWidget::slot_update_plot);
    // Each box limits the other, so the minimum cannot pass the maximum. With the minimum set to
    // 3, the other box cannot go below 3; with the maximum set to 7, the first cannot go above 7.
    // Moving a limit changes no value that is still in range, so the two links do not chase each
    // other.
    connect(sbP1Max, WorkspaceKit::spinChanged, this, &MainWidget::slot_set_sb_p1_max);
    connect(sbP1Min, WorkspaceKit::spinChanged, this, &MainWidget::slot_set_sb_p1_min);
    // A plot is redrawn for a number once it is typed, not for each digit.
    for (QDoubleSpinBox *box : {pointSize, xScale, yScale})
        connect(new TypingPause(box), &TypingPause::settled, this, &MainWidget::slot_update_plot);
    for (QDoubleSpinBox *box : {vpointSize, vxScale, vyScale})
        connect(new TypingPause(box), &TypingPause::settled, this, &MainWidget::slot_update_vplot);
    // The release comes once, at the end of a drag, where valueChanged would redraw the plot at
    // each step on the way. The slider counts as a percentage of the scale box: a scale of 2 with
    // the slider at 150 draws at 3.
    for (QSlider *slider : {hStretch, vStretch})
        connect(slider, &QSlider::sliderReleased, this, &MainWidget::slot_update_plot);
    for (QSlider *slider : {vhStretch, vvStretch})
        connect(slider, &QSlider::sliderReleased, this, &MainWidget::slot_update_vplot);
    // The text also travels the other way: the problem's description signal fills this box, which
    // fires textChanged and calls slot_set_description again. QTextEdit reports even an unchanged
    // text, so that slot must not emit signal_problem_description, or the two would call each
    // other without end. The title is less delicate, since QLineEdit stays silent when its text
    // does not change.
    connect(notesComments, &QTextEdit::textChanged, this, &MainWidget::slot_problem_description_changed);
    connect(notesTitle, &QLineEdit::textChanged, problem_, &Problem::slot_set_title);
    // Coming to a plot page redraws it; leaving it costs nothing.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int page) {
        // The page is -1 once no tab is left, and widget() then returns null, hence the test
        // before the call. isAncestorOf finds the plot however deep it lies in the page, so moving
        // or reordering tabs needs no change here.
        if (tabs->widget(page) && tabs->widget(page)->isAncestorOf(plot))
            slot_update_plot();
    });
    connect(vtabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (vtabs->widget(page) && vtabs->widget(page)->isAncestorOf(vplot))
            slot_update_vplot();
    });

    // A row is chosen by moving to it, or by clicking it again.
    for (AnalystWidget *front : {analystWidget, vanalystWidget}) {
        // Remembers which table the user last chose from, for slot_delete_graph. Row -1, sent when
        // a table loses its current cell, is ignored, so the earlier choice stays; the delete
        // checks that this front still has a current graph before relying on it. The front is
        // captured by value because the loop variable is gone when the signal comes.
        auto choose = [this, front](int row) {
            if (row >= 0)
                chosenFront = front;
        };
        connect(front->getAnalyst()->pageTable(), &QTableWidget::currentCellChanged, this, choose);
        // Going back to a table and pressing the row that is still current there changes no cell,
        // so only this signal moves the choice back to that table.
        connect(front->getAnalyst()->pageTable(), &QTableWidget::cellPressed, this, choose);
    }

    connect(refreshProblemAct, &QAction::triggered, this, &MainWidget::slot_refresh);
    // Placement goes through the workspace because it picks the method: a graph of two vertices or
    // fewer is left alone, one with fewer than two edges goes on a circle, and others get the
    // scaling layout. Five vertices with one edge go on the circle; with four edges they start a
    // layout run.
    connect(placeAct, &QAction::triggered, this, &MainWidget::slot_place_graph);
    connect(placeCircleAct, &QAction::triggered, this, &MainWidget::slot_place_graph_circle);
    connect(addvAct, &QAction::triggered, this, &MainWidget::slot_addv);
    connect(addeAct, &QAction::triggered, this, &MainWidget::slot_adde);
    connect(remvAct, &QAction::triggered, this, &MainWidget::slot_remv);
    connect(remeAct, &QAction::triggered, this, &MainWidget::slot_reme);
    connect(edgeEditAct, &QAction::triggered, this, &MainWidget::slot_edge_edit_mode);
    // The slot has two overloads, and the cast picks the one that takes the chosen action;
    // connectBoards picks the one that takes the position to open the menu at.
    connect(problemContextMenu, &QMenu::triggered, this,
            static_cast<void (MainWidget::*)(QAction *)>(&MainWidget::slot_problem_context_menu));

    connect(printProblemAct, &QAction::triggered, problemView, &WhiteBoard::slot_print);
    // One loop can serve these actions because the slots share one signature without arguments; Qt
    // drops the checked flag that triggered carries. A slot that takes an argument needs its own
    // connect.
    const QList<QPair<QAction *, void (Problem::*)()> > problemActions = {
        {deleteItemsAct, &Problem::slot_delete_items}, {newProblemAct, &Problem::slot_new},
        {openProblemAct, &Problem::slot_open},         {saveProblemAct, &Problem::slot_save},
        {alignXAct, &Problem::slot_alignX},            {alignYAct, &Problem::slot_alignY},
        {spaceXAct, &Problem::slot_spaceX},            {spaceYAct, &Problem::slot_spaceY},
        {link1Act, &Problem::slot_link1},              {link2Act, &Problem::slot_link2},
        {link3Act, &Problem::slot_link3},              {link4Act, &Problem::slot_link4},
        {unselectProblemAct, &Problem::slot_unselect_all}};
    for (const auto &a : problemActions)
        connect(a.first, &QAction::triggered, problem_, a.second);

    // valueChanged also fires when code sets the slider, so the graph follows the zoom however it
    // was changed.
    connect(zoomSlider, &QSlider::valueChanged, graph_, &Graph::slot_rescale_graph);
    connect(printGraphAct, &QAction::triggered, graphView, &GraphBoard::slot_print);
    const QList<QPair<QAction *, void (Graph::*)()> > graphActions = {
        {refreshGraphAct, &Graph::slot_update},   {openGraphAct, &Graph::slot_open},
        {saveGraphAct, &Graph::slot_save},        {undoAct, &Graph::slot_undo},
        {redoAct, &Graph::slot_redo},             {duplicateLinkAct, &Graph::slot_duplicate_link},
        {duplicateAct, &Graph::slot_duplicate},   {selectAllAct, &Graph::slot_select_all},
        {toggleSelectionAct, &Graph::slot_invert_selection}, {unselectGraphAct, &Graph::slot_unselect_all}};
    for (const auto &a : graphActions)
        connect(a.first, &QAction::triggered, graph_, a.second);
}

// Connects what the two boards and the layout runs report. Requests that need a check or a choice
// first, such as starting a search or placing a graph, go to the workspace's slots and not
// straight to the part that does the work.
void MainWidget::connectBoards()
{
    connect(graphView, &GraphBoard::customContextMenuRequested, this, &MainWidget::slot_graph_context_menu);
    // An edit by hand runs the whole refresh: both backups are taken before either board is
    // redrawn.
    connect(graph_, &Graph::signal_interactive_graph_changed, this, &MainWidget::slot_refresh);
    connect(graph_, &Graph::signal_best_graph_changed, problem_, &Problem::slot_best_backup);
    connect(graph_, &Graph::signal_console, console_, WorkspaceKit::consoleLine);
    connect(graph_, &Graph::signal_load_next, analystWidget, &AnalystWidget::slot_next_graph);
    connect(graph_, &Graph::signal_start_vns, this, &MainWidget::slot_start_vns);
    connect(graph_, &Graph::signal_place_graph, this, &MainWidget::slot_place_graph);
    // A layout that ends placed is scaled to its board's zoom and shown.
    const auto show = [](Graph *g, const QSlider *zoom) {
        // Scaling comes before the redraw, so that the board is shown at its zoom; placeVertices
        // takes the same two steps for a circle.
        g->slot_scale_graph(zoom->value(), false);
        g->update_display();
    };
    // A run that ends without placing leaves the board undrawn here. Each run is paired with its
    // own graph and zoom slider, since the two boards can stand at different zooms.
    connect(placer, &LayoutRun::signal_ended, this, [this, show](bool placed) {
        if (placed)
            show(graph_, zoomSlider);
    });
    connect(bakPlacer, &LayoutRun::signal_ended, this, [this, show](bool placed) {
        if (placed)
            show(graphBak, bakZoomSlider);
    });

    connect(problemView, &WhiteBoard::customContextMenuRequested, this,
            static_cast<void (MainWidget::*)(QPoint)>(&MainWidget::slot_problem_context_menu));
    connect(problem_, &Problem::signal_problem_description, this, &MainWidget::slot_set_problem_description);
    connect(problem_, &Problem::signal_problem_title, this, &MainWidget::slot_set_problem_title);
    connect(problem_, &Problem::signal_console, console_, WorkspaceKit::consoleLine);
    // The key R checks for an objective like Run: an empty board never empties the database.
    connect(problem_, &Problem::signal_start_vns, this, &MainWidget::slot_start_vns);
    // Solutions go to the graph stack alone, so the two stacks can differ and the same row number
    // may mean different graphs. That is why slot_delete_graph looks up the other stack's copy by
    // its string.
    connect(problem_, &Problem::signal_solution, analystWidget, &AnalystWidget::addGraph);
}

// The first half carries the manager's reports to the pages, the second half the settings to the
// manager. A setting is sent only when it changes, so nothing here passes on the values the
// controls hold at the start.
void MainWidget::connectJobManager()
{
    OPTManager *m = optManager;
    connect(m, &OPTManager::signal_clear_database, analystWidget, &AnalystWidget::slot_clear_only);
    connect(m, &OPTManager::signal_clear_database, vanalystWidget, &AnalystWidget::slot_clear_only);
    connect(m, &OPTManager::signal_clear_database, conjecturesDisplay, &ConjecturesDisplay::clear);
    connect(m, &OPTManager::signal_clear_database, vconjecturesDisplay, &ConjecturesDisplay::clear);
    connect(m, &OPTManager::signal_opt_stats, this, &MainWidget::slot_opt_stats);
    connect(m, &OPTManager::signal_jobs_remaining, this, &MainWidget::slot_jobs_remaining);
    connect(m, &OPTManager::signal_jobs_not_run, this, &MainWidget::slot_jobs_not_run);
    // Not interchangeable with the link above: both warn, but this slot also renews the memory
    // reserve after the warning.
    connect(m, &OPTManager::signal_jobs_failed, this, &MainWidget::slot_jobs_failed);
    connect(m, &OPTManager::signal_graphs_ready, analystWidget, &AnalystWidget::slot_data_loaded);
    connect(m, &OPTManager::signal_graphs_ready, vanalystWidget, &AnalystWidget::slot_data_loaded);
    connect(m, &OPTManager::signal_enable_add_graphs, pbAddGraphs, &QPushButton::setEnabled);
    // Each start must be followed by a completion, or the controls locked by signal_opt_running
    // stay disabled.
    connect(m, &OPTManager::signal_optimization_complete, this, &MainWidget::slot_optimization_complete);
    connect(m, &OPTManager::signal_optimization_starts, this, &MainWidget::slot_optimization_starts);
    // signal_console has two overloads, told apart by the casts: the one with a further int goes
    // to consoleThreadLine, the other to consoleLine.
    connect(m, static_cast<void (OPTManager::*)(QString, bool, int, QColor, int)>(&OPTManager::signal_console),
            console_, WorkspaceKit::consoleThreadLine);
    connect(m, static_cast<void (OPTManager::*)(QString, bool, int, QColor)>(&OPTManager::signal_console), console_,
            WorkspaceKit::consoleLine);
    connect(m, &OPTManager::signal_nb_graphs, nbGraphsLabel, &QLabel::setText);
    // Graphs a table could not add for want of a thread wait like a search's;
    // once a clear drops them, the page says what "Add graphs" would still bring.
    for (AnalystWidget *w : {analystWidget, vanalystWidget})
        connect(w, &AnalystWidget::signal_graphs_held, this, [this] {
            // The larger count is taken, not the sum, because a graph can wait in both stacks and
            // would be counted twice: 3 and 5 waiting show as 5. At 0 the button is disabled.
            const int waiting = qMax(analystWidget->waitingGraphs(), vanalystWidget->waitingGraphs());
            nbGraphsLabel->setText(QString::number(waiting) + QStringLiteral(" graphs waiting"));
            pbAddGraphs->setEnabled(waiting > 0);
        });

    // clicked reports the user's clicks but not a setChecked from code, so code that sets one of
    // these boxes must tell the manager itself.
    connect(cbAutoAdd, &QCheckBox::clicked, m, &OPTManager::slot_auto_add_graphs);
    connect(cbAmnesy, &QCheckBox::clicked, m, &OPTManager::slot_set_amnesy_mode);
    connect(cbFamilyOpt, &QCheckBox::clicked, m, &OPTManager::slot_optimize_family_in_ls);
    connect(cbStartRandom, &QCheckBox::clicked, m, &OPTManager::slot_set_start_random);
    connect(cbResetStats, &QCheckBox::clicked, m, &OPTManager::slot_reset_stats);
    connect(cbExhaustive, &QCheckBox::clicked, m, &OPTManager::slot_exhaustive);
    connect(cbEarlyExit, &QCheckBox::clicked, m, &OPTManager::slot_early_exit);
    // The manager hears the new total first; then the per-job box is capped by it. Lowering the
    // total from 8 to 4 with 6 threads per job cuts that box to 4, and its own link below passes
    // the 4 on to the manager.
    connect(sbThreads, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_nb_threads);
    connect(sbThreads, WorkspaceKit::spinChanged, this, &MainWidget::slot_set_nb_threads);
    connect(sbThreadsPerJob, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_nb_threads_per_job);
    connect(sbMaxEvals, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_max_evals);
    connect(pbAddGraphs, &QPushButton::clicked, m, &OPTManager::slot_add_graphs_analyst);
    connect(sbAgressivity, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_agressivity);
    connect(sbMaxTime, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_max_time);
    connect(sbP1Min, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_p1min);
    connect(sbP1Max, WorkspaceKit::spinChanged, m, &OPTManager::slot_set_p1max);
}

void MainWidget::connectExplorer()
{
    connect(progressBar, &ProgressBar::signal_cancel, dataLoader, &DataLoader::slot_cancel);
    // Pairs each table with its own front and plot, so that a graph loaded from one table is
    // highlighted in that table and its plot and not in the other stack's.
    const QList<QPair<Analyst *, QPair<AnalystWidget *, PlotWidget *> > > stacks = {
        {analyst, {analystWidget, plot}}, {vanalyst, {vanalystWidget, vplot}}};
    for (const auto &s : stacks) {
        connect(s.first, &Analyst::signal_load_graph, s.second.first, &AnalystWidget::slot_load_graph);
        connect(s.first, &Analyst::signal_load_graph, s.second.second, &PlotWidget::slot_hilight);
        connect(s.first, &Analyst::signal_load_graph, s.first, &Analyst::slot_hilight);
    }
    // A rebuild of the graph table resets both plots, since their column names and points may no
    // longer match the rows. Each slot reads the names from its own table.
    connect(analystWidget, &AnalystWidget::signal_data_loaded, this, &MainWidget::slot_clear_plot);
    connect(analystWidget, &AnalystWidget::signal_data_loaded, this, &MainWidget::slot_clear_vplot);
    // The vertex table's own rebuilds bring new names too.
    connect(vanalystWidget, &AnalystWidget::signal_data_loaded, this, &MainWidget::slot_clear_vplot);
    connect(vanalystWidget, &AnalystWidget::signal_place_graph, this, &MainWidget::slot_place_graph);
    connect(analystWidget, &AnalystWidget::signal_place_graph, this, &MainWidget::slot_place_graph);
    connect(conjectureWidget, &ConjectureWidget::signal_console, console_, WorkspaceKit::consoleLine);
    connect(vconjectureWidget, &ConjectureWidget::signal_console, console_, WorkspaceKit::consoleLine);
    connect(analystWidget, &AnalystWidget::signal_console, console_, WorkspaceKit::consoleLine);
    connect(vanalystWidget, &AnalystWidget::signal_console, console_, WorkspaceKit::consoleLine);
    connect(report, &Report::signal_console, console_, WorkspaceKit::consoleLine);
    // A clear from either filter empties both tables, while an update, linked below, rebuilds only
    // the table that the filter belongs to.
    for (FilterWidget *f : {filter, vfilter}) {
        connect(f, &FilterWidget::signal_clear, analystWidget, &AnalystWidget::slot_clear_only);
        connect(f, &FilterWidget::signal_clear, vanalystWidget, &AnalystWidget::slot_clear_only);
    }
    connect(filter, &FilterWidget::signal_update, analystWidget, &AnalystWidget::slot_update_table);
    connect(vfilter, &FilterWidget::signal_update, vanalystWidget, &AnalystWidget::slot_update_table);
}
