// The workspace's answers to the commands of the main window, its pages, the boards and the job
// manager.
#include "shell/mainwidget.h"

#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/filterwidget.h"
#include "analysis/plotwidget.h"
#include "analysis/report.h"
#include "common/dialogseam.h"
#include "common/memoryreserve.h"
#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/layoutrun.h"
#include "problem/problem.h"
#include "shell/loadmonitor.h"
#include "shell/workspacekit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBox>

namespace {
// Empties the plot, then draws one point per table row unless a box shows "NONE".
void drawPlot(PlotWidget *plot, Analyst *table, const QComboBox *x, const QComboBox *y, const QDoubleSpinBox *size,
              const QDoubleSpinBox *xScale, const QDoubleSpinBox *yScale, const QSlider *h, const QSlider *v)
{
    const int ix = x->currentIndex();
    const int iy = y->currentIndex();
    if (ix <= 0 || iy <= 0) {
        plot->clear();
        return;
    }
    plot->fill(table, ix - 1, iy - 1, xScale->value() * (h->value() / 100.0), yScale->value() * (v->value() / 100.0),
               size->value());
}
} // namespace

void MainWidget::slot_show_graph()
{
    showPanes(100, 0, 0, 100, 1);
}

void MainWidget::slot_show_problem()
{
    showPanes(0, 100, 100, 0, 2);
}

void MainWidget::slot_show_analyst()
{
    showPanes(0, 100, 0, 100, 3);
}

void MainWidget::showPanes(int left, int right, int top, int bottom, int page)
{
    if (!splitter || !splitter2)
        return;
    splitter->setSizes({left, right});
    splitter2->setSizes({top, bottom});
    toolBox_->setCurrentIndex(page);
}

void MainWidget::slot_toggle_params()
{
    const bool shown = toolBox_->isVisible();
    toolBox_->setVisible(!shown);
    toolBoxToggle->setIcon(QIcon(shown ? QStringLiteral(":/src/images/right_arrow.png")
                                       : QStringLiteral(":/src/images/cross.png")));
}

// Lays a board's graph out on a circle, scaled to the zoom and redrawn at
// once, or by multidimensional scaling in slices, whose end does the same
// (see connectBoards); a layout still running on the board is dropped.
void MainWidget::placeVertices(Graph *g, bool circle)
{
    LayoutRun *run = g == graph_ ? placer : bakPlacer;
    run->cancel();
    if (!circle) {
        run->start(100.0, mdsDimension);
        return;
    }
    g->place_circle(100.0);
    g->slot_scale_graph((g == graph_ ? zoomSlider : bakZoomSlider)->value(), false);
    g->update_display();
}

namespace {
void copyAndShow(Graph *target, Graph *source)
{
    target->copy(source);
    target->best_backup();
    target->update_display();
}
} // namespace

void MainWidget::slot_place_graph()
{
    if (graph_->getNbNodes() <= 2)
        return;
    placeVertices(graph_, graph_->getNbEdges() < 2);
}

void MainWidget::slot_place_graph_circle()
{
    if (graph_->getNbNodes() <= 2)
        return;
    placeVertices(graph_, true);
}

void MainWidget::slot_place_graphbak()
{
    placeVertices(graphBak, false);
}

void MainWidget::slot_place_graphbak_circle()
{
    placeVertices(graphBak, true);
}

void MainWidget::slot_set_mds3d(bool on)
{
    mdsDimension = on ? 3 : 2;
}

void MainWidget::slot_set_edge_width(int width)
{
    Edge::setEdgeWidth(width);
}

// The copy keeps the backup board's old positions, and a larger graph's new
// vertices have none there: the backup board is laid out afresh at its size.
void MainWidget::slot_backup_graph()
{
    copyAndShow(graphBak, graph_);
    slot_place_graphbak_circle();
}

void MainWidget::slot_restore_graph()
{
    copyAndShow(graph_, graphBak);
}

void MainWidget::slot_exchange_graph()
{
    Graph *held = graph_->clone();
    copyAndShow(graph_, graphBak);
    copyAndShow(graphBak, held);
    delete held;
    slot_place_graphbak_circle();
}

void MainWidget::slot_refresh()
{
    graph_->best_backup();
    problem_->best_backup();
    problem_->update_display();
    graph_->update_display();
}

void MainWidget::slot_edge_edit_mode()
{
    edgeEdit = !edgeEdit;
    edgeEditAct->setIcon(QIcon(edgeEdit ? QStringLiteral(":/src/images/edgeEditOn.png")
                                        : QStringLiteral(":/src/images/edgeEditOff.png")));
    graphView->setEdgeEditMode(edgeEdit);
}

