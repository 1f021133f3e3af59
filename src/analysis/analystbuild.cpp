// The rebuilds of the analyst stack: what they compute, where, and how their
// rows reach the table.
#include "analysis/analyst.h"
#include "analysis/analystwidget.h"
#include "analysis/conjecturesettings.h"
#include "analysis/dataloader.h"
#include "analysis/filterwidget.h"
#include "analysis/memorybudget.h"
#include "analysis/tablebuild.h"
#include "common/dialogseam.h"
#include "common/disposal.h"
#include "common/threadstart.h"
#include "graph/graph.h"
#include "problem/problem.h"

#include <QTimer>

#include <atomic>
#include <new>
#include <tuple>
#include <utility>

namespace {
bool buildAtOnce = false;
// What the rebuilds running on worker threads were expected to take when they
// started: the two tables' Updates start together and must not both count on
// the same room. GUI thread only.
qint64 reservedByBuilds = 0;
QVector<AnalystWidget *> stacks;
// Cancel goes through every stack before any rebuilds again: a stack that
// hears of a load another stack dropped must not start on what it has left.
bool cancelling = false;

qint64 megabytes(qint64 bytes)
{
    return (bytes + 500000) / 1000000;
}
} // namespace

void AnalystWidget::setBuildAtOnce(bool atOnce)
{
    buildAtOnce = atOnce;
}

bool AnalystWidget::Basis::operator==(const Basis &o) const
{
    return valid && o.valid && problem == o.problem && names == o.names && filter == o.filter
        && filterMode == o.filterMode;
}

void AnalystWidget::enqueue(Delivery::Kind kind, QVector<QString> graphs, const QString &sized, int kept)
{
    queued.append({kind, std::move(graphs), sized, kept});
    schedule();
}

// Per-vertex columns take the order of the graph that sizes them: the board
// graph's, or, from a load until the next delivery or clear, that of the
// last graph the load read. `copy`, when given, keeps the sized copy.
AnalystWidget::Basis AnalystWidget::basisNow(const QString &sized, std::unique_ptr<Problem> *copy) const
{
    std::unique_ptr<Problem> own(problem ? problem->clone() : nullptr);
    if (own && !sized.isEmpty())
        own->getGraph()->loadqvn(sized, false);
    Basis b;
    b.problem = problem ? problem->saveString() : QString();
    b.names = own ? own->getReportNames(vertexMode) : QStringList();
    b.filter = filter ? filter->ruleFor(b.names) : RowFilter();
    b.filterMode = filterMode;
    b.valid = true;
    if (copy)
        *copy = std::move(own);
    return b;
}

// Everything queued goes into one rebuild, once the running one has ended.
void AnalystWidget::schedule()
{
    if (!job && !cancelling && (!queued.isEmpty() || fullWanted)) {
        Plan plan;
        plan.deliveries.swap(queued);
        plan.full = fullWanted;
        fullWanted = false;
        plan.sizedBy = sizedBy;
        plan.sizedBefore = sizedBeforeDelivery;
        for (const Delivery &d : qAsConst(plan.deliveries)) {
            // One delivery is shared, not copied.
            plan.added += d.graphs;
            if (d.kind != Delivery::Single) {
                plan.sizedBefore = plan.sizedBy;
                plan.sizedBy = d.sizedBy;
            }
        }
        QString refusal;
        try {
            refusal = build(plan);
        } catch (const std::bad_alloc &) {
            delete job;
            job = nullptr;
            endReservation();
            running = Plan();
            retries = 0;
            buildFailed(plan);
        }
        if (refusal.isEmpty()) {
            retries = 0;
        } else if (plan.noThread && retries < BUILD_RETRIES) {
            // Tried again as it was, without holding up the window.
            ++retries;
            queued = plan.deliveries + queued;
            fullWanted = fullWanted || plan.full;
            retryTimer->start();
        } else {
            retries = 0;
            buildFailed(plan, refusal);
        }
    }
    reportBuild();
}

bool AnalystWidget::isBuilding() const
{
    return job != nullptr || retryTimer->isActive();
}

QString AnalystWidget::tableName() const
{
    return vertexMode ? tr("vertex") : tr("graph");
}

