/*
 * Runs a search as a list of jobs, handed by a manager thread to a fixed pool of optimizer
 * threads. slot_startVNS() builds the jobs and their result sets and starts run(); search() then
 * hands the jobs out, joins the optimizers, gathers the graphs from the sets and refills the
 * hand-over list with them. The job cursor and the halted flag are shared under one mutex, and an
 * optimizer is started only while that mutex is held, so a stop request cannot be overtaken by a
 * new start. A counter with a condition variable wakes the hand-out when a thread ends, a thread
 * count changes or a stop is asked for.
 */
#include "optmanager.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "handoverlist.h"
#include "optimalsolutions.h"
#include "optimizer.h"
#include "common/allocationfault.h"
#include "common/memoryreserve.h"
#include "common/threadstart.h"
#include "problem/problem.h"

#include <QMutexLocker>
#include <QSet>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <new>

namespace {
// Size of the pool. Thread settings are clamped to it, and the loops over busy and new_bests run
// to it whatever the current thread count is.
constexpr int NB_OPTIMIZERS = 16;
// Safety net for the blocking waits of run(); every change also wakes it at once.
constexpr int WAKE_TIMEOUT_MS = 200;
// Tries, one wait apart, to make a thread when none of the search's runs: a
// thread that has just ended may still count against the process limit.
constexpr int LONE_TRIES = 5;
// Jobs named in a report; the rest are counted.
constexpr int NAMED_JOBS = 40;
} // namespace

// The optimizers are made once and reused: each job prepares them again through init(). Their
// signals are emitted in their own threads but received on the thread this object lives on, so
// those slots run queued there; only the finished handler is connected directly.
OPTManager::OPTManager(Problem *p, Graph *g, AnalystWidget *ag, AnalystWidget *av, HandOverList *l)
    : QThread(nullptr), problem(p), graph(g), shared_mutex(new QMutex), analyst_g(ag), analyst_v(av), loader(l)
{
    // With 8 cores the search starts with 8 threads, with 64 it starts with 16.
    const int ideal = QThread::idealThreadCount();
    nb_threads = ideal < 1 ? 1 : qMin(ideal, NB_OPTIMIZERS);
    for (int i = 0; i < NB_OPTIMIZERS; ++i) {
        new_bests[i] = 0;
        busy[i] = false;
        Optimizer *opt = new Optimizer(problem, graph, i, shared_mutex);
        optimizers.append(opt);
        connect(this, &OPTManager::signal_max_evals, opt, &Optimizer::slot_set_max_evals);
        connect(this, &OPTManager::signal_terminate_jobs, opt, &Optimizer::slot_terminate);
        connect(this, &OPTManager::signal_set_amnesy_mode, opt, &Optimizer::slot_set_amnesy_mode);
        connect(this, &OPTManager::signal_optimize_family_in_ls, opt, &Optimizer::slot_optimize_family_in_ls);
        connect(this, &OPTManager::signal_set_start_random, opt, &Optimizer::slot_set_start_random);
        connect(this, &OPTManager::signal_reset_stats, opt, &Optimizer::slot_reset_stats);
        connect(this, &OPTManager::signal_set_agressivity, opt, &Optimizer::slot_set_agressivity);
        connect(this, &OPTManager::signal_early_exit, opt, &Optimizer::slot_early_exit);
        connect(this, &OPTManager::signal_exhaustive, opt, &Optimizer::slot_exhaustive);
        connect(this, &OPTManager::signal_timer, opt, &Optimizer::slot_timer);
        connect(opt, &Optimizer::signal_best_solution_changed, this, &OPTManager::slot_new_solution);
        connect(opt, &Optimizer::signal_console, this, &OPTManager::slot_console);
        connect(opt, &Optimizer::signal_progress, this, &OPTManager::slot_vns_progress);
        connect(opt, &Optimizer::signal_best_graph, this, &OPTManager::slot_best_graph);
        // Emitted in the optimizer's thread as it ends: wakes the hand-out at once.
        connect(opt, &QThread::finished, this, [this] { wakeRun(); }, Qt::DirectConnection);
    }
    // Ticks once a second on the thread this object lives on; timerEvent() then sends out the
    // statistics and passes the tick to the optimizers.
    timer = startTimer(1000, Qt::CoarseTimer);
}

