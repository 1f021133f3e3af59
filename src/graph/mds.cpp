#include "mds.h"

#include "graph.h"
#include "utils.h"

#include <QPointF>

#include <cmath>
#include <cstdio>
#include <limits>

MDS::MDS(Graph *g, double s, int d) : MDS(g, s, d, InSteps)
{
    while (step(std::numeric_limits<int>::max())) {
    }
}

MDS::MDS(Graph *g, double s, int d, Stepwise)
    : n(0), dim(d == 3 ? 3 : 2), graph(g), scale(s)
{
    if (!graph)
        return;
    n = unsigned(qMax(0, graph->getNbNodes()));
    load(graph);
    if (n < 2 || !std::isfinite(scale) || !(scale > 0))
        return;
    // Without an edge there is no distance to fit (the scale factor would be
    // undefined): the vertices go on a circle, as the board places such a
    // graph, rather than all on one point.
    if (!(M > tolerance)) {
        graph->place_circle(scale);
        laidOut = true;
        return;
    }
    prepare();
}

MDS::~MDS() = default;

// The arrays, the random start and the search's first descent, as far as the
// first step of that descent.
void MDS::prepare()
{
    W.resize(D.size());
    for (size_t i = 0; i < D.size(); ++i)
        W[i] = kernel(D[i]);
    X.assign(size_t(n) * dim, 0.0);
    B = X;
    B1 = X;
    G = X;
    kmax = n;
    kmin = 1;
    random_solution();
    compute_distance();
    compute_distance();
    bestStress = stress();
    backup();
    beginSearch();
    beginDescent();
    phase = Phase::Descent;
}

bool MDS::step(int units)
{
    for (; units > 0 && phase == Phase::Descent; --units) {
        ++work;
        if (descend())
            continue;
        if (endPass())
            beginDescent();
        else
            finish();
    }
    return phase != Phase::Finished;
}

// Breadth-first distances over the bit rows of one snapshot of the best
// graph; a vertex of the current order beyond the best graph's is isolated.
bool MDS::load(Graph *g)
{
    const GraphSnapshot best = g->bestSnapshot();
    const quint32 inside = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
    D.assign(size_t(n) * n, double(n));
    E.assign(size_t(n) * n, 0.0);
    for (unsigned s = 0; s < n; ++s) {
        double *row = &D[size_t(s) * n];
        row[s] = 0;
        quint32 reached = 1u << s;
        quint32 frontier = reached;
        for (int d = 1; frontier; ++d) {
            quint32 next = 0;
            for (quint32 f = frontier; f; f &= f - 1)
                next |= best.neighbours(__builtin_ctz(f));
            next &= inside & ~reached;
            for (quint32 v = next; v; v &= v - 1) {
                row[__builtin_ctz(v)] = d;
                if (d > M + 1e-5)
                    M = d;
            }
            reached |= next;
            frontier = next;
        }
    }
    connected = M < n - 1e-5;
    if (!(M > tolerance) || !std::isfinite(scale) || !(scale > 0))
        return true;
    const double h = scale / M;
    for (double &x : D)
        x *= h;
    M *= h;
    return true;
}

QVector<QVector<double> > MDS::getD() const
{
    QVector<QVector<double> > rows(static_cast<int>(n));
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j)
            rows[int(i)].append(D[size_t(i) * n + j]);
    return rows;
}

double MDS::unif01()
{
    return (qvn_qrand() % 100000) / 100000.0;
}

void MDS::random_solution()
{
    for (double &x : X)
        x = unif01() * M;
}

void MDS::compute_distance()
{
    for (unsigned i = 0; i < n; ++i) {
        const double *xi = &X[size_t(i) * dim];
        for (unsigned j = i + 1; j < n; ++j) {
            const double *xj = &X[size_t(j) * dim];
            double s = 0;
            for (unsigned c = 0; c < dim; ++c) {
                const double t = xi[c] - xj[c];
                s += t * t;
            }
            E[size_t(i) * n + j] = E[size_t(j) * n + i] = std::sqrt(s);
        }
    }
}

double MDS::stress() const
{
    double total = 0;
    for (unsigned i = 0; i < n; ++i) {
        const double *d = &D[size_t(i) * n];
        const double *e = &E[size_t(i) * n];
        for (unsigned j = i + 1; j < n; ++j) {
            // An unconnected pair drawn farther apart than M is far enough.
            if (d[j] > M && e[j] > M)
                continue;
            const double r = e[j] - d[j];
            total += r * r;
        }
    }
    return total;
}

