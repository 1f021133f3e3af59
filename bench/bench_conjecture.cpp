// Prints what the conjecture engine does: evaluations per second (of the wall
// clock and of the engine thread's CPU) for 2, 5 and 10 variables on 100 and
// 10,000 rows, the share of the convex hull's facets
// that a search over every sign pattern finds on random tables of 2 and 3
// variables, and the time from a cancel to the end of the run.
#include "analysis/conjectureengine.h"
#include "../tests/testkit/smallhull.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

namespace {
using Rows = QVector<QVector<double> >;

// Returns n rows of d values drawn uniformly from 0 up to 10. The generator starts from the given
// seed, so a repeated run of the same program measures the same table.
Rows randomRows(int d, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    Rows rows(n, QVector<double>(d));
    for (QVector<double> &x : rows)
        for (double &v : x)
            v = u(gen);
    return rows;
}

// Loads a table into the engine, replacing what an earlier call put there, so one engine can serve
// several jobs. The header is built from the number of weights, which therefore has to equal the
// width of the rows. Each point carries its row number as its graph.
void feed(ConjectureEngine &e, const Rows &rows, const QVector<double> &weights)
{
    QStringList names;
    for (int k = 0; k < weights.size(); ++k)
        names << QStringLiteral("x%1").arg(k);
    e.clear();
    e.setHeader(names);
    e.setWeights(weights);
    for (int r = 0; r < rows.size(); ++r)
        e.addPoint(rows.at(r), r);
}

// The calling thread's CPU time: on a shared machine the wall clock counts
// the other programs' turns too.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Calls run() directly instead of start(), so the search runs on the calling thread and
// threadCpuSeconds() sees its work.
void evaluationRate(int d, int n, int limitMs)
{
    ConjectureEngine e(0);
    // The seed depends on the table's shape: d = 2 and n = 100 give 100 + 200 = 300.
    feed(e, randomRows(d, n, 100u + unsigned(d * n)), QVector<double>(d, 1.0));
    e.setTimeLimit(limitMs);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuSeconds();
    e.run();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = threadCpuSeconds() - cpuBefore;
    std::printf("  d=%2d n=%6d: %10.0f evaluations/s (%lld in %.2f s), %10.0f per CPU second\n", d, n,
                e.getEvaluations() / seconds, static_cast<long long>(e.getEvaluations()), seconds,
                e.getEvaluations() / cpu);
}

// Searches each random table once per sign pattern and compares the reported inequalities with the
// facets SmallHull computes. limitMs applies to each job, not to the whole table.
void hullShare(int d, int n, int tables, int limitMs)
{
    int facets = 0;
    int found = 0;
    int wrong = 0;
    for (int t = 0; t < tables; ++t) {
        const Rows rows = randomRows(d, n, 7u + unsigned(t));
        const QVector<SmallHull::Facet> hull = SmallHull::facets(rows);
        // One flag per facet, so a facet reported by several jobs counts once. wrong, in contrast,
        // goes up with each report that matches no facet, repeats included.
        QVector<bool> hit(hull.size(), false);
        ConjectureEngine e(0);
        // A connection to a lambda without a context object is called directly by the emitting
        // thread. As run() is called here on this thread, hit is up to date when it returns.
        QObject::connect(&e, &ConjectureEngine::signal_new_conjecture, [&](Conjecture c) {
            bool facet = false;
            for (int f = 0; f < hull.size(); ++f) {
                if (SmallHull::sameFacet(hull.at(f), c.getCoefs(), c.getOffset(), 1e-4)) {
                    hit[f] = true;
                    facet = true;
                }
            }
            wrong += facet ? 0 : 1;
        });
        // Bit k of job gives the sign of weight k, so the 2^d jobs cover every pattern. With d =
        // 2, job 1 is (1, -1) and job 2 is (-1, 1).
        for (int job = 0; job < (1 << d); ++job) {
            QVector<double> w(d);
            for (int k = 0; k < d; ++k)
                w[k] = (job >> k) & 1 ? 1.0 : -1.0;
            feed(e, rows, w);
            e.setTimeLimit(limitMs);
            e.run();
        }
        facets += hull.size();
        found += int(hit.count(true));
    }
    std::printf("  d=%d n=%d, %d tables: %d of %d hull facets found (%.1f%%), %d inequalities not facets\n", d, n,
                tables, found, facets, 100.0 * found / facets, wrong);
}

// Unlike the other measurements, this one uses start(), since the search needs its own thread for
// cancel() to reach it from here.
void cancelDelay(int d, int n)
{
    ConjectureEngine e(0);
    feed(e, randomRows(d, n, 99u), QVector<double>(d, 1.0));
    e.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QThread::msleep(10);
    clock.restart();
    e.cancel();
    // Blocks until the engine's thread has ended, so the time covers the whole shutdown. It also
    // keeps the engine from being destroyed while its thread runs.
    e.wait();
    std::printf("  d=%2d n=%6d: %.3f ms from cancel to completion\n", d, n, clock.nsecsElapsed() / 1e6);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Engine evaluations per second (one engine, one sign pattern)\n");
    for (int d : {2, 5, 10})
        for (int n : {100, 10000})
            evaluationRate(d, n, 2000);
    std::printf("Share of hull facets found (every sign pattern, 300 ms per job)\n");
    // Ten tables with 4 patterns of 300 ms take about 12 s if the jobs use their full time; the 8
    // patterns of three variables take about 24 s.
    hullShare(2, 40, 10, 300);
    hullShare(3, 30, 10, 300);
    std::printf("Cancel to completion (after 500 ms of search)\n");
    for (int d : {2, 5, 10})
        cancelDelay(d, 10000);
    return 0;
}