OPTManager::~OPTManager()
{
    {
        // Once this is set no optimizer can be started any more, because handOut() tests both
        // values under the same mutex that it holds for a start. The terminate calls below
        // therefore come after the last start.
        std::lock_guard<std::mutex> locker(mutex);
        cursor = orders.size();
        halted = true;
    }
    wakeRun();
    for (Optimizer *opt : qAsConst(optimizers))
        opt->slot_terminate();
    // The manager thread joins the optimizers itself before it ends, so after this neither they
    // nor the job sets are in use. Deleting anything earlier would pull it from under a running
    // search.
    join();
    killTimer(timer);
    for (Optimizer *opt : qAsConst(optimizers)) {
        disconnect(opt, nullptr, this, nullptr);
        disconnect(this, nullptr, opt, nullptr);
        delete opt;
    }
    // The optimizers were given pointers to these sets and to the shared mutex, so both go after
    // them.
    qDeleteAll(job_sets);
    delete shared_mutex;
}

Optimizer *OPTManager::getVns(int i) const
{
    return (i >= 0 && i < optimizers.size()) ? optimizers[i] : nullptr;
}

void OPTManager::setSeed(qint64 seed)
{
    for (Optimizer *opt : qAsConst(optimizers))
        opt->setSeed(seed);
}

// Expands a pattern into the sense vectors to search: 1 and -1 are fixed factors, 0 stands for
// both and doubles the number of vectors, any other code is skipped. The pattern {1, 0} first
// gives {1}, then {1, -1} and {1, 1}. A pattern without a usable code gives no vector and so no
// job.
QVector<QVector<double> > OPTManager::senseVectors(const QVector<int> &pattern)
{
    QVector<QVector<double> > V;
    for (int code : pattern) {
        if (code == 1 || code == -1) {
            const double f = code;
            if (V.isEmpty())
                V.append(QVector<double>{f});
            else
                for (QVector<double> &v : V)
                    v.append(f);
        } else if (code == 0) {
            if (V.isEmpty()) {
                V.append(QVector<double>{-1.0});
                V.append(QVector<double>{1.0});
            } else {
                // The size before doubling separates the old rows, which get -1, from their
                // copies, which get 1.
                const int half = V.size();
                V += V;
                for (int i = 0; i < V.size(); ++i)
                    V[i].append(i < half ? -1.0 : 1.0);
            }
        }
    }
    return V;
}

// One job per pair of order and sense vector, with the same index in both lists. Pattern {0} with
// orders 5 to 6 gives four jobs: 5 with -1, 5 with 1, 6 with -1, 6 with 1. When min is above max
// the lists stay empty.
void OPTManager::buildJobs(const QVector<int> &pattern, int min, int max, QVector<int> &jobOrders,
                           QVector<QVector<double> > &jobFactors)
{
    jobOrders.clear();
    jobFactors.clear();
    const QVector<QVector<double> > V = senseVectors(pattern);
    for (int o = min; o <= max; ++o)
        for (const QVector<double> &v : V) {
            jobOrders.append(o);
            jobFactors.append(v);
        }
}

void OPTManager::slot_set_nb_threads(int n)
{
    nb_threads = qBound(1, n, NB_OPTIMIZERS);
    // Wakes the hand-out so that it fills additional optimizers, or stops those beyond a lowered
    // count, without waiting for the timeout.
    wakeRun();
}

void OPTManager::slot_set_nb_threads_per_job(int n)
{
    // A value outside 1 to nb_threads is ignored rather than clamped. The second test lowers a
    // stored value that the thread count has meanwhile dropped below: with 6 stored, 4 threads and
    // n = 5, the result is 4.
    if (n >= 1 && n <= nb_threads)
        threads_per_job = n;
    if (threads_per_job > nb_threads)
        threads_per_job = nb_threads.load();
    wakeRun();
}

void OPTManager::slot_console(QString text, bool debug, int level, QColor colour, int thread)
{
    emit signal_console(text, debug, level, colour, thread);
}

void OPTManager::slot_vns_progress(int a, int b, int c)
{
    emit signal_vns_progress(a, b, c);
}

void OPTManager::slot_new_solution(int i)
{
    // Counts the improvements of each optimizer since the last tick; timerEvent() shows the count
    // and sets it back to 0.
    if (i >= 0 && i < NB_OPTIMIZERS)
        ++new_bests[i];
}

void OPTManager::slot_set_max_evals(int n)
{
    emit signal_max_evals(n);
}

void OPTManager::slot_set_amnesy_mode(bool b)
{
    emit signal_set_amnesy_mode(b);
}

void OPTManager::slot_optimize_family_in_ls(bool b)
{
    emit signal_optimize_family_in_ls(b);
}

