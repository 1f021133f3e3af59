/*
 * Random draws, a pivoted linear solver with an intercept, and three-axis turns of a point. Draws
 * go through generator(), which seeds the calling thread's PCG32 on first use; qvn_rand() scales
 * the 31-bit raw draw, and qvn_rand(int) scales that again to an integer. Generator state is
 * thread-local, so drawing needs no lock; threads share just an atomic counter that sets their
 * streams apart.
 */
#include "utils.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// PCG32: small state, good statistical quality, one instance per thread.
struct Pcg32 {
    quint64 state = 0;
    quint64 inc = 0;
    bool seeded = false;

    void seed(quint64 s, quint64 stream)
    {
        state = 0;
        // Forced odd, since the generator reaches its full period only with an odd increment.
        inc = (stream << 1u) | 1u;
        next();
        state += s;
        next();
        seeded = true;
    }

    quint32 next()
    {
        const quint64 old = state;
        state = old * 6364136223846793005ULL + inc;
        const quint32 xorshifted = quint32(((old >> 18u) ^ old) >> 27u);
        const quint32 rot = quint32(old >> 59u);
        // Rotates right by the top five bits; the mask keeps the left shift at 0 when rot is 0,
        // where a shift by 32 would be undefined.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

thread_local Pcg32 tlsGenerator;
std::atomic<quint64> threadCounter{0};

Pcg32 &generator()
{
    Pcg32 &g = tlsGenerator;
    if (!g.seeded) {
        // Each thread gets its own stream and a seed mixed from time and a counter.
        const quint64 t = quint64(std::chrono::steady_clock::now().time_since_epoch().count());
        // Two threads that read the same clock tick still differ in k, hence in stream; uniqueness
        // is all that matters, so relaxed order suffices.
        const quint64 k = threadCounter.fetch_add(1, std::memory_order_relaxed) + 1;
        g.seed(t ^ (k * 0x9E3779B97F4A7C15ULL), k);
    }
    return g;
}

} // namespace

int qvn_qrand()
{
    return int(generator().next() >> 1);
}

void qvn_srand(quint64 seed)
{
    // Bypasses generator(): seed() marks the state as seeded, so a later draw does not replace it
    // with a clock-based one.
    tlsGenerator.seed(seed, 0x5851F42D4C957F2DULL ^ (seed >> 7));
}

double qvn_rand()
{
    return double(qvn_qrand()) / 2147483647.0;
}

int qvn_rand_scale(double u, int n)
{
    if (n < 1)
        return 0;
    const int r = int(u * n);
    if (r < n)
        return r;
    std::fputs("ERROR IN QVN_RAND(int)\n", stderr);
    std::fflush(stderr);
    return n - 1;
}

int qvn_rand(int n)
{
    if (n < 1)
        return 0;
    return qvn_rand_scale(qvn_rand(), n);
}

int is_odd(int a)
{
    return a & 1;
}

QVector<double> solve(QVector<QVector<double> > A, QVector<double> b)
{
    const int n = b.size();
    bool ok = A.size() == n;
    for (int r = 0; ok && r < A.size(); ++r)
        ok = A[r].size() == n;
    if (!ok) {
        std::fputs("DIMENSION ERROR IN solve()\n", stderr);
        std::fflush(stderr);
        std::fprintf(stderr, "VEC :%d\n", n);
        std::fflush(stderr);
        std::fprintf(stderr, "MAT :%d x %d\n", A.size(), A.isEmpty() ? 0 : A[0].size());
        std::fflush(stderr);
        throw int(1);
    }

    QVector<double> m(n, 0.0);
    double beta = 0.0;
    for (int k = 0; k < n; ++k)
        for (int r = 0; r < n; ++r)
            m[k] += A[r][k] / n;
    for (int r = 0; r < n; ++r)
        beta += b[r] / n;

    QVector<QVector<double> > G = A;
    QVector<double> h = b;
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < n; ++k)
            G[r][k] -= m[k];
        h[r] -= beta;
    }
    QVector<int> p(n);
    for (int c = 0; c < n; ++c)
        p[c] = c;

    // Gauss-Jordan elimination with the largest remaining entry as pivot. The centred rows sum to
    // zero up to rounding, so the rank is at most n - 1. With n = 1, A = 2 and b = 3, G and h are
    // 0, and the result is x = 0, c0 = 3.
    for (int U = 0; U < n; ++U) {
        int pr = U, pc = U;
        double best = G[U][U];
        for (int r = U; r < n; ++r)
            for (int c = U; c < n; ++c)
                if (std::fabs(G[r][c]) > std::fabs(best)) {
                    best = G[r][c];
                    pr = r;
                    pc = c;
                }
        if (std::fabs(best) > 1e-4) {
            std::swap(G[U], G[pr]);
            std::swap(h[U], h[pr]);
            // Whole columns swap, finished rows included, since those rows still hold coefficients
            // of the remaining unknowns; p records which unknown each column belongs to.
            for (int r = 0; r < n; ++r)
                std::swap(G[r][U], G[r][pc]);
            std::swap(p[U], p[pc]);
            const double piv = G[U][U];
            for (int c = 0; c < n; ++c)
                G[U][c] /= piv;
            h[U] /= piv;
            for (int l = 0; l < n; ++l) {
                if (l == U)
                    continue;
                const double f = G[l][U];
                for (int c = 0; c < n; ++c)
                    if (c != U)
                        G[l][c] -= f * G[U][c];
                h[l] -= f * h[U];
                G[l][U] = 0.0;
            }
        } else {
            // Unknowns left without a usable pivot become 0, so the finished rows need no back
            // substitution: their h is already the solution.
            for (int r = U; r < n; ++r)
                h[r] = 0.0;
            break;
        }
    }

    QVector<double> x(n, 0.0);
    for (int c = 0; c < n; ++c)
        x[p[c]] = h[c];
    double c0 = beta;
    for (int k = 0; k < n; ++k)
        c0 -= x[k] * m[k];
    x.append(c0);
    return x;
}

QvnTurn qvn_turn_of(double a, double b, double c)
{
    return {std::cos(a), std::sin(a), std::cos(b), std::sin(b), std::cos(c), std::sin(c)};
}

// The z turn needs x2 and y1 together, so x and y are written last. With three quarter turns, (0,
// 1, 0) goes to (0, 0, 1), then (1, 0, 0), then (0, 1, 0).
void qvn_turn(const QvnTurn &t, double &x, double &y, double &z)
{
    const double y1 = y * t.ca - z * t.sa;
    const double z1 = y * t.sa + z * t.ca;
    const double x2 = x * t.cb + z1 * t.sb;
    const double z2 = z1 * t.cb - x * t.sb;
    x = x2 * t.cc - y1 * t.sc;
    y = x2 * t.sc + y1 * t.cc;
    z = z2;
}