namespace {
// The gradient's rows with the dimension known at compile time: the inner
// loops unroll, which the descent's running time mostly is.
template <unsigned DIM, typename Draw>
void gradientRows(unsigned n, double M, double tiny, const double *D, const double *E, const double *W, const double *X,
                  double *G, Draw draw)
{
    for (unsigned i = 0; i < n; ++i) {
        const double *d = D + size_t(i) * n;
        const double *e = E + size_t(i) * n;
        const double *w = W + size_t(i) * n;
        const double *xi = X + size_t(i) * DIM;
        double g[DIM] = {};
        for (unsigned j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double r = (d[j] > M && e[j] > M) ? 0.0 : e[j] - d[j];
            const double *xj = X + size_t(j) * DIM;
            for (unsigned c = 0; c < DIM; ++c) {
                double delta = xi[c] - xj[c];
                // Coincident vertices get a random push rather than none.
                if (std::fabs(delta) < tiny)
                    delta = draw();
                g[c] += w[j] * r * delta;
            }
        }
        for (unsigned c = 0; c < DIM; ++c)
            G[size_t(i) * DIM + c] = g[c];
    }
}
} // namespace

void MDS::compute_grad()
{
    const double tiny = 0.1 * scale / M;
    const auto draw = [this] { return unif01(); };
    if (dim == 3)
        gradientRows<3>(n, M, tiny, D.data(), E.data(), W.data(), X.data(), G.data(), draw);
    else
        gradientRows<2>(n, M, tiny, D.data(), E.data(), W.data(), X.data(), G.data(), draw);
}

void MDS::apply(double a)
{
    for (size_t i = 0; i < X.size(); ++i)
        X[i] -= a * G[i];
}

void MDS::backup()
{
    B = X;
}

void MDS::restore()
{
    X = B;
}

void MDS::backup1()
{
    B1 = X;
}

void MDS::restore1()
{
    X = B1;
}

void MDS::beginDescent()
{
    stepSize = initialStep;
    compute_distance();
    previous = 2 * stress();
    successes = 0;
}

// One step of the step-adaptive descent; false, doing nothing, once the step
// has shrunk to nothing.
bool MDS::descend()
{
    if (!(stepSize > 1e-8))
        return false;
    compute_grad();
    apply(stepSize);
    compute_distance();
    const double s = stress();
    if (s < previous - tolerance) {
        if (s < bestStress - tolerance) {
            bestStress = s;
            backup();
        }
        ++successes;
        previous = s;
        if (successes > 5)
            stepSize *= 1.25;
    } else {
        // Step back most of the way; 5 % of the failed move stays.
        stepSize *= 0.95;
        successes = 0;
        apply(-stepSize);
        compute_distance();
    }
    return true;
}

void MDS::std_local_search()
{
    beginDescent();
    while (descend()) {
    }
}

void MDS::local_search()
{
    std_local_search();
    restore();
}

void MDS::stdpert(unsigned int count)
{
    for (unsigned t = 0; t < count; ++t) {
        const unsigned v = unsigned(qvn_qrand()) % n;
        for (unsigned c = 0; c < dim; ++c)
            X[size_t(v) * dim + c] = unif01() * 200;
    }
}

void MDS::beginSearch()
{
    k = kmin;
    compute_distance();
    current = stress();
    pass = 0;
}

// The end of a pass, once its descent has ended: the best positions come
// back, and the search stops or perturbs them for the next pass. False when
// it stops.
bool MDS::endPass()
{
    restore();
    // E still holds the distances where the descent ended.
    const double s = stress();
    if (s < current - tolerance) {
        if (bestStress < tolerance)
            return false;
        k = kmin;
        current = s;
    } else {
        ++k;
        if (k > kmax)
            k = kmin;
        restore();
    }
    perturb(k);
    if (++pass < passes)
        return true;
    restore();
    compute_distance();
    return false;
}

void MDS::vns()
{
    beginSearch();
    do
        std_local_search();
    while (endPass());
}

void MDS::optimize()
{
    compute_distance();
    bestStress = stress();
    backup();
    vns();
    finish();
}

void MDS::finish()
{
    restore();
    compute_distance();
    writeBack();
    phase = Phase::Finished;
}

void MDS::writeBack()
{
    double mean[3] = {0.0, 0.0, 0.0};
    for (unsigned i = 0; i < n; ++i)
        for (unsigned c = 0; c < dim; ++c)
            mean[c] += X[size_t(i) * dim + c];
    for (unsigned c = 0; c < dim; ++c)
        mean[c] /= n;
    for (unsigned i = 0; i < n; ++i) {
        const double *x = &X[size_t(i) * dim];
        if (dim == 3)
            graph->setPos(int(i), x[0] - mean[0], x[1] - mean[1], x[2] - mean[2]);
        else
            graph->setPos(int(i), QPointF(x[0] - mean[0], x[1] - mean[1]));
    }
    laidOut = true;
}

void MDS::display() const
{
    std::fputs("Coordinates:\n", stdout);
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned c = 0; c < dim; ++c)
            std::printf("%g ", X[size_t(i) * dim + c]);
        std::fputs("\n", stdout);
    }
}