void OPTManager::slot_set_start_random(bool b)
{
    // Kept here as well as passed on, because search() reads it to decide whether the tables are
    // to be emptied.
    start_random = b;
    emit signal_set_start_random(b);
}

void OPTManager::slot_reset_stats(bool b)
{
    emit signal_reset_stats(b);
}

void OPTManager::slot_set_agressivity(int a)
{
    emit signal_set_agressivity(a);
}

void OPTManager::slot_early_exit(bool b)
{
    emit signal_early_exit(b);
}

void OPTManager::slot_exhaustive(bool b)
{
    emit signal_exhaustive(b);
}

void OPTManager::slot_set_max_time(int s)
{
    // Seconds come in, milliseconds are stored. The value is read when a job is handed out, so a
    // job already running is not told of the change here.
    max_time = s * 1000;
}

void OPTManager::slot_add_graphs_analyst()
{
    emit signal_graphs_ready();
    emit signal_enable_add_graphs(false);
    emit signal_nb_graphs(QStringLiteral("0 graphs waiting"));
}

void OPTManager::slot_auto_add_graphs(bool b)
{
    // Switching this on does not release graphs that already wait; search() reads the flag at its
    // end.
    auto_add = b;
    if (!b)
        emit signal_enable_add_graphs(false);
}

void OPTManager::slot_clear_waiting()
{
    // Resets only the button and the displayed count; the hand-over list is not touched here.
    emit signal_enable_add_graphs(false);
    emit signal_nb_graphs(QStringLiteral("0 graphs waiting"));
}

void OPTManager::slot_startVNS()
{
    // A start while a search runs is ignored. Everything below relies on it: the sets, orders and
    // factors are replaced without the mutex because no manager thread can be reading them.
    if (isRunning())
        return;
    // The last run's threads are over: take their writes before the job sets go.
    (void)run_ended.load(std::memory_order_acquire);
    // A random graph has at most 32 vertices, and shaking needs two.
    if ((p1min < 2 || p1max > QVN_MAX_NODES) && p1min <= p1max) {
        // A range with p1min above p1max does not get here. It leads to zero jobs, and the run
        // ends at once with "Search done: 0 jobs ran, 0 graphs found."
        emit signal_console(QStringLiteral("Graph orders must lie between 2 and ") + QString::number(QVN_MAX_NODES)
                                + QStringLiteral(": search not started."),
                            false, 0, Qt::red);
        return;
    }
    qDeleteAll(job_sets);
    job_sets.clear();
    const QVector<int> pattern = problem ? problem->getOptimizationPattern() : QVector<int>();
    // From here on orders, factors and job_sets share one index, the job number; the loop below
    // adds one set per job to keep them the same length.
    buildJobs(pattern, p1min, p1max, orders, factors);
    for (int k = 0; k < orders.size(); ++k)
        job_sets.append(new OptimalSolutions);
    // The optimizers copy the problem from this text, taken here on the GUI thread.
    problem_text = problem ? problem->saveString() : QString();
    {
        std::lock_guard<std::mutex> locker(mutex);
        cursor = 0;
        halted = false;
        jobs_begun = 0;
    }
    emit signal_nb_jobs(orders.size());
    // Cleared before the start, since the new thread may reach the end of run() before this
    // function goes on.
    run_ended.store(false, std::memory_order_relaxed);
    if (!ThreadStart::start(this)) {
        // run() will not execute, so the flag it would have set is restored here, and the whole
        // job list is reported as not run.
        run_ended.store(true, std::memory_order_release);
        QVector<int> all;
        for (int k = 0; k < orders.size(); ++k)
            all.append(k);
        reportNotRun(all, ThreadStart::failure(),
                     QStringLiteral("The tables and the graphs a search starts from are as they were."));
    }
}

// Asks for a stop and returns without waiting. The manager thread still joins the optimizers and
// gathers what their jobs found, so the results of a halted search are kept.
void OPTManager::slot_stopVNS()
{
    {
        std::lock_guard<std::mutex> locker(mutex);
        cursor = orders.size();
        halted = true;
    }
    wakeRun();
    emit signal_jobs_remaining(0);
    emit signal_terminate_jobs();
}

void OPTManager::wakeRun()
{
    // The count is raised under the lock that waitForChange() tests it under, so a wake-up that
    // comes just before the wait begins is not lost. This may be called from any thread, and
    // ending optimizers call it from theirs.
    std::unique_lock<std::mutex> locker(wakeMutex);
    ++wakeCount;
    wakeCondition.notify_all();
}

