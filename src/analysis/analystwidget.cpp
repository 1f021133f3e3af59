#include "analysis/analystwidget.h"

#include "analysis/analyst.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/tablebuild.h"
#include "common/dialogseam.h"
#include "graph/graph.h"
#include "problem/problem.h"

#include <QGridLayout>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

AnalystWidget::AnalystWidget(Problem *p, Graph *g, Analyst *a, DataLoader *l, FilterWidget *f, ConjectureSettings *c,
                             bool vertex)
    : QWidget(nullptr), problem(p), graph(g), analyst(a), settings(c), loader(l), filter(f),
      next(new QPushButton(QIcon(QStringLiteral(":/src/images/redo.png")), tr("Next"), this)),
      prev(new QPushButton(QIcon(QStringLiteral(":/src/images/undo.png")), tr("Prev"), this)), bar(new QProgressBar(this)),
      vertexMode(vertex), progressTimer(new QTimer(this)), retryTimer(new QTimer(this))
{
    enlist(this, true);
    progressTimer->setInterval(100);
    connect(progressTimer, &QTimer::timeout, this, &AnalystWidget::reportBuild);
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(RETRY_MS);
    connect(retryTimer, &QTimer::timeout, this, &AnalystWidget::schedule);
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

// A rebuild still running is stopped and waited for: it must not outlive the stack.
AnalystWidget::~AnalystWidget()
{
    enlist(this, false);
    // A save still being written is cancelled: the old file stays.
    qDeleteAll(saves);
    // Its room is no longer kept for it.
    abortBuild();
    qDeleteAll(findChildren<TableBuild *>(QString(), Qt::FindDirectChildrenOnly));
    delete analyst;
}

void AnalystWidget::slot_update_table()
{
    restartBuild();
    fullWanted = true;
    schedule();
}

void AnalystWidget::addGraph(QString g)
{
    enqueue(Delivery::Single, {g}, QString());
    int count = stored.size();
    for (const QList<Delivery> *list : {&queued, &running.deliveries})
        for (const Delivery &d : *list)
            count += d.graphs.size();
    emit signal_console(QString::number(count) + QStringLiteral(" graphs in analyst"), false, 3, Qt::black);
}

// The search's graphs that wait in the loader, not the list a stack has just
// handed back, so each stack takes every new graph once.
void AnalystWidget::slot_data_loaded()
{
    queued += std::exchange(held, QList<Delivery>());
    quint64 round = 0;
    int kept = 0;
    QVector<QString> waiting = loader ? loader->getWaiting(&round, &kept) : QVector<QString>();
    // Taken once: "Add graphs" pressed for the graphs a stack holds brings
    // those, not again what this stack took.
    if (round == takenRound)
        waiting.clear();
    takenRound = round;
    kept = qMin(kept, waiting.size());
    enqueue(Delivery::Waiting, std::move(waiting), QString(), kept);
}

// The graphs of the load that has just ended; kept apart from the search's
// waiting graphs, so neither takes the other's place.
void AnalystWidget::slot_list_loaded()
{
    QString lastRead;
    const QVector<QString> graphs = loader ? loader->getBatch(&lastRead) : QVector<QString>();
    enqueue(Delivery::Load, graphs, lastRead);
}

// A delivery another stack (or this one) gave up: forgotten where it waits or
// is being built, and taken back when it is the last one this stack took.
// The strings of a delivery are shared, never copied, so this stack took the
// dropped graphs only if they are those very strings.
void AnalystWidget::slot_batch_dropped(QVector<QString> graphs)
{
    if (graphs.isEmpty() || dropping)
        return;
    auto same = [&graphs](const Delivery &d) {
        return d.kind != Delivery::Single && d.graphs.size() == graphs.size() && DataLoader::holds(d.graphs, 0, graphs);
    };
    for (int i = 0; i < held.size(); ++i)
        if (same(held.at(i))) {
            held.removeAt(i);
            emit signal_graphs_held(heldGraphs());
            return;
        }
    bool inBuild = false;
    for (const Delivery &d : qAsConst(running.deliveries))
        inBuild = inBuild || same(d);
    if (job && inBuild)
        restartBuild();
    for (int i = 0; i < queued.size(); ++i)
        if (same(queued.at(i))) {
            queued.removeAt(i);
            schedule();
            return;
        }
    const int from = stored.size() - graphs.size();
    if (!DataLoader::holds(stored, from, graphs))
        return;
    restartBuild();
    stored.resize(from);
    sizedBy = sizedBeforeDelivery;
    dropRows(from, graphs.size());
}

void AnalystWidget::slot_load_failed(QString message)
{
    DialogSeam::warning(this, tr("Warning"), message);
}

// Says how many of the search's graphs (stored from `from`, `found` of them,
// the last `kept` start graphs it handed back) got a row and, when some did
// not, why: their evaluation (with the filter on), the number of their
// values, or the row filters, as the rebuild found it. Rows are in graph
// order, so only the run of those graphs' rows is read.
void AnalystWidget::tellRows(int from, int found, int kept, const std::vector<qint8> &why, int whyFrom)
{
    QVector<bool> hasRow(found, false);
    const QVector<int> &rowList = analyst->rows().graphs;
    for (auto r = std::lower_bound(rowList.cbegin(), rowList.cend(), from);
         r != rowList.cend() && *r < from + found; ++r)
        hasRow[*r - from] = true;
    const int shown = hasRow.count(true);
    const QString told = kept > 0 ? QStringLiteral("%1 graphs found and %2 start graphs kept, %3 of these in the table")
                                           .arg(found - kept)
                                           .arg(kept)
                                           .arg(shown > 0 ? QString::number(shown) : QStringLiteral("none"))
                                     : QString::number(found) + QStringLiteral(" graphs found, ")
                                           + (shown > 0 ? QString::number(shown) : QStringLiteral("none"))
                                           + QStringLiteral(" in the table");
    if (found > 0 && shown == found)
        emit signal_console(told, false, 0, Qt::blue);
    if (!problem || shown >= found)
        return;
    const int first = TableBuild::ObjectiveError;
    const int reasons = TableBuild::Filters - first + 1;
    static const char *const texts[] = {"the objective is in error on ", "a constraint is in error on ",
                                        "the constraints are violated by ", "the columns do not fit ",
                                        "the row filters reject "};
    QVector<int> counts(reasons, 0);
    for (int k = 0; k < found; ++k) {
        const qint64 at = qint64(from) + k - whyFrom;
        if (hasRow.at(k) || at < 0 || at >= qint64(why.size()) || why[size_t(at)] < first)
            continue;
        ++counts[why[size_t(at)] - first];
    }
    QStringList parts;
    for (int r = 0; r < reasons; ++r)
        if (counts.at(r) > 0)
            parts << QLatin1String(texts[r]) + QString::number(counts.at(r));
    emit signal_console(told + QStringLiteral(": ") + parts.join(QStringLiteral(", ")), false, 0,
                        shown > 0 ? Qt::blue : Qt::red);
}

// Whatever waits or is being built goes too; the other stack clears as well.
void AnalystWidget::slot_clear_only()
{
    abortBuild();
    queued.clear();
    const bool held_some = !held.isEmpty();
    held.clear();
    fullWanted = false;
    const QStringList names = problem ? problem->getReportNames(vertexMode) : QStringList();
    analyst->setHeader(names);
    if (settings)
        settings->setVariables(names);
    stored.clear();
    sizedBy.clear();
    releaseRows();
    reportBuild();
    // The Optimization page no longer offers them.
    if (held_some)
        emit signal_graphs_held(0);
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
    if (row < 0 || row >= analyst->nbRows())
        return;
    if (DialogSeam::question(this, tr("Question"), tr("Do you want to delete current graph in Analyst?"),
                             QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        deleteGraph(row);
}

bool AnalystWidget::deleteGraph(int row)
{
    return row >= 0 && row < analyst->nbRows() && deleteStored(analyst->graphNo(row));
}

int AnalystWidget::currentGraph() const
{
    const int row = analyst->currentRow();
    return row >= 0 && row < analyst->nbRows() ? analyst->graphNo(row) : -1;
}

// The rows of the other graphs stay as they are unless what they were
// computed with has changed since.
bool AnalystWidget::deleteStored(int number)
{
    if (number < 0 || number >= stored.size())
        return false;
    restartBuild();
    stored.remove(number);
    dropRows(number, 1);
    return true;
}

int AnalystWidget::find(const QString &g, int number) const
{
    if (number >= 0 && number < stored.size() && stored.at(number) == g)
        return number;
    return stored.indexOf(g);
}

bool AnalystWidget::replaceGraph(QString g, int row)
{
    const bool inside = row >= 0 && row < analyst->nbRows();
    if (!inside) {
        enqueue(Delivery::Single, {g}, QString());
        return false;
    }
    restartBuild();
    stored[analyst->graphNo(row)] = g;
    fullWanted = true;
    schedule();
    return true;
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