void MainWidget::slot_save_graph_analyst()
{
    analystWidget->addGraph(graph_->graphData());
    vanalystWidget->addGraph(graph_->graphData());
}

void MainWidget::slot_start_vns()
{
    if (problem_->needOptimization())
        emit signal_start_vns();
    else
        DialogSeam::warning(this, QStringLiteral("Optimization"), QStringLiteral("No problem to optimize."));
}

void MainWidget::slot_halt_optimization()
{
    emit signal_halt();
}

void MainWidget::slot_optimization_starts()
{
    toolBox_->setCurrentIndex(7);
    emit signal_opt_running(true);
}

void MainWidget::slot_optimization_complete()
{
    emit signal_opt_running(false);
}

void MainWidget::slot_opt_stats(int i, int value)
{
    if (i < 0 || i >= monitors.size())
        return;
    monitors.at(i)->slot_addValue(value);
    monitors.at(i)->update();
}

void MainWidget::slot_jobs_remaining(int n)
{
    jobsRemaining->setText(jobsText(n));
    jobsRemaining->setVisible(n >= 1);
}

void MainWidget::slot_jobs_not_run(const QString &text)
{
    DialogSeam::warning(this, QStringLiteral("Optimization"), text);
}

void MainWidget::slot_jobs_failed(const QString &text)
{
    DialogSeam::warning(this, QStringLiteral("Optimization"), text);
    // Told: the room given back when memory ran out is set aside again.
    MemoryReserve::renew();
}

void MainWidget::slot_set_sb_p1_min(int v)
{
    sbP1Max->setMinimum(v);
}

void MainWidget::slot_set_sb_p1_max(int v)
{
    sbP1Min->setMaximum(v);
}

void MainWidget::slot_set_nb_threads(int v)
{
    sbThreadsPerJob->setMaximum(v);
}

void MainWidget::slot_clear_analyst()
{
    emit signal_clear_analyst();
}

void MainWidget::slot_refresh_analyst()
{
    emit signal_refresh_analyst();
}

// The stacks may hold different lists (a solution goes to the graph stack
// only), so the other stack removes the same graph string, where it has it.
void MainWidget::slot_delete_graph()
{
    AnalystWidget *from = chosenFront && chosenFront->currentGraph() >= 0 ? chosenFront : nullptr;
    for (AnalystWidget *front : {analystWidget, vanalystWidget})
        if (!from && front->currentGraph() >= 0)
            from = front;
    if (!from)
        return;
    const int number = from->currentGraph();
    const QString chosen = from->storedGraph(number);
    const QString table = from == analystWidget ? tr("Graph-values") : tr("Vertex-values");
    if (DialogSeam::question(this, tr("Question"),
                             tr("Do you want to delete graph %1, chosen in the %2 table, from both tables?")
                                 .arg(number + 1)
                                 .arg(table),
                             QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (AnalystWidget *front : {analystWidget, vanalystWidget})
        front->deleteStored(front == from ? number : front->find(chosen, number));
}

void MainWidget::slot_write_documentation()
{
    report->setVisible(!report->isVisible());
}

void MainWidget::slot_set_problem_title(QString title)
{
    notesTitle->setText(title);
}

void MainWidget::slot_set_problem_description(QString description)
{
    notesComments->setPlainText(description);
}

void MainWidget::slot_problem_description_changed()
{
    problem_->slot_set_description(notesComments->toPlainText());
}

void MainWidget::slot_clear_plot()
{
    const QStringList names = analyst->getHeader();
    filter->setVariables(names);
    WorkspaceKit::fillColumns(xColumn, names);
    WorkspaceKit::fillColumns(yColumn, names);
    plot->clear();
}

// The vertex table's own names: those of the board problem belong to its
// rows only once they are rebuilt.
void MainWidget::slot_clear_vplot()
{
    const QStringList names = vanalyst->getHeader();
    vfilter->setVariables(names);
    WorkspaceKit::fillColumns(vxColumn, names);
    WorkspaceKit::fillColumns(vyColumn, names);
    vplot->clear();
}

void MainWidget::slot_update_plot()
{
    drawPlot(plot, analyst, xColumn, yColumn, pointSize, xScale, yScale, hStretch, vStretch);
}

void MainWidget::slot_update_vplot()
{
    drawPlot(vplot, vanalyst, vxColumn, vyColumn, vpointSize, vxScale, vyScale, vhStretch, vvStretch);
}