// Blocks until something changed since the count `seen` was read.
void OPTManager::waitForChange(quint64 seen)
{
    // Returns at once when the count has already moved on from `seen`. It also returns after the
    // timeout with nothing changed, so the caller must look at the state again.
    std::unique_lock<std::mutex> locker(wakeMutex);
    wakeCondition.wait_for(locker, std::chrono::milliseconds(WAKE_TIMEOUT_MS), [&] { return wakeCount != seen; });
}

// Forgets the optimizers whose thread has ended; how many.
int OPTManager::reap()
{
    int freed = 0;
    for (int i = 0; i < NB_OPTIMIZERS; ++i)
        if (busy[i] && (optimizers[i]->hasEnded() || optimizers[i]->isFinished())) {
            // hasEnded() can turn true while the thread is still winding up. The join waits for
            // the rest, so an optimizer marked free here can really be started again, and what it
            // wrote can be read.
            optimizers[i]->join();
            busy[i] = false;
            ++freed;
        }
    return freed;
}

bool OPTManager::anyBusy() const
{
    for (int i = 0; i < NB_OPTIMIZERS; ++i)
        if (busy[i])
            return true;
    return false;
}

// Order 7 with factors {-1, 1} becomes "order 7 (max, min)". Of 45 jobs the first 40 are named and
// "5 more" closes the list.
QString OPTManager::jobNames(const QVector<int> &jobs) const
{
    QStringList named;
    for (int k : jobs) {
        if (named.size() == NAMED_JOBS)
            break;
        QStringList senses;
        for (double f : factors.value(k))
            senses << (f < 0 ? QStringLiteral("max") : QStringLiteral("min"));
        named << QStringLiteral("order %1 (%2)").arg(orders.value(k)).arg(senses.join(QStringLiteral(", ")));
    }
    if (jobs.size() > named.size())
        named << QStringLiteral("%1 more").arg(jobs.size() - named.size());
    return named.join(QStringLiteral("; "));
}

// `why` completes a sentence and so comes without a full stop, while `outcome` is a sentence of
// its own or empty. The same text goes to the console and out as signal_jobs_not_run.
void OPTManager::reportNotRun(const QVector<int> &jobs, const QString &why, const QString &outcome)
{
    const int total = orders.size();
    QString text = jobs.size() == total
                       ? QStringLiteral("The search could not run: %1. None of its %2 jobs ran").arg(why).arg(total)
                       : QStringLiteral("The search could not run %1 of its %2 jobs: %3")
                             .arg(jobs.size())
                             .arg(total)
                             .arg(why);
    text += QStringLiteral(". Jobs not run: ") + jobNames(jobs) + QLatin1Char('.');
    if (!outcome.isEmpty())
        text += QLatin1Char(' ') + outcome;
    emit signal_console(text, false, 0, Qt::red);
    emit signal_jobs_not_run(text);
}