int AnalystWidget::addingGraphs() const
{
    int count = job ? running.added.size() : 0;
    for (const Delivery &d : queued)
        count += d.graphs.size();
    return count;
}

int AnalystWidget::waitingGraphs() const
{
    quint64 round = 0;
    const int fresh = loader ? loader->waitingCount(&round) : 0;
    return heldGraphs() + (round != takenRound ? fresh : 0);
}

int AnalystWidget::heldGraphs() const
{
    int count = 0;
    for (const Delivery &d : held)
        count += d.graphs.size();
    return count;
}

// Rows computed with what the table's rows were computed with are kept, and
// only the graphs after them are computed, on worker threads: the number of
// graphs says nothing of their cost. Only a rebuild that computes nothing is
// done here.
// Refused (why, a sentence) when the new rows cannot fit even without the
// table's rows, or when no thread can be made for the rebuild.
QString AnalystWidget::build(Plan &plan)
{
    std::unique_ptr<Problem> copy;
    plan.basis = basisNow(plan.sizedBy, &copy);
    plan.full = plan.full || !(plan.basis == built);
    const int from = plan.full ? 0 : stored.size();
    const TableBuild::Setup setup{vertexMode, filterMode, plan.basis.filter, int(plan.basis.names.size())};
    const int size = stored.size() + plan.added.size();
    const int work = copy ? size - from : 0;
    if (work == 0 || buildAtOnce) {
        Analyst::Rows rows;
        Analyst::Statistics stats = plan.full ? Analyst::Statistics() : analyst->statistics();
        std::vector<qint8> why(vertexMode ? 0 : size_t(work), qint8(TableBuild::HasRow));
        if (copy) {
            const std::atomic<bool> never{false};
            std::atomic<qint64> done{0};
            qint8 *whyStored = why.empty() ? nullptr : why.data();
            TableBuild::compute(copy.get(), stored, from, stored.size(), 0, setup, rows, never, done, whyStored);
            TableBuild::compute(copy.get(), plan.added, 0, plan.added.size(), stored.size(), setup, rows, never,
                                done, whyStored ? whyStored + (stored.size() - from) : nullptr);
        }
        for (const QVector<double> &row : qAsConst(rows.values))
            stats.add(row);
        commit(plan, std::move(rows), stats, !plan.full, QVector<QString>(), QVector<QString>(), std::move(why), from);
        return QString();
    }
    copy.reset();
    bool giveUp = false;
    if (plan.full && analyst->nbRows() > 0) {
        // Chosen before anything is dropped. Rows as many as the load that
        // brought the graphs could hold fit once the table's own are freed.
        const qint64 expected = qint64(analyst->nbRows()) * size / qMax(1, stored.size());
        plan.need = MemoryBudget::rowsCost(expected, plan.basis.names.size());
        const qint64 available = MemoryBudget::available();
        const qint64 room = available < 0 ? -1 : qMax<qint64>(0, available - reservedByBuilds);
        const qint64 held = MemoryBudget::rowsCost(analyst->nbRows(), analyst->getHeader().size());
        if (room >= 0 && plan.need > room + held)
            return tr("Not enough memory to rebuild the %1 table: its rows would take about %2 MB, and %3 MB are "
                      "available with its present rows freed")
                .arg(tableName())
                .arg(megabytes(plan.need))
                .arg(megabytes(room + held));
        // Rows are kept only where the other tables could be rebuilt beside them.
        giveUp = room >= 0 && plan.need + othersHeld() > room;
    }
    job = new TableBuild(problem, stored, plan.added, from, setup, plan.full ? Analyst::Rows() : analyst->rows(),
                         plan.full ? Analyst::Statistics() : analyst->statistics(), this);
    connect(job, &TableBuild::signal_ended, this, &AnalystWidget::slot_build_finished);
    // Freed by the build before it computes, so that its rows have the room;
    // given up only once its thread runs, so a refused one leaves the table be.
    if (giveUp)
        job->willFree();
    running = plan;
    reservedByBuilds += plan.need;
    if (!ThreadStart::start(job)) {
        delete job;
        job = nullptr;
        endReservation();
        running = Plan();
        plan.noThread = true;
        return tr("The %1 table could not be rebuilt: %2").arg(tableName(), ThreadStart::failure());
    }
    if (giveUp) {
        job->freeFirst(analyst->replaceRows(Analyst::Rows(), Analyst::Statistics()));
        built = Basis();
        plan.rowsGivenUp = running.rowsGivenUp = true;
        emit signal_console(tr("Not enough memory to keep the %1 table's rows while it is rebuilt: it shows none "
                               "until the rebuild ends.")
                                .arg(tableName()),
                            false, 0, Qt::red);
    }
    progressTimer->start();
    return QString();
}

