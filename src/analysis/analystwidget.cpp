#include "analysis/analystwidget.h"

#include "analysis/analyst.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/memorybudget.h"
#include "common/dialogseam.h"
#include "graph/graph.h"
#include "items/calculus.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QGridLayout>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <new>

AnalystWidget::AnalystWidget(Problem *p, Graph *g, Analyst *a, DataLoader *l, FilterWidget *f, ConjectureSettings *c,
                             bool vertex)
    : QWidget(nullptr), problem(p), graph(g), analyst(a), settings(c), loader(l), filter(f),
      next(new QPushButton(QIcon(QStringLiteral(":/src/images/redo.png")), tr("Next"), this)),
      prev(new QPushButton(QIcon(QStringLiteral(":/src/images/undo.png")), tr("Prev"), this)), bar(new QProgressBar(this)),
      vertexMode(vertex)
{
    bar->setMaximum(100);
    bar->setValue(0);
    next->setEnabled(false);
    prev->setEnabled(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(analyst, 0, 0, 20, 10);
    grid->addWidget(prev, 20, 0);
    grid->addWidget(bar, 20, 1, 1, 8);
    grid->addWidget(next, 20, 9);
    connect(analyst, &Analyst::signal_next_data_available, next, &QWidget::setEnabled);
    connect(analyst, &Analyst::signal_prev_data_available, prev, &QWidget::setEnabled);
    connect(next, &QPushButton::clicked, analyst, &Analyst::slot_build_next_table);
    connect(prev, &QPushButton::clicked, analyst, &Analyst::slot_build_prev_table);
    // An empty range would turn the bar into a busy animation: an empty table shows an empty bar.
    connect(analyst, &Analyst::signal_total_data, bar, [this](int rows) { bar->setMaximum(qMax(1, rows)); });
    connect(analyst, &Analyst::signal_cur_pos, bar, &QProgressBar::setValue);
    if (loader) {
        if (vertexMode) {
            connect(loader, &DataLoader::signal_console, this, &AnalystWidget::slot_console);
            connect(loader, &DataLoader::signal_load_failed, this, &AnalystWidget::slot_load_failed);
        }
        connect(loader, &DataLoader::signal_load_complete, this, &AnalystWidget::slot_list_loaded);
        connect(loader, &DataLoader::signal_batch_dropped, this, &AnalystWidget::slot_batch_dropped);
    }
}

AnalystWidget::~AnalystWidget()
{
    delete analyst;
}

void AnalystWidget::slot_update_table()
{
    rebuild();
}

void AnalystWidget::rebuild()
{
    const bool built = rebuildTable();
    emit signal_data_loaded();
    if (!built)
        DialogSeam::warning(this, tr("Warning"),
                            tr("Out of memory while rebuilding the table: it is left without rows. Its %1 graphs "
                               "are kept; Update builds it again.")
                                .arg(stored.size()));
}

// False when memory ran out: the table is then left without rows, so that
// what it had built is given back.
bool AnalystWidget::rebuildTable()
{
    try {
        fillTable();
        return true;
    } catch (const std::bad_alloc &) {
    }
    analyst->clear();
    rowList = QVector<int>();
    try {
        analyst->buildTable();
    } catch (const std::bad_alloc &) {
    }
    return false;
}

// Every stored graph is computed on a private copy of the board problem (its
// text read back) with a private graph; a string that does not read gets no row.
// Per-vertex columns take the order of that graph before the first row: the
// board graph's, or, from a load until the next delivery or clear, that of the
// last graph the load read, which loads left on the board when they ran on it.
void AnalystWidget::fillTable()
{
    std::unique_ptr<Problem> copy(problem ? problem->clone() : nullptr);
    if (copy && !sizedBy.isEmpty())
        copy->getGraph()->loadqvn(sizedBy, false);
    const QStringList names = copy ? copy->getReportNames(vertexMode) : QStringList();
    analyst->clear();
    analyst->setHeader(names);
    if (settings)
        settings->setVariables(names);
    if (filter)
        filter->setVariables(names);
    rowList.clear();
    Graph *own = copy ? copy->getGraph() : nullptr;
    for (int i = 0; own && i < stored.size(); ++i) {
        MemoryBudget::checkpoint();
        if (!DataLoader::readGraph(own, stored.at(i), false))
            continue;
        const QString g6 = own->g6currentGraphData();
        copy->compute(true);
        Eval e;
        copy->eval(&e);
        if (filterMode && e.violated())
            continue;
        addRows(copy.get(), i, g6);
    }
    analyst->buildTable();
    if (loader)
        loader->setGraphs(stored);
}

void AnalystWidget::addRows(Problem *copy, int number, const QString &g6)
{
    const int rows = vertexMode ? copy->getGraph()->getNbNodes() : 1;
    for (int j = 1; j <= rows; ++j) {
        const QVector<double> values = vertexMode ? copy->getReportValues(j) : copy->getReportValues();
        if (filter && !filter->isValid(values))
            continue;
        analyst->push_back(values, number, g6);
        rowList.append(number);
    }
}

void AnalystWidget::addGraph(QString g)
{
    stored.append(g);
    slot_update_table();
    emit signal_console(QString::number(stored.size()) + QStringLiteral(" graphs in analyst"), false, 3, Qt::black);
}

// The search's graphs that wait in the loader, not the list a stack has just
// handed back, so each stack takes every new graph once.
void AnalystWidget::slot_data_loaded()
{
    const int from = stored.size();
    if (deliver(false) && !vertexMode)
        tellRows(from);
}

// The graphs of the load that has just ended; kept apart from the search's
// waiting graphs, so neither takes the other's place.
void AnalystWidget::slot_list_loaded()
{
    deliver(true);
}

// Appends a delivery and rebuilds. Graphs that do not fit are given back by
// every stack that took them, and a box says so.
bool AnalystWidget::deliver(bool load)
{
    const int before = stored.size();
    const QString sizedBefore = sizedBy;
    bool built = false;
    try {
        sizedBy.clear();
        if (loader)
            stored += load ? loader->getBatch(&sizedBy) : loader->getWaiting();
        built = rebuildTable();
    } catch (const std::bad_alloc &) {
    }
    if (built) {
        sizedBeforeDelivery = sizedBefore;
        emit signal_data_loaded();
        return true;
    }
    const int dropped = stored.size() - before;
    stored.resize(before);
    sizedBy = sizedBefore;
    rebuildTable();
    if (loader) {
        if (load)
            loader->dropBatch();
        else
            loader->dropWaiting();
    }
    emit signal_data_loaded();
    DialogSeam::warning(this, tr("Warning"),
                        tr("Out of memory while adding %1 graphs to the Explorer. They were dropped; the tables "
                           "are as they were.")
                            .arg(dropped));
    return false;
}

// The strings of a delivery are shared, never copied, so this stack took the
// dropped graphs only if its stored graphs end with those very strings.
void AnalystWidget::slot_batch_dropped(QVector<QString> graphs)
{
    const int from = stored.size() - graphs.size();
    if (graphs.isEmpty() || from < 0 || stored.at(from).constData() != graphs.first().constData()
        || stored.last().constData() != graphs.last().constData())
        return;
    stored.resize(from);
    sizedBy = sizedBeforeDelivery;
    rebuildTable();
    emit signal_data_loaded();
}

void AnalystWidget::slot_load_failed(QString message)
{
    DialogSeam::warning(this, tr("Warning"), message);
}

// Says how many of the search's graphs got a row and, when some did not, why:
// their evaluation (with the filter on), the number of their values, or the
// row filters.
void AnalystWidget::tellRows(int from)
{
    const int found = stored.size() - from;
    QVector<bool> hasRow(found, false);
    for (int number : qAsConst(rowList))
        if (number >= from)
            hasRow[number - from] = true;
    const int shown = hasRow.count(true);
    const QString told = QString::number(found) + QStringLiteral(" graphs found, ")
                         + (shown > 0 ? QString::number(shown) : QStringLiteral("none")) + QStringLiteral(" in the table");
    if (found > 0 && shown == found)
        emit signal_console(told, false, 0, Qt::blue);
    std::unique_ptr<Problem> copy(problem && shown < found ? problem->clone() : nullptr);
    if (!copy)
        return;
    enum { ObjectiveError, ConstraintError, Violated, Columns, Filters, Reasons };
    static const char *const texts[Reasons] = {"the objective is in error on ", "a constraint is in error on ",
                                               "the constraints are violated by ", "the columns do not fit ",
                                               "the row filters reject "};
    int counts[Reasons] = {};
    const int columns = analyst->getHeader().size();
    Eval e;
    for (int k = 0; k < found; ++k) {
        if (hasRow.at(k) || !DataLoader::readGraph(copy->getGraph(), stored.at(from + k), false))
            continue;
        copy->compute(true);
        copy->eval(&e);
        if (filterMode && e.violated()) {
            const QVector<Calculus *> &z = copy->getZItems();
            const bool objective = std::any_of(z.begin(), z.end(), [](Calculus *c) { return c->getError(); });
            ++counts[e.value(0) <= 1e-6 ? Violated : objective ? ObjectiveError : ConstraintError];
        } else {
            ++counts[copy->getReportValues().size() != columns ? Columns : Filters];
        }
    }
    QStringList why;
    for (int r = 0; r < Reasons; ++r)
        if (counts[r] > 0)
            why << QLatin1String(texts[r]) + QString::number(counts[r]);
    emit signal_console(told + QStringLiteral(": ") + why.join(QStringLiteral(", ")), false, 0,
                        shown > 0 ? Qt::blue : Qt::red);
}

void AnalystWidget::slot_clear_only()
{
    const QStringList names = problem ? problem->getReportNames(vertexMode) : QStringList();
    analyst->clear();
    analyst->setHeader(names);
    if (settings)
        settings->setVariables(names);
    stored.clear();
    sizedBy.clear();
    rowList.clear();
    analyst->buildTable();
}

void AnalystWidget::slot_clear()
{
    slot_clear_only();
    emit signal_aw_cleared();
    emit signal_data_loaded();
}

QStringList AnalystWidget::getGraphs() const
{
    QStringList out;
    for (const QString &s : stored)
        out.append(s);
    return out;
}

void AnalystWidget::slot_load_graph(int number)
{
    if (number < 0 || number >= stored.size() || !graph)
        return;
    loaded = number;
    graph->loadqvn(stored.at(number), true);
    slot_update();
}

void AnalystWidget::slot_update()
{
    if (graph) {
        graph->best_backup();
        if (problem)
            problem->best_backup();
        graph->update_display();
    }
    if (problem)
        problem->update_display();
    emit signal_place_graph();
}

void AnalystWidget::slot_next_graph()
{
    if (stored.isEmpty() || analyst->nbRows() == 0)
        return;
    slot_load_graph(analyst->nextRow(loaded));
}

void AnalystWidget::slot_delete()
{
    const int row = analyst->currentRow();
    if (row < 0 || row >= rowList.size())
        return;
    if (DialogSeam::question(this, tr("Question"), tr("Do you want to delete current graph in Analyst?"),
                             QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        deleteGraph(row);
}

bool AnalystWidget::deleteGraph(int row)
{
    if (row < 0 || row >= rowList.size())
        return false;
    stored.remove(rowList.at(row));
    slot_update_table();
    return true;
}

bool AnalystWidget::replaceGraph(QString g, int row)
{
    const bool inside = row >= 0 && row < rowList.size();
    if (inside)
        stored[rowList.at(row)] = g;
    else
        stored.append(g);
    slot_update_table();
    return inside;
}

QVector<QString> AnalystWidget::usedGraphs() const
{
    QVector<bool> used(stored.size(), false);
    for (int g : analyst->getGraphsRef())
        if (g >= 0 && g < stored.size())
            used[g] = true;
    QVector<QString> out;
    for (int i = 0; i < stored.size(); ++i)
        if (used.at(i))
            out.append(stored.at(i));
    return out;
}

void AnalystWidget::slot_set_filter_mode(bool on)
{
    filterMode = on;
    if (loader)
        loader->setFilter(on);
}

void AnalystWidget::slot_console(QString text)
{
    emit signal_console(text, false, 0, Qt::green);
}