// A job whose thread cannot be made waits until a thread of the search ends
// and makes room; while none runs it is tried a few times, and then it and
// the jobs after it are left unrun.
void OPTManager::handOut(const QStringList &start, bool clearFirst)
{
    const int jobs = orders.size();
    bool refused = false;
    int loneTries = 0;
    int told = -1;
    for (;;) {
        quint64 seen;
        {
            // Read before the state is examined. A thread that ends after this point changes the
            // count, and the wait at the bottom of the loop then returns at once instead of
            // sleeping through the change.
            std::unique_lock<std::mutex> locker(wakeMutex);
            seen = wakeCount;
        }
        if (reap() > 0)
            refused = false;
        {
            std::lock_guard<std::mutex> locker(mutex);
            if (cursor >= jobs || halted)
                return;
        }
        // Read afresh in each round, as the slots may change both during a search. Clamping perJob
        // to the thread count matters: with 4 threads and 6 wanted per job, six idle optimizers
        // would never be found and the job would wait for ever.
        const int threads = qBound(1, nb_threads.load(), NB_OPTIMIZERS);
        const int perJob = qBound(1, threads_per_job.load(), threads);
        QVector<int> idle;
        for (int i = 0; i < threads; ++i)
            if (!busy[i] && !optimizers[i]->isRunning())
                idle.append(i);
        // Nothing of the search runs to make room: try again after the wait.
        if (refused && !anyBusy())
            refused = false;
        // A job waits until its full number of optimizers is idle, instead of starting on a few
        // and growing. All of them get the same job number and report to the same set.
        if (!refused && idle.size() >= perJob) {
            int started = 0;
            int job = -1;
            for (int i : qAsConst(idle)) {
                if (started == perJob)
                    break;
                QString text;
                {
                    // The test, init() and the start share one lock, taken anew for each
                    // optimizer. A halt comes either before, and nothing starts, or after, and the
                    // terminate calls that follow it reach the started thread.
                    std::lock_guard<std::mutex> locker(mutex);
                    if (cursor >= jobs || halted)
                        break;
                    job = cursor;
                    text = QStringLiteral("Starting job ") + QString::number(job + 1) + QStringLiteral("/")
                           + QString::number(jobs);
                    optimizers[i]->init(orders[job], max_time, job_sets[job], factors[job], job, start, problem_text);
                    busy[i] = true;
                    if (!ThreadStart::start(optimizers[i])) {
                        busy[i] = false;
                        refused = true;
                    } else {
                        // Number of jobs that got at least one thread. The maximum keeps the
                        // second and later threads of a job from counting it again.
                        jobs_begun = qMax(jobs_begun, job + 1);
                    }
                }
                if (refused)
                    break;
                ++started;
                // The tables are emptied once a job runs, so that a search that
                // cannot make its threads leaves them as they were.
                if (clearFirst && !tables_cleared) {
                    tables_cleared = true;
                    emit signal_clear_database();
                }
                // Emitted with the mutex released, so a directly connected receiver may call a
                // slot that locks it, such as slot_stopVNS().
                emit signal_console(text, false, 0, Qt::black);
                emit signal_start_job_on_process(job, i);
                // Includes the job just started: of 10 jobs the first reports 10 and the last 1.
                // The 0 follows from search() once the hand-out is over.
                emit signal_jobs_remaining(jobs - job);
            }
            // A job runs on the threads that could be made for it.
            if (started > 0) {
                loneTries = 0;
                std::lock_guard<std::mutex> locker(mutex);
                // A stop may have moved the cursor to the end meanwhile; adding one then would
                // push it past the end.
                if (cursor == job)
                    ++cursor;
            } else if (refused && job >= 0) {
                // Failures count only while no thread of the search runs, and any successful start
                // sets them back to 0. The fifth in a row gives up, after four waits of at most
                // 200 ms each.
                if (!anyBusy() && ++loneTries >= LONE_TRIES) {
                    std::lock_guard<std::mutex> locker(mutex);
                    for (int k = job; k < jobs; ++k)
                        not_run.append(k);
                    not_run_why = ThreadStart::failure();
                    cursor = jobs;
                    return;
                }
                // Retries of the same job come back here, so `told` limits the message to one for
                // each waiting job.
                if (told != job)
                    emit signal_console(QStringLiteral("Job %1/%2 waits: %3").arg(job + 1).arg(jobs).arg(ThreadStart::failure()),
                                        false, 0, Qt::red);
                told = job;
            }
        }
        // Optimizers beyond a lowered thread count stop.
        for (int i = threads; i < NB_OPTIMIZERS; ++i)
            if (busy[i] && !optimizers[i]->isStopped())
                optimizers[i]->slot_terminate();
        // When a job has just been started without a refusal the loop goes round at once for the
        // next one; it sleeps only when threads or idle optimizers are lacking.
        if (refused || idle.size() < perJob)
            waitForChange(seen);
    }
}

// Memory that runs out in a job's thread ends that job (Optimizer); here, in
// the hand-out or the collection, it ends the search: its threads stop, and
// what the jobs found stays in their sets, which the box counts.
void OPTManager::run()
{
    try {
        search();
    } catch (const std::bad_alloc &) {
        // Comes before the report, whose strings need memory themselves.
        MemoryReserve::release();
        ranOutOfMemory();
    }
    // The last write of the thread. It pairs with the acquire loads in join() and slot_startVNS(),
    // which thereby see everything the search wrote.
    run_ended.store(true, std::memory_order_release);
}