void AnalystWidget::enlist(AnalystWidget *stack, bool in)
{
    if (in)
        stacks.append(stack);
    else
        stacks.removeAll(stack);
}

// An Update rebuilds both tables, one after the other in the same event.
qint64 AnalystWidget::othersHeld() const
{
    qint64 held = 0;
    for (const AnalystWidget *s : qAsConst(stacks))
        if (s != this && !s->job)
            held += MemoryBudget::rowsCost(s->analyst->nbRows(), s->analyst->getHeader().size());
    return held;
}

void AnalystWidget::endReservation()
{
    reservedByBuilds = qMax<qint64>(0, reservedByBuilds - running.need);
}

// The rows come whole, or to follow the table's (a small rebuild); so do
// the stored graphs (or the added ones are appended here). The graphs for the
// loader's list come in a block of their own, or are copied.
void AnalystWidget::commit(const Plan &plan, Analyst::Rows rows, const Analyst::Statistics &stats, bool follow,
                           QVector<QString> graphs, QVector<QString> handOver, const std::vector<qint8> &why,
                           int whyFrom)
{
    ++commits;
    const int before = stored.size();
    const bool whole = !graphs.isEmpty();
    QVector<QString> had;
    if (whole)
        had = std::exchange(stored, std::move(graphs));
    else
        stored += plan.added;
    const auto sizedThen = std::make_pair(sizedBeforeDelivery, sizedBy);
    const QStringList namesThen = analyst->getHeader();
    sizedBeforeDelivery = plan.sizedBefore;
    sizedBy = plan.sizedBy;
    try {
        // The loader's list may run ahead: a failed rebuild sets it back.
        if (!held.isEmpty())
            handBack();
        else if (loader)
            loader->setGraphs(handOver.isEmpty() ? stored : std::move(handOver));
        setColumns(plan.basis.names);
        if (follow)
            analyst->appendRows(std::move(rows), stats);
        else
            disposeElsewhere(analyst->replaceRows(std::move(rows), stats));
    } catch (const std::bad_alloc &) {
        // The stack keeps the graphs its table has rows for.
        if (whole)
            stored = std::move(had);
        else
            stored.resize(before);
        std::tie(sizedBeforeDelivery, sizedBy) = sizedThen;
        setColumns(namesThen);
        throw;
    }
    disposeElsewhere(std::move(had));
    built = plan.basis;
    emit signal_data_loaded();
    if (vertexMode)
        return;
    int at = before;
    for (const Delivery &d : plan.deliveries) {
        if (d.kind == Delivery::Waiting)
            tellRows(at, d.graphs.size(), d.kept, why, whyFrom);
        at += d.graphs.size();
    }
}

// The columns a rebuild computed with, for the table, the conjecture
// settings and the row filters.
void AnalystWidget::setColumns(const QStringList &names)
{
    analyst->setHeader(names);
    if (settings)
        settings->setVariables(names);
    if (filter)
        filter->setVariables(names);
}

