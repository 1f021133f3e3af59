// Runs a search headless on a problem file and prints, for each job, the best
// objective value over time and the evaluations per second per thread, then
// one line with the evaluations per second of the whole run, so that a change
// that slows the search shows (compare runs alternated with the older build):
//
//   bench_search PROBLEM.qvn3 [--orders A-B] [--threads N] [--per-job M]
//                [--time SECONDS] [--seed S] [--agressivity A] [--evals E]
//
// For instance, max ENERGY over connected graphs of order 10 on 4 threads,
// with and without an address-space limit (the allocator is set as the
// program sets it under a limit):
//
//   bench_search bench/energy_max_connected.qvn3 --threads 4 --per-job 4 --time 6
//   prlimit --as=4000000000 bench_search bench/energy_max_connected.qvn3 ...
//
// --evals ends each thread after E evaluations instead: a fixed amount of work
// for an instruction count (valgrind --tool=callgrind, one thread).

#include "analysis/dataloader.h"
#include "analysis/memorybudget.h"
#include "graph/graph.h"
#include "optimizer/optimalsolutions.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/eval.h"
#include "problem/problem.h"
#include "problem/solution.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
struct Step {
    double value;
    qint64 evals;
    double ms;
};

struct JobLog {
    int order = 0;
    QVector<double> factors;
    QVector<Step> steps;
    qint64 evals = 0;     // summed over the job's optimizers at their end
    double threadMs = 0;  // summed running time of those optimizers
    double cpuMs = 0;     // and their CPU time
    int threads = 0;
};

int argValue(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return (at >= 0 && at + 1 < args.size()) ? args[at + 1].toInt() : fallback;
}