void OPTManager::ranOutOfMemory()
{
    {
        std::lock_guard<std::mutex> locker(mutex);
        cursor = orders.size();
        halted = true;
    }
    // Called directly, as a signal from this thread would only be queued to the thread the
    // optimizers live on. The joins below need the stop flag set now, and the sets are counted
    // only after them, when nothing writes to them any more.
    for (Optimizer *opt : qAsConst(optimizers))
        opt->slot_terminate();
    int kept = 0;
    for (int i = 0; i < NB_OPTIMIZERS; ++i) {
        optimizers[i]->join();
        busy[i] = false;
    }
    for (OptimalSolutions *set : qAsConst(job_sets))
        kept += set->size();
    // The list may hold the start graphs, some of the graphs found, or all.
    const int waiting = loader ? loader->size() : 0;
    const QString text = QStringLiteral("Memory ran out in the search's job manager and the search ended. Its jobs "
                                        "had found %1 graphs; the list of graphs waiting for the Explorer holds %2 "
                                        "(Add graphs).")
                             .arg(kept)
                             .arg(waiting);
    emit signal_console(text, false, 0, Qt::red);
    emit signal_jobs_failed(text);
    // The closing signals of a normal end are sent here too, since the exception may have skipped
    // them at any point; a raised "please wait" is taken back last.
    emit signal_jobs_remaining(0);
    emit signal_optimization_complete();
    emit signal_nb_graphs(QString::number(waiting) + QStringLiteral(" graphs waiting"));
    emit signal_enable_add_graphs(waiting > 0);
    emit signal_please_wait(false);
}

// The jobs memory ran out in, and what they keep.
void OPTManager::reportOutOfMemory(const QVector<int> &jobs)
{
    // Called after all optimizers are joined, so the sizes are final.
    int kept = 0;
    for (int k : jobs)
        kept += job_sets.at(k)->size();
    const QString graphs = kept == 1 ? QStringLiteral("1 graph") : QStringLiteral("%1 graphs").arg(kept);
    const QString text = QStringLiteral("Memory ran out in %1 of the search's %2 jobs: %3. %4 the %5 found until "
                                        "then, which count among the search's graphs.")
                             .arg(jobs.size())
                             .arg(orders.size())
                             .arg(jobNames(jobs))
                             .arg(jobs.size() == 1 ? QStringLiteral("It ended there and keeps")
                                                   : QStringLiteral("Each ended there; together they keep"))
                             .arg(graphs);
    emit signal_console(text, false, 0, Qt::red);
    emit signal_jobs_failed(text);
}