// Graphs being added are dropped from both stacks, or wait here when no
// thread could be made; the table keeps the rows it had, unless it gave them
// up for the rebuild. `refusal` says why a
// rebuild did not start; empty, memory ran out.
void AnalystWidget::buildFailed(const Plan &plan, const QString &refusal)
{
    const QString why = refusal.isEmpty() ? tr("Out of memory while rebuilding the %1 table").arg(tableName()) : refusal;
    if (plan.rowsGivenUp) {
        setColumns(plan.basis.names);
        releaseRows();
    }
    if (plan.noThread && !plan.deliveries.isEmpty()) {
        hold(plan, why);
        return;
    }
    if (!plan.deliveries.isEmpty()) {
        int dropped = 0;
        for (const Delivery &d : plan.deliveries)
            dropped += d.graphs.size();
        drop(plan.deliveries);
        handBack();
        emit signal_data_loaded();
        if (refusal.isEmpty() && !plan.rowsGivenUp)
            DialogSeam::warning(this, tr("Warning"),
                                tr("Out of memory while adding %1 graphs to the Explorer. They were dropped; the "
                                   "tables are as they were.")
                                    .arg(dropped));
        else
            DialogSeam::warning(this, tr("Warning"),
                                tr("%1. The %2 graphs being added were dropped; %3")
                                    .arg(why)
                                    .arg(dropped)
                                    .arg(plan.rowsGivenUp ? tr("the table is left without rows, and Update builds it again.")
                                                          : tr("the tables are as they were.")));
        return;
    }
    emit signal_data_loaded();
    if (plan.rowsGivenUp)
        DialogSeam::warning(this, tr("Warning"),
                            tr("%1: it is left without rows. Its %2 graphs are kept; Update builds it again.")
                                .arg(why)
                                .arg(stored.size()));
    else
        DialogSeam::warning(this, tr("Warning"),
                            tr("%1. It keeps the rows it had; its %2 graphs are kept.").arg(why).arg(stored.size()));
}

// Graphs no thread could be made for are kept by this stack alone: a stack
// that took them keeps them, and "Add graphs" brings them here.
void AnalystWidget::hold(const Plan &plan, const QString &why)
{
    int count = 0;
    for (const Delivery &d : plan.deliveries)
        count += d.graphs.size();
    held += plan.deliveries;
    handBack();
    emit signal_data_loaded();
    emit signal_graphs_held(heldGraphs());
    DialogSeam::warning(this, tr("Warning"),
                        tr("%1. The %2 graphs being added are kept; they wait: press Add graphs when more threads "
                           "can be made. %3")
                            .arg(why)
                            .arg(count)
                            .arg(holdings()));
}

// A search started before "Add graphs" starts from the held graphs too,
// rather than dropping them with the tables.
void AnalystWidget::handBack()
{
    if (!loader)
        return;
    QVector<QString> list = stored;
    for (const Delivery &d : qAsConst(held))
        list += d.graphs;
    loader->setGraphs(list);
}

