// Runs a search headless on a problem file and prints, for each job, the best
// objective value over time and the evaluations per second per thread.
//
//   bench_search PROBLEM.qvn3 [--orders A-B] [--threads N] [--per-job M]
//                [--time SECONDS] [--seed S] [--agressivity A]

#include "analysis/dataloader.h"
#include "graph/graph.h"
#include "optimizer/optimalsolutions.h"
#include "optimizer/optimizer.h"
#include "optimizer/optmanager.h"
#include "problem/eval.h"
#include "problem/problem.h"
#include "problem/solution.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>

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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s PROBLEM.qvn3 [--orders A-B] [--threads N] [--per-job M] [--time S] "
                             "[--seed S] [--agressivity A]\n", argv[0]);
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
            ++log.threads;
        }, Qt::DirectConnection);
    }
    QObject::connect(&manager, &QThread::finished, &app, &QCoreApplication::quit);
    manager.slot_startVNS();
    app.exec();

    std::printf("problem %s, orders %d-%d, %d threads, %d per job, %d s per job, seed %d, agressivity %d\n",
                qPrintable(args[1]), p1min, p1max, threads, perJob, seconds, seed, agressivity);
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
    }
    return 0;
}