void OPTManager::search()
{
    emit signal_optimization_starts();
    for (int i = 0; i < NB_OPTIMIZERS; ++i) {
        new_bests[i] = 0;
        busy[i] = false;
    }
    not_run.clear();
    tables_cleared = false;
    // Read once, so that a change of the setting during the search cannot alter whether the tables
    // are emptied.
    const bool fromRandom = start_random;
    // Every job starts from this one copy, and unsearched() later compares it with the graphs
    // found, while the list itself may change meanwhile.
    QStringList start;
    if (loader)
        for (const QString &g : loader->getGraphs())
            start.append(g);

    handOut(start, !fromRandom);

    emit signal_jobs_remaining(0);
    // The hand-out is over but the last jobs may still be running. After these joins the job sets
    // can be read without a lock.
    for (int i = 0; i < NB_OPTIMIZERS; ++i) {
        optimizers[i]->join();
        busy[i] = false;
    }

    bool wasHalted;
    int begun;
    int jobsRun;
    {
        std::lock_guard<std::mutex> locker(mutex);
        wasHalted = halted;
        begun = jobs_begun;
        // After a halt only jobs that were begun count; otherwise all but those given up. With 12
        // jobs, 3 of them not run and 1 out of memory, 12 - 3 - 1 = 8 are reported as run.
        jobsRun = wasHalted ? jobs_begun : orders.size() - not_run.size();
    }
    // A job memory ran out in counts as one that did not run.
    QVector<int> failed;
    for (int k = 0; k < job_sets.size(); ++k)
        if (job_sets[k]->ranOutOfMemory())
            failed.append(k);
    jobsRun -= failed.size();
    emit signal_please_wait(true);
    // No job ran: the tables, the list a search starts from and the graphs
    // waiting for "Add graphs" stay as they were.
    if (begun == 0) {
        // This early return leaves the hand-over list alone. It is reached when no thread could be
        // made, when the halt came before the first job, or when there were no jobs.
        const QString untouched = QStringLiteral("The tables and the graphs a search starts from are as they were.");
        if (!not_run.isEmpty())
            reportNotRun(not_run, not_run_why, untouched);
        emit signal_console(endLine(wasHalted, 0, orders.size(), 0), false, 0, Qt::blue);
        if (not_run.isEmpty())
            emit signal_console(untouched, false, 0, Qt::blue);
        emit signal_optimization_complete();
        emit signal_please_wait(false);
        return;
    }

    // Filled in job order and without removing duplicates, so a graph found by two jobs counts
    // twice in the numbers reported below.
    QVector<QString> found;
    for (OptimalSolutions *set : qAsConst(job_sets)) {
        AllocationFault::checkpoint();
        found += set->graphs();
    }
    const int count = found.size();
    // The graphs of the orders some job did not take in whole go back with
    // the graphs found, unless the tables were never emptied.
    QVector<int> orders_kept;
    const QVector<QString> kept = tables_cleared ? unsearched(start, found, &orders_kept) : QVector<QString>();
    const int others = tables_cleared ? otherOrders(start) : 0;
    start.clear();
    if (loader) {
        // The old content, the start graphs included, is replaced by the graphs found plus the
        // start graphs worth keeping. `kept` and `others` are worked out from the copy before it
        // is cleared.
        loader->clear();
        for (const QString &g : qAsConst(found))
            loader->addGraph(g);
        for (const QString &g : kept)
            loader->addStartGraph(g);
    }
    emit signal_nb_graphs(QStringLiteral("0 graphs waiting"));
    // What this run put in and what now waits, whatever a stack or a load
    // meanwhile made of the list.
    const int added = loader ? count + kept.size() : 0;
    QString keptLine;
    if (!kept.isEmpty())
        keptLine = keptText(kept.size(), orders_kept, auto_add);
    if (!not_run.isEmpty())
        reportNotRun(not_run, not_run_why, keptLine);
    if (!failed.isEmpty())
        reportOutOfMemory(failed);
    emit signal_console(endLine(wasHalted, jobsRun, orders.size(), count), false, 0, Qt::blue);
    // The line on kept graphs is told once: within the report on jobs not run if there is one,
    // otherwise here.
    if (!keptLine.isEmpty() && not_run.isEmpty())
        emit signal_console(keptLine, false, 0, Qt::blue);
    if (others > 0)
        emit signal_console(QStringLiteral("%1 of the graphs the search started from are of orders it did not search; "
                                           "they were dropped with the tables.")
                                .arg(others),
                            false, 0, Qt::blue);
    emit signal_console(QStringLiteral("Nb Sols = ") + QString::number(count), false, 0, Qt::blue);
    emit signal_optimization_complete();
    emit signal_nb_graphs(QString::number(added) + QStringLiteral(" graphs waiting"));
    // Added ones are told by the graph table, which alone knows how many got a
    // row; waiting ones here.
    if (auto_add) {
        // This sets the displayed count back to 0 right after the line above has shown the number
        // added.
        slot_add_graphs_analyst();
    } else {
        emit signal_enable_add_graphs(true);
        if (added > 0)
            emit signal_console(QString::number(added) + QStringLiteral(" graphs waiting: press Add graphs"), false, 0,
                                Qt::blue);
    }
    emit signal_please_wait(false);
}

// The start graphs of the searched orders whose jobs did not all take them
// in (no thread, a halt, a limit reached first), less those found again, in
// their order; `keptOrders` gets those orders.
QVector<QString> OPTManager::unsearched(const QStringList &start, const QVector<QString> &found,
                                        QVector<int> *keptOrders) const
{
    // One job that did not take in the start graphs is enough to keep its order open. If order 7
    // was searched for max and for min and only the max job took them in, its start graphs are
    // kept.
    QSet<int> open;
    for (int k = 0; k < orders.size(); ++k)
        if (!job_sets[k]->startTaken())
            open.insert(orders[k]);
    QVector<QString> kept;
    if (open.isEmpty())
        return kept;
    const QSet<QString> again(found.cbegin(), found.cend());
    // Used only to read the order of each graph string. A string that does not load is left out.
    Graph reader(QStringLiteral("start"), false);
    QSet<int> seen;
    for (const QString &g : start) {
        if (!reader.loadCurrentGraph(g) || !open.contains(reader.getNbNodes()) || again.contains(g))
            continue;
        kept.append(g);
        seen.insert(reader.getNbNodes());
    }
    keptOrders->clear();
    for (int o : qAsConst(seen))
        keptOrders->append(o);
    // A QSet has no defined order, and keptText() lists the orders as they come.
    std::sort(keptOrders->begin(), keptOrders->end());
    return kept;
}

// Counts the start graphs whose order no job of this search had; strings that do not load are not
// counted.
int OPTManager::otherOrders(const QStringList &start) const
{
    const QSet<int> searched(orders.cbegin(), orders.cend());
    Graph reader(QStringLiteral("start"), false);
    int count = 0;
    for (const QString &g : start)
        if (reader.loadCurrentGraph(g) && !searched.contains(reader.getNbNodes()))
            ++count;
    return count;
}

