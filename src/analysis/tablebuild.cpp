#include "analysis/tablebuild.h"

#include "analysis/dataloader.h"
#include "analysis/memorybudget.h"
#include "common/handoffscope.h"
#include "common/threadniceness.h"
#include "common/threadstart.h"
#include "graph/graph.h"
#include "items/calculus.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
std::function<void()> graphSeam;
} // namespace

void TableBuild::setGraphSeam(std::function<void()> seam)
{
    graphSeam = std::move(seam);
}

// A graph's number of values per row follows the order it has, which the
// vertex stack reads once per graph.
void TableBuild::compute(Problem *copy, const QVector<QString> &graphs, int from, int to, int first,
                         const Setup &setup, Analyst::Rows &rows, const std::atomic<bool> &stop,
                         std::atomic<qint64> &done, qint8 *why)
{
    Graph *own = copy->getGraph();
    auto tell = [why, from](int i, Why w) {
        if (why)
            why[i - from] = w;
    };
    for (int i = from; i < to && !stop.load(std::memory_order_relaxed); ++i) {
        MemoryBudget::checkpoint();
        if (graphSeam)
            graphSeam();
        done.fetch_add(1, std::memory_order_relaxed);
        if (!DataLoader::readGraph(own, graphs.at(i), false)) {
            tell(i, Unread);
            continue;
        }
        const QString g6 = own->g6currentGraphData();
        copy->compute(true);
        Eval e;
        copy->eval(&e);
        if (setup.filterMode && e.violated()) {
            const QVector<Calculus *> &z = copy->getZItems();
            const bool objective = std::any_of(z.begin(), z.end(), [](Calculus *c) { return c->getError(); });
            tell(i, e.value(0) <= 1e-6 ? Violated : objective ? ObjectiveError : ConstraintError);
            continue;
        }
        const int count = setup.vertexMode ? own->getNbNodes() : 1;
        for (int j = 1; j <= count; ++j) {
            QVector<double> values = setup.vertexMode ? copy->getReportValues(j) : copy->getReportValues();
            if (setup.filter.accepts(values)) {
                rows.append(std::move(values), first + i, g6);
                tell(i, HasRow);
            } else if (!setup.vertexMode) {
                tell(i, values.size() != setup.columns ? Columns : Filters);
            }
        }
    }
}

// One copy per thread, made here where the board problem may be read; no
// more threads than slices. Both tables are rebuilt side by side after a load,
// so each build takes half the processors: each thread that allocates costs
// the process an allocator arena, whose address space counts under ulimit -v.
TableBuild::TableBuild(Problem *board, QVector<QString> list, QVector<QString> more, int first, Setup s,
                       Analyst::Rows before, Analyst::Statistics statistics, QObject *parent)
    : QThread(parent), stored(std::move(list)), added(std::move(more)), from(first),
      count(stored.size() + added.size() - first), setup(std::move(s)), rows(std::move(before)),
      stats(std::move(statistics)), window(ThreadNiceness::current())
{
    const int slices = int((total() + SLICE - 1) / SLICE);
    const int threads = qBound(1, qMin(QThread::idealThreadCount() / 2, 8), qMax(1, slices));
    for (int t = 0; t < threads; ++t)
        copies.emplace_back(board->clone());
}

TableBuild::~TableBuild()
{
    stop();
    join();
}

void TableBuild::freeFirst(Analyst::Rows old)
{
    {
        std::lock_guard<std::mutex> lock(handMutex);
        discard = std::move(old);
        awaiting = false;
    }
    handed.notify_all();
}

void TableBuild::stop()
{
    {
        std::lock_guard<std::mutex> lock(handMutex);
        halt.store(true);
    }
    handed.notify_all();
}

bool TableBuild::join(unsigned long ms)
{
    if (!wait(ms))
        return false;
    (void)ended.load(std::memory_order_acquire);
    return true;
}