// What each table holds, and what waits for it.
QString AnalystWidget::holdings() const
{
    QStringList parts;
    for (const AnalystWidget *s : qAsConst(stacks)) {
        QString part = tr("The %1 table holds %2 graphs").arg(s->tableName()).arg(s->stored.size());
        QStringList more;
        // A rebuild under way, or tried again in a moment, brings more.
        if (s->isBuilding()) {
            const int adding = s->addingGraphs();
            more << (adding > 0 ? tr("is adding %1").arg(adding) : tr("is being rebuilt"));
        }
        if (s->heldGraphs() > 0)
            more << tr("%1 wait for it").arg(s->heldGraphs());
        if (more.size() == 1)
            part += tr(" and ") + more.first();
        else if (more.size() == 2)
            part += QStringLiteral(", ") + more.first() + tr(", and ") + more.last();
        parts << part;
    }
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

// A build that was stopped or given up ends here too, and is only deleted.
void AnalystWidget::slot_build_finished()
{
    auto *done = qobject_cast<TableBuild *>(sender());
    if (done)
        done->deleteLater();
    if (!done || done != job)
        return;
    job = nullptr;
    progressTimer->stop();
    endReservation();
    Plan plan;
    std::swap(plan, running);
    done->join();
    bool failed = done->outOfMemory();
    if (!failed) {
        try {
            commit(plan, done->takeRows(), done->statistics(), false, done->takeGraphs(), done->takeHandOver(),
                   done->takeWhy(), done->first());
        } catch (const std::bad_alloc &) {
            failed = true;
        }
    }
    if (failed)
        buildFailed(plan);
    schedule();
}

void AnalystWidget::abortBuild()
{
    retryTimer->stop();
    retries = 0;
    if (!job)
        return;
    job->stop();
    job = nullptr;
    endReservation();
    running = Plan();
    progressTimer->stop();
}

// The running build computed from stored graphs that are about to change:
// what it was adding waits again, in front.
void AnalystWidget::restartBuild()
{
    if (!job)
        return;
    const QList<Delivery> back = running.deliveries;
    fullWanted = fullWanted || running.full;
    abortBuild();
    queued = back + queued;
}

// What becomes of each delivery, running or waiting behind, is its kind's
// alone: see slot_cancel_build in the header.
void AnalystWidget::cancelBuilds(const QVector<AnalystWidget *> &list)
{
    cancelling = true;
    for (AnalystWidget *s : list)
        s->slot_cancel_build();
    cancelling = false;
    for (AnalystWidget *s : list)
        s->schedule();
}

void AnalystWidget::slot_cancel_build()
{
    // What another stack's Cancel has just stopped here waits in the queue.
    if (!isBuilding() && queued.isEmpty())
        return;
    QList<Delivery> dropped;
    QList<Delivery> waiting;
    QList<Delivery> single;
    int counts[3] = {0, 0, 0};
    for (const QList<Delivery> *list : {&running.deliveries, &queued})
        for (const Delivery &d : *list) {
            (d.kind == Delivery::Load ? dropped : d.kind == Delivery::Waiting ? waiting : single).append(d);
            counts[d.kind] += d.graphs.size();
        }
    abortBuild();
    queued = single;
    fullWanted = false;
    drop(dropped);
    held += waiting;
    handBack();
    if (!waiting.isEmpty())
        emit signal_graphs_held(heldGraphs());
    emit signal_console(cancelText(counts[Delivery::Load], counts[Delivery::Waiting], counts[Delivery::Single]), false,
                        0, Qt::blue);
    schedule();
}

QString AnalystWidget::cancelText(int loaded, int waiting, int single) const
{
    const QString table = vertexMode ? tr("Vertex table") : tr("Graph table");
    QStringList done;
    if (loaded > 0)
        done << tr("the %1 graphs of the load were not added (their file still holds them)").arg(loaded);
    if (waiting > 0)
        done << tr("the %1 graphs of the search wait for Add graphs on the Optimization page, and a Run starts "
                   "from them too")
                    .arg(waiting);
    if (single > 0)
        done << tr("the %1 graphs added one by one are added next").arg(single);
    const QString what = done.isEmpty() ? tr("%1: Update cancelled.").arg(table)
                         : tr("%1: %2 cancelled; %3.")
                               .arg(table, loaded > 0 && waiting + single == 0 ? tr("load") : tr("rebuild"),
                                    done.join(QStringLiteral("; ")));
    QString shows;
    if (stored.isEmpty())
        shows = tr("It holds no graphs.");
    else if (!built.valid)
        // Its rows were given up for the rebuild.
        shows = tr("It shows no rows: its %1 graphs are kept, and Update brings their rows back.").arg(stored.size());
    else if (!(basisNow(sizedBy, nullptr) == built))
        shows = tr("It shows the rows of its %1 graphs computed before the problem, its columns or the filters "
                   "changed; Update computes them again.")
                    .arg(stored.size());
    else
        shows = tr("It shows its %1 graphs as before.").arg(stored.size());
    return what + QLatin1Char(' ') + shows;
}

// The latest first, so each is the last one a stack that took them holds.
// This stack has let them go already: it does not hear its own drops.
void AnalystWidget::drop(const QList<Delivery> &deliveries)
{
    dropping = true;
    for (int i = deliveries.size() - 1; i >= 0; --i)
        if (loader && deliveries.at(i).kind != Delivery::Single)
            loader->drop(deliveries.at(i).graphs);
    dropping = false;
}

// The stored graphs `first` to `first + count - 1` are gone: their rows go,
// and the table is rebuilt if what its rows were computed with has changed.
void AnalystWidget::dropRows(int first, int count)
{
    const int before = commits;
    analyst->removeGraphs(first, count);
    handBack();
    if (!(basisNow(sizedBy, nullptr) == built))
        fullWanted = true;
    schedule();
    if (commits == before)
        emit signal_data_loaded();
}

// The table without rows until its next rebuild, which computes every graph.
void AnalystWidget::releaseRows()
{
    disposeElsewhere(analyst->replaceRows(Analyst::Rows(), Analyst::Statistics()));
    built = Basis();
}

void AnalystWidget::reportBuild()
{
    if (job) {
        buildReported = true;
        emit signal_build_progress(job->done(), job->total());
    } else if (buildReported) {
        buildReported = false;
        emit signal_build_ended();
    }
}