// keptOrders must not be empty, as the last name is taken unconditionally; the caller asks for the
// text only when graphs were kept. Orders 5, 6 and 7 read "5, 6 and 7".
QString OPTManager::keptText(int kept, const QVector<int> &keptOrders, bool added)
{
    QStringList names;
    for (int o : keptOrders)
        names << QString::number(o);
    const QString list = names.size() == 1 ? names.first()
                                           : names.mid(0, names.size() - 1).join(QStringLiteral(", "))
                                                 + QStringLiteral(" and ") + names.last();
    return QStringLiteral("%1 of the graphs the search started from, of %2 %3, were not searched and are kept: %4.")
        .arg(kept)
        .arg(names.size() == 1 ? QStringLiteral("order") : QStringLiteral("orders"))
        .arg(list)
        .arg(added ? QStringLiteral("they go back to the tables with the graphs found")
                   : QStringLiteral("they wait with the graphs found for Add graphs"));
}

// A halt takes precedence, even if every job had run by then. Without one, 8 of 12 jobs and 1
// graph give "Search ended: 8 of 12 jobs ran, 1 graph found."; "Search done" needs the full
// number.
QString OPTManager::endLine(bool halted, int jobsRun, int jobs, int graphs)
{
    const QString found = graphs == 1 ? QStringLiteral("1 graph found") : QString::number(graphs) + QStringLiteral(" graphs found");
    if (halted)
        return QStringLiteral("Search halted: %1 of %2 %3 ran, %4.")
            .arg(jobsRun)
            .arg(jobs)
            .arg(jobs == 1 ? QStringLiteral("job") : QStringLiteral("jobs"))
            .arg(found);
    // Jobs no thread could be made for did not run.
    if (jobsRun < jobs)
        return QStringLiteral("Search ended: %1 of %2 jobs ran, %3.").arg(jobsRun).arg(jobs).arg(found);
    return QStringLiteral("Search done: %1 %2 ran, %3.").arg(jobs).arg(jobs == 1 ? QStringLiteral("job") : QStringLiteral("jobs")).arg(found);
}

bool OPTManager::join(unsigned long ms)
{
    // On a timeout the thread may still be writing, so the acquire below is made only after a
    // successful wait.
    if (!wait(ms))
        return false;
    (void)run_ended.load(std::memory_order_acquire);
    return true;
}

void OPTManager::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer) {
        QThread::timerEvent(event);
        return;
    }
    const bool running = isRunning();
    const int threads = nb_threads;
    for (int i = 0; i < NB_OPTIMIZERS; ++i) {
        // -1 marks an optimizer that has no job or lies beyond the thread count, as distinct from
        // 0, a busy one without a new best since the last tick.
        const int v = (running && i < threads && busy[i]) ? new_bests[i].load() : -1;
        emit signal_opt_stats(i, v);
    }
    emit signal_timer();
    for (int i = 0; i < NB_OPTIMIZERS; ++i)
        new_bests[i] = 0;
}

// Merges bursts of new best graphs into one redraw. If five arrive together, the first queues
// publishBest() behind the other four, and by the time it runs pending_graph holds the fifth.
void OPTManager::slot_best_graph(QString g, QString record, int thread)
{
    Q_UNUSED(record)
    Q_UNUSED(thread)
    pending_graph = g;
    if (publish_scheduled)
        return;
    publish_scheduled = true;
    QMetaObject::invokeMethod(this, [this] { publishBest(); }, Qt::QueuedConnection);
}

// The board shows the newest best graph and the board problem's values on it.
void OPTManager::publishBest()
{
    QVN_ASSERT_GUI_THREAD();
    // Cleared before the early return, or a later graph would find the flag still set and never be
    // shown.
    publish_scheduled = false;
    if (!graph || pending_graph.isEmpty())
        return;
    // Taken before the load, which replaces the board's graph and with it the order to compare
    // against.
    const int shownOrder = graph->getNbNodes();
    graph->loadCurrentGraph(pending_graph);
    pending_graph.clear();
    graph->best_backup();
    // Vertices new to the board would stand where they last stood, on top of
    // others: a graph of another order is laid out afresh, at the board's scale.
    if (graph->getNbNodes() != shownOrder) {
        graph->place_circle(100.0);
        graph->slot_rescale(false);
    }
    if (problem)
        problem->best_backup();
    graph->update_display();
}
