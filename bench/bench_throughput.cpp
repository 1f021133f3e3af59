// Evaluations per CPU second of each elementary invariant through a one-item
// problem, evaluated as the search does (one edge changed, Problem::eval), on
// K_n and G(n, 1/2) for n = 10, 16, 24, 32, beside a plain native loop on the
// same graphs (bit rows; Eigen's eigenvalues-only solver for the spectra), with
// the heap allocations (malloc, calloc, realloc: Qt's containers included)
// per evaluation.
//
//   bench_throughput [--ms M] [--only KEYWORD,...] [--table]
//
// --table prints one machine-readable line per row (bench/bench_throughput.py
// reads them and adds NetworkX's figures on the same graphs, given in graph6).
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QApplication>
#include <QStringList>

#include <eigen3/Eigen/Dense>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>

// Every heap allocation of the program, counted below the C++ allocator so
// that Qt's containers count too (glibc; not under the address sanitizer,
// whose own allocator must serve them).
static std::atomic<long> allocations{0};
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
// These are glibc's own entry points behind the public names; the replacements below forward to
// them because calling malloc from inside malloc would recurse. free is not replaced, so blocks
// still return to the allocator they came from.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *malloc(size_t size)
{
    // Relaxed order is enough, since only the total is read and no other data is published through
    // the counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
// Counts each call, whether the block grows in place or moves, so a container that grows step by
// step shows each step.
void *realloc(void *p, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif

namespace {

using Rows = const quint32 *;
using NativeFn = double (*)(Rows, int);

// Bit j of a[v] is set when v and j are adjacent, so the degree is a bit count. One 32-bit word
// per row limits n to 32.
int deg(Rows a, int v) { return __builtin_popcount(a[v]); }

// Sums term(deg i, deg j) over the edges, each taken once from its lower end.
template <typename Term>
double edgeSum(Rows a, int n, Term term)
{
    double s = 0;
    // ~1u << i clears bits 0 to i: for i = 2 it leaves bits 3 and up, and for i = 31 nothing. m &=
    // m - 1 then drops the lowest neighbour left.
    for (int i = 0; i < n; ++i)
        for (quint32 m = a[i] & (~1u << i); m; m &= m - 1)
            s += term(deg(a, i), deg(a, __builtin_ctz(m)));
    return s;
}

int triangles(Rows a, int n)
{
    int t = 0;
    for (int i = 0; i < n; ++i)
        for (quint32 m = a[i] & (~1u << i); m; m &= m - 1) {
            const int j = __builtin_ctz(m);
            // Only common neighbours above j count, so a triangle i < j < k is found once, at its
            // two smallest vertices.
            t += __builtin_popcount(a[i] & a[j] & (~1u << j));
        }
    return t;
}

// mult[x] is the number of vertices of degree x and eta the number of distinct degrees. On the
// path with 3 vertices, mult[1] = 2, mult[2] = 1 and eta = 2: the first part is 1/3, and each of
// the two edges adds |1/2 - 2/1| = 1.5 when divided, or |2 - 2| = 0 when multiplied.
double irregularity(Rows a, int n, bool divided)
{
    int mult[33] = {};
    for (int v = 0; v < n; ++v)
        ++mult[deg(a, v)];
    int eta = 0;
    for (int x = 0; x < n; ++x)
        eta += mult[x] > 0;
    // The division cannot meet a zero: i and j are degrees of an edge's ends, so both were counted
    // in mult.
    return (eta - 1.0) / n + edgeSum(a, n, [&](int i, int j) {
               return divided ? std::fabs(double(i) / mult[i] - double(j) / mult[j])
                              : std::fabs(double(mult[i]) * i - double(mult[j]) * j);
           });
}

// Eigenvalues of A (laplacian false) or L = D - A, by Eigen, without a heap allocation.
using Fixed = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, 32, 32>;
using Values = Eigen::SelfAdjointEigenSolver<Fixed>::RealVectorType;
// The result refers to the static solver's storage: the next call overwrites it, so use one
// spectrum before asking for another, and call from one thread only.
const Values &spectrum(Rows a, int n, bool laplacian)
{
    // The maximum size of 32 in the type keeps the coefficients inside the object, so resizing up
    // to n = 32 never touches the heap.
    static Fixed m;
    static Eigen::SelfAdjointEigenSolver<Fixed> solver(32);
    m.resize(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = i == j ? (laplacian ? deg(a, i) : 0) : ((a[i] >> j) & 1u ? (laplacian ? -1 : 1) : 0);
    solver.compute(m, Eigen::EigenvaluesOnly);
    return solver.eigenvalues(); // increasing
}

double sumOf(const Values &l, double (*f)(double))
{
    double s = 0;
    for (int k = 0; k < l.size(); ++k)
        s += f(l[k]);
    return s;
}

// The keyword both names the item given to the factory and is what --only matches; native must
// compute the same invariant from the bit rows.
struct Row {
    const char *keyword;
    NativeFn native;
};

// The lambdas capture nothing, which is what lets them convert to NativeFn. Entries that give one
// value per vertex fill a static array and return its first element.
const Row ROWS[] = {
    {"ORDER", [](Rows, int n) { return double(n); }},
    {"SIZE", [](Rows a, int n) { int m = 0; for (int v = 0; v < n; ++v) m += deg(a, v); return m / 2.0; }},
    {"DEGMAX", [](Rows a, int n) { int b = 0; for (int v = 0; v < n; ++v) b = std::max(b, deg(a, v)); return double(b); }},
    {"DEGMIN", [](Rows a, int n) { int b = n; for (int v = 0; v < n; ++v) b = std::min(b, deg(a, v)); return double(b); }},
    {"DEGREES", [](Rows a, int n) { static double d[32]; for (int v = 0; v < n; ++v) d[v] = deg(a, v); return d[0]; }},
    {"PENDING", [](Rows a, int n) { int p = 0; for (int v = 0; v < n; ++v) p += deg(a, v) == 1; return double(p); }},
    {"KCHERRIES", [](Rows a, int n) {
         static double d[32];
         // A mask of the degree-1 vertices, so that the count for v below is one AND and one bit
         // count.
         quint32 leaves = 0;
         for (int v = 0; v < n; ++v)
             leaves |= quint32(deg(a, v) == 1) << v;
         for (int v = 0; v < n; ++v)
             d[v] = __builtin_popcount(a[v] & leaves);
         return d[0]; }},
    {"DENSITY", [](Rows a, int n) { int m = 0; for (int v = 0; v < n; ++v) m += deg(a, v); return m / (n * (n - 1.0)); }},
    {"PLATT", [](Rows a, int n) { return edgeSum(a, n, [](int i, int j) { return i + j - 2.0; }); }},
    {"RANDIC", [](Rows a, int n) { return edgeSum(a, n, [](int i, int j) { return 1 / std::sqrt(double(i) * j); }); }},
    {"ZAGREBM1", [](Rows a, int n) { double s = 0; for (int v = 0; v < n; ++v) s += double(deg(a, v)) * deg(a, v); return s; }},
    {"ZAGREBM2", [](Rows a, int n) { return edgeSum(a, n, [](int i, int j) { return double(i) * j; }); }},
    {"GA", [](Rows a, int n) { return 2 * edgeSum(a, n, [](int i, int j) { return std::sqrt(double(i) * j) / (i + j); }); }},
    {"ABC", [](Rows a, int n) { return edgeSum(a, n, [](int i, int j) { return std::sqrt((i + j - 2.0) / (double(i) * j)); }); }},
    {"IRRDIV", [](Rows a, int n) { return irregularity(a, n, true); }},
    {"IRRMULT", [](Rows a, int n) { return irregularity(a, n, false); }},
    {"TRIANGLES", [](Rows a, int n) { return double(triangles(a, n)); }},
    {"K4", [](Rows a, int n) {
         int c = 0;
         for (int i = 0; i < n; ++i)
             for (quint32 js = a[i] & (~1u << i); js; js &= js - 1) {
                 const int j = __builtin_ctz(js);
                 // The common neighbours of i and j; k is taken from them above j and the last
                 // vertex above k, so each K4 is counted once, with its vertices in increasing
                 // order. K_4 gives 1, from i = 0, j = 1, k = 2 and the single bit 3.
                 const quint32 common = a[i] & a[j];
                 for (quint32 ks = common & (~1u << j); ks; ks &= ks - 1) {
                     const int k = __builtin_ctz(ks);
                     c += __builtin_popcount(common & a[k] & (~1u << k));
                 }
             }
         return double(c); }},
    {"CLAWS", [](Rows a, int n) {
         int c = 0;
         for (int v = 0; v < n; ++v) {
             // Only vertices of degree exactly 3 count: a centre with more neighbours adds
             // nothing, even if three of them are independent.
             if (deg(a, v) != 3)
                 continue;
             bool independent = true;
             // The neighbourhood is independent when no neighbour of v has a neighbour in a[v].
             for (quint32 m = a[v]; m; m &= m - 1)
                 independent = independent && !(a[__builtin_ctz(m)] & a[v]);
             c += independent;
         }
         return double(c); }},
    {"CLUSCOEF", [](Rows a, int n) {
         static double c[32];
         for (int v = 0; v < n; ++v) {
             const int d = deg(a, v);
             int t = 0;
             for (quint32 m = a[v]; m; m &= m - 1)
                 t += __builtin_popcount(a[v] & a[__builtin_ctz(m)]);
             // t has counted each edge between neighbours from both ends, so it is divided by d(d
             // - 1) and not by half of it. Degrees 0 and 1 would divide by zero and give 0.
             c[v] = d <= 1 ? 0.0 : double(t) / (d * (d - 1.0));
         }
         return c[0]; }},
    {"GCLUSCOEF", [](Rows a, int n) {
         // p counts the pairs of neighbours at each vertex. A triangle holds three such pairs, so
         // p - 2t counts each triangle once plus the open pairs. On K_4, p = 12 and t = 4, which
         // gives 4 / (12 - 8) = 1.
         long p = 0;
         for (int v = 0; v < n; ++v)
             p += deg(a, v) * (deg(a, v) - 1) / 2;
         const int t = triangles(a, n);
         return p - 2 * t > 0 ? double(t) / (p - 2 * t) : 0.0; }},
    {"ENERGY", [](Rows a, int n) { return sumOf(spectrum(a, n, false), [](double x) { return std::fabs(x); }); }},
    {"EE", [](Rows a, int n) { return sumOf(spectrum(a, n, false), [](double x) { return std::exp(x); }); }},
    {"CHEMENERGY", [](Rows a, int n) { return sumOf(spectrum(a, n, false), [](double x) { return x > 1e-6 ? x : 0.0; }); }},
    {"HOMOLUMO", [](Rows a, int n) { const auto &l = spectrum(a, n, false); return l[n - n / 2] - l[n - n / 2 - 1]; }},
    {"ALGCONN", [](Rows a, int n) { return spectrum(a, n, true)[1]; }},
    {"KIRCHHOFF", [](Rows a, int n) {
         // The eigenvalues come in increasing order and l[0] is the Laplacian's zero, so the sum
         // starts at 1. On K_n the others all equal n, and the result is n - 1.
         const auto &l = spectrum(a, n, true);
         double s = 0;
         for (int k = 1; k < n; ++k)
             s += 1 / l[k];
         return n * s; }},
};

// A volatile store must be carried out, so the compiler cannot drop the native call whose result
// nobody reads.
volatile double sink;

// Fills the Graph and the bit rows from the same draws, so both sides measure the same graph. The
// seed depends on n alone (317 for n = 10), which gives each keyword the same graph of that order.
void makeGraph(Graph &g, quint32 *rows, int n, bool complete)
{
    qvn_srand(quint64(n) * 31 + 7);
    g.clear();
    for (int v = 0; v < n; ++v)
        g.addNode();
    for (int i = 0; i < n; ++i)
        rows[i] = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (complete || qvn_rand() < 0.5) {
                g.addEdge(i, j);
                rows[i] |= 1u << j;
                rows[j] |= 1u << i;
            }
}

// Counts the calling thread only; work done on another thread would not show in the rates.
double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs body(k) for about ms milliseconds of this thread's CPU time (the
// machine may be shared); calls per CPU second. Rounds double until one takes
// a millisecond, so reading the clock (a system call) costs nothing that shows.
template <typename Body>
double rate(int ms, Body body)
{
    const double start = cpuSeconds();
    long calls = 0;
    long round = 64;
    double spent = 0;
    while (spent < ms / 1000.0) {
        // k runs on from round to round. Rounds start at 64 and only double, so the total number
        // of calls is even and a body that toggles pairs by pairOf ends with its graph restored.
        for (long k = 0; k < round; ++k)
            body(calls + k);
        calls += round;
        const double now = cpuSeconds() - start;
        // With 64 calls in 0.4 ms, the round grows to 128 and then 256, which takes about 1.6 ms
        // and is kept.
        if (now - spent < 1e-3)
            round *= 2;
        spent = now;
    }
    return calls / spent;
}

// The pair changed by call k: the search changes one pair per evaluation;
// here it is removed and put back on alternate calls, so the graph stays near
// the named one.
void pairOf(long k, int n, int &i, int &j)
{
    // Calls 2q and 2q + 1 share pair q, numbered row by row. For n = 10, pairs 0 to 8 are (0,1) to
    // (0,9); k = 18 gives p = 9, the loop takes off 9, and the pair is (1,2). After 90 calls the
    // cycle starts again.
    const long p = (k / 2) % (n * (n - 1) / 2);
    i = 0;
    long rest = p;
    while (rest >= n - 1 - i) {
        rest -= n - 1 - i;
        ++i;
    }
    j = i + 1 + int(rest);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed; a
    // platform chosen by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--ms"));
    const int ms = at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : 150;
    const int only = args.indexOf(QStringLiteral("--only"));
    const QStringList wanted = only >= 0 && only + 1 < args.size() ? args[only + 1].split(QLatin1Char(',')) : QStringList();
    const bool table = args.contains(QStringLiteral("--table"));
    if (!table)
        std::printf("%-11s %3s %-8s %12s %12s %7s %9s\n", "keyword", "n", "graph", "project/s", "native/s", "ratio", "allocs");
    for (const Row &row : ROWS) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(row.keyword)))
            continue;
        for (int n : {10, 16, 24, 32})
            for (bool complete : {true, false}) {
                Graph g(QStringLiteral("bench"), false);
                quint32 rows[32];
                makeGraph(g, rows, n, complete);
                // Taken before the first change, so the printed string is the named graph itself.
                const QString g6 = g.g6currentGraphData();
                Problem p(&g, QStringLiteral("bench"), false);
                Calculus *item = BuildCalculus::makeCalculus(QLatin1String(row.keyword), false);
                p.addInvariantItemLoadMode(item);
                Calculus *z = BuildCalculus::makeCalculus(QStringLiteral("MAXIMIZE"), false);
                p.addZItem(z);
                p.link1(item, z);
                Eval e;
                const auto evaluate = [&](long k) {
                    int i, j;
                    pairOf(k, n, i, j);
                    // Toggling by the present state serves both cases: an edge is removed and then
                    // put back, a missing one added and then removed.
                    if (g.edge(i, j))
                        g.remEdge(i, j);
                    else
                        g.addEdge(i, j);
                    p.eval(&e);
                };
                // These calls also keep first-time allocations out of the count, which starts only
                // after them.
                for (int k = 0; k < 64; ++k)
                    evaluate(k); // back to the named graph after an even count
                const long before = allocations.load();
                long calls = 0;
                // rate returns only the speed, so the calls are counted here for the division
                // below.
                const double project = rate(ms, [&](long k) { evaluate(k); ++calls; });
                const double allocs = double(allocations.load() - before) / calls;
                const double native = rate(ms, [&](long k) {
                    int i, j;
                    pairOf(k, n, i, j);
                    // The same pair sequence as the project's side, on rows that the runs above
                    // left untouched. Both rows flip to keep the matrix symmetric.
                    rows[i] ^= 1u << j;
                    rows[j] ^= 1u << i;
                    sink = row.native(rows, n);
                });
                const char *name = complete ? "K_n" : "G(n,1/2)";
                if (table)
                    std::printf("ROW\t%s\t%d\t%s\t%.6g\t%.6g\t%.3g\t%s\n", row.keyword, n, name, project, native, allocs,
                                qPrintable(g6));
                else
                    std::printf("%-11s %3d %-8s %12.0f %12.0f %7.2f %9.2f\n", row.keyword, n, name, project, native,
                                project / native, allocs);
                // Output to a pipe is buffered in blocks; flushing lets a reader see each row as
                // it is measured.
                std::fflush(stdout);
            }
    }
    return 0;
}