// The first objective coordinate of the job set's newest feasible best, in the problem's own sign.
bool newestValue(OptimalSolutions *set, double factor, double &value)
{
    set->lock();
    const Solution *s = set->lastSolution();
    const bool ok = s && !s->getValue()->violated() && !s->getValue()->z()->isEmpty()
                    && !s->getValue()->z()->first().isEmpty();
    if (ok)
        value = s->getValue()->z()->first().first() * factor;
    set->unlock();
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    // As the program does before any thread allocates: under a memory limit
    // all threads share one arena.
    MemoryBudget::fitAllocator();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s PROBLEM.qvn3 [--orders A-B] [--threads N] [--per-job M] [--time S] "
                             "[--seed S] [--agressivity A] [--evals E]\n", argv[0]);
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString text = QString::fromLatin1(file.readAll());
    int p1min = 10, p1max = 10;
    const int at = args.indexOf("--orders");
    if (at >= 0 && at + 1 < args.size()) {
        const QStringList range = args[at + 1].split('-');
        p1min = range.value(0).toInt();
        p1max = range.size() > 1 ? range[1].toInt() : p1min;
    }
    const int threads = argValue(args, "--threads", 1);
    const int perJob = argValue(args, "--per-job", 1);
    const int seconds = argValue(args, "--time", 10);
    const int seed = argValue(args, "--seed", 1);
    const int agressivity = argValue(args, "--agressivity", 4);
    const int evals = argValue(args, "--evals", 0);

    Graph board(QStringLiteral("graph"), false);
    Problem problem(&board, QStringLiteral("problem"), false);
    if (!problem.openString(text) || !problem.needOptimization()) {
        std::fprintf(stderr, "%s holds no problem to optimize\n", qPrintable(args[1]));
        return 1;
    }
    DataLoader loader(nullptr, nullptr, nullptr);
    OPTManager manager(&problem, &board, nullptr, nullptr, &loader);
    manager.setSeed(seed);
    manager.slot_set_nb_threads(threads);
    manager.slot_set_nb_threads_per_job(perJob);
    manager.slot_set_max_time(seconds);
    manager.slot_set_p1min(p1min);
    manager.slot_set_p1max(p1max);
    manager.slot_set_agressivity(agressivity);
    manager.slot_set_start_random(true);
    if (evals > 0) {
        manager.slot_set_max_evals(evals);
        manager.slot_set_max_time(0);
    }

    QMutex logMutex;
    QVector<JobLog> logs;
    QVector<int> pattern = problem.getOptimizationPattern();
    QVector<int> orders;
    QVector<QVector<double> > factors;
    OPTManager::buildJobs(pattern, p1min, p1max, orders, factors);
    for (int k = 0; k < orders.size(); ++k) {
        JobLog log;
        log.order = orders[k];
        log.factors = factors[k];
        logs.append(log);
    }
    for (int i = 0; i < 16; ++i) {
        Optimizer *opt = manager.getVns(i);
        QObject::connect(opt, &Optimizer::signal_best_solution_changed, opt, [&, opt](int) {
            const int job = opt->currentJob();
            double value;
            // Read under the log's lock, so the steps keep the order of the reads.
            QMutexLocker locker(&logMutex);
            if (!newestValue(opt->getBest(), logs[job].factors.value(0, 1.0), value))
                return;
            JobLog &log = logs[job];
            if (!log.steps.isEmpty() && qAbs(log.steps.last().value - value) <= 1e-9)
                return;
            qint64 evals = 0;
            for (int j = 0; j < 16; ++j)
                if (manager.getVns(j)->currentJob() == job && manager.getVns(j)->isRunning())
                    evals += manager.getVns(j)->getProblem()->nbEvals();
            log.steps.append({value, evals, opt->timeOpt()});
        }, Qt::DirectConnection);
        QObject::connect(opt, &QThread::finished, opt, [&, opt] {
            QMutexLocker locker(&logMutex);
            JobLog &log = logs[opt->currentJob()];
            log.evals += opt->getProblem()->nbEvals();
            log.threadMs += opt->timeOpt();
            // Sent from the optimizer's own thread as it ends.
            timespec cpu{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            log.cpuMs += cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
            ++log.threads;
        }, Qt::DirectConnection);
    }
    QObject::connect(&manager, &QThread::finished, &app, &QCoreApplication::quit);
    QElapsedTimer wall;
    wall.start();
    manager.slot_startVNS();
    app.exec();
    const double wallMs = double(wall.elapsed());

    std::printf("problem %s, orders %d-%d, %d threads, %d per job, %d s per job, seed %d, agressivity %d\n",
                qPrintable(args[1]), p1min, p1max, threads, perJob, seconds, seed, agressivity);
    qint64 allEvals = 0;
    double allThreadMs = 0;
    double allCpuMs = 0;
    int allThreads = 0;
    for (int k = 0; k < logs.size(); ++k) {
        const JobLog &log = logs[k];
        QStringList f;
        for (double x : log.factors)
            f << QString::number(x);
        std::printf("job %d: order %d, factors (%s)\n", k + 1, log.order, qPrintable(f.join(", ")));
        std::printf("  %-16s %12s %10s\n", "value", "evaluations", "ms");
        for (const Step &s : log.steps)
            std::printf("  %-16.10g %12lld %10.0f\n", s.value, s.evals, s.ms);
        const double perThread = log.threadMs > 0 ? log.evals / (log.threadMs / 1000.0) : 0.0;
        // The job set's own best at the end, not the last logged step.
        double best = qQNaN();
        newestValue(manager.jobSet(k), log.factors.value(0, 1.0), best);
        std::printf("  best %.10g; %lld evaluations on %d threads; %.0f evaluations/s/thread\n", best, log.evals,
                    log.threads, perThread);
        allEvals += log.evals;
        allThreadMs += log.threadMs;
        allCpuMs += log.cpuMs;
        allThreads += log.threads;
    }
    // Per thread over each thread's own running time, times the threads that
    // ran at a time: the start and end of the run do not count. Per CPU
    // second too, which a machine busy with other work changes less.
    const double perThread = allThreadMs > 0 ? allEvals / (allThreadMs / 1000.0) : 0.0;
    const double perCpu = allCpuMs > 0 ? allEvals / (allCpuMs / 1000.0) : 0.0;
    const int atOnce = qMin(threads, qMax(allThreads, 1));
    std::printf("evaluations/s %.0f on %d threads (%.0f per thread, %.0f per CPU second; %lld evaluations, %.0f ms)\n",
                perThread * atOnce, atOnce, perThread, perCpu, allEvals, wallMs);
    return 0;
}