// The end is told by a signal of the build's own, queued to the GUI thread
// from inside a HandOffScope: the event, and what Qt keeps of the connection,
// are made here and freed there, through locks thread checkers do not see.
// QThread::finished is emitted by Qt after run(), out of any such scope.
void TableBuild::run()
{
    build();
    {
        HandOffScope scope;
        emit signal_ended();
    }
    ended.store(true, std::memory_order_release);
}

// This thread computes slices as well, beside its helpers (as many as can
// be made); what a stopped or failed build made is freed here, off the GUI
// thread.
void TableBuild::build()
{
    const int slices = (count + SLICE - 1) / SLICE;
    {
        Analyst::Rows old;
        {
            std::unique_lock<std::mutex> lock(handMutex);
            handed.wait(lock, [this] { return !awaiting || halt.load(); });
            old = std::move(discard);
        }
    }
    try {
        graphs = added.isEmpty() ? stored : stored + added;
        stored = QVector<QString>();
        added = QVector<QString>();
    } catch (const std::bad_alloc &) {
        failed.store(true);
        halt.store(true);
        return;
    }
    std::vector<Analyst::Rows> parts;
    std::atomic<int> next{0};
    auto work = [&](Problem *copy) {
        // The window's thread must win the processor from the threads computing rows.
        ThreadNiceness::lowerWorker(window);
        try {
            for (int s = next.fetch_add(1); s < slices && !halt.load(); s = next.fetch_add(1)) {
                Analyst::Rows &part = parts[s];
                // Each slice writes its own entries of `why`, sized before.
                compute(copy, graphs, from + s * SLICE, from + qMin(count, (s + 1) * SLICE), 0, setup, part, halt,
                        counted, why.empty() ? nullptr : why.data() + s * SLICE);
                // The room a slice's lists grew into beyond its rows (up to
                // half of it) goes back for the next slices' rows: it held
                // tens of megabytes beside the join's lists.
                part.values.squeeze();
                part.graphs.squeeze();
                part.g6s.squeeze();
            }
        } catch (const std::bad_alloc &) {
            failed.store(true);
            halt.store(true);
        }
    };
    // Each helper's last act, so that what it computed is handed over in a
    // way thread checkers see (they do not see QThread::wait).
    std::atomic<int> helpersDone{0};
    std::vector<std::unique_ptr<QThread> > helpers;
    try {
        parts.resize(slices);
        if (!setup.vertexMode)
            why.assign(size_t(count), qint8(HasRow));
        for (size_t t = 1; t < copies.size(); ++t) {
            Problem *copy = copies[t].get();
            helpers.emplace_back(QThread::create([&work, &helpersDone, copy] {
                work(copy);
                helpersDone.fetch_add(1, std::memory_order_acq_rel);
            }));
            if (!ThreadStart::start(helpers.back().get())) {
                helpers.pop_back();
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        failed.store(true);
        halt.store(true);
    }
    work(copies.front().get());
    for (const std::unique_ptr<QThread> &h : helpers)
        h->wait();
    (void)helpersDone.load(std::memory_order_acquire);
    try {
        if (!halt.load())
            join(parts);
        if (!halt.load())
            handOver = QVector<QString>(graphs.constBegin(), graphs.constEnd());
    } catch (const std::bad_alloc &) {
        failed.store(true);
        halt.store(true);
    }
    if (halt.load()) {
        rows = Analyst::Rows();
        graphs = QVector<QString>();
        handOver = QVector<QString>();
        why = std::vector<qint8>();
    }
}

// The statistics go on over the rows in table order, as one pass over the
// whole table would take them. The rows before are shared with the table
// the window shows, which never changes them in place.
void TableBuild::join(std::vector<Analyst::Rows> &parts)
{
    int size = rows.size();
    for (const Analyst::Rows &part : parts)
        size += part.size();
    rows.values.reserve(size);
    rows.graphs.reserve(size);
    rows.g6s.reserve(size);
    for (Analyst::Rows &part : parts) {
        if (halt.load())
            return;
        for (const QVector<double> &row : qAsConst(part.values))
            stats.add(row);
        rows.take(part);
    }
}
