#include "mds.h"

#include "graph.h"
#include "utils.h"

#include <QPointF>

#include <cmath>
#include <cstdio>

MDS::MDS(Graph *g, double s, int d)
    : n(0), dim(d == 3 ? 3 : 2), graph(g), scale(s)
{
    if (!graph)
        return;
    n = unsigned(qMax(0, graph->getNbNodes()));
    load(graph);
    // Without a finite positive scale or any reached pair there is no
    // distance to fit (the scale factor would be undefined): keep the drawing.
    if (n < 2 || !(M > tolerance) || !std::isfinite(scale) || !(scale > 0))
        return;
    X = Rows(n, QVector<double>(dim, 0.0));
    B = X;
    B1 = X;
    G = X;
    kmax = n;
    kmin = 1;
    random_solution();
    compute_distance();
    optimize();
}

MDS::~MDS() = default;

bool MDS::load(Graph *g)
{
    D = Rows(n, QVector<double>(n, double(n)));
    E = Rows(n, QVector<double>(n, 0.0));
    QVector<int> queue;
    QVector<bool> marked(n, false);
    for (unsigned s = 0; s < n; ++s) {
        marked.fill(false);
        queue.clear();
        marked[s] = true;
        D[s][s] = 0;
        queue.append(int(s));
        for (int head = 0; head < queue.size(); ++head) {
            const unsigned u = unsigned(queue[head]);
            const double d = D[s][u] + 1;
            for (unsigned v = 0; v < n; ++v) {
                if (!marked[v] && g->bestEdge(int(u), int(v))) {
                    queue.append(int(v));
                    marked[v] = true;
                    D[s][v] = d;
                    if (d > M + 1e-5)
                        M = d;
                }
            }
        }
    }
    connected = M < n - 1e-5;
    if (!(M > tolerance) || !std::isfinite(scale) || !(scale > 0))
        return true;
    const double h = scale / M;
    for (QVector<double> &row : D)
        for (double &x : row)
            x *= h;
    M *= h;
    return true;
}

double MDS::unif01()
{
    return (qvn_qrand() % 100000) / 100000.0;
}

void MDS::random_solution()
{
    for (QVector<double> &row : X)
        for (double &x : row)
            x = unif01() * M;
}

void MDS::compute_distance()
{
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = i + 1; j < n; ++j) {
            double s = 0;
            for (unsigned k = 0; k < dim; ++k) {
                const double t = X[i][k] - X[j][k];
                s += t * t;
            }
            E[i][j] = E[j][i] = std::pow(s, 0.5);
        }
}

double MDS::stress() const
{
    double total = 0;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = i + 1; j < n; ++j) {
            // An unconnected pair drawn farther apart than M is far enough.
            if (D[i][j] > M && E[i][j] > M)
                continue;
            const double r = E[i][j] - D[i][j];
            total += r * r;
        }
    return total;
}

void MDS::compute_grad()
{
    for (QVector<double> &row : G)
        row.fill(0.0);
    const double tiny = 0.1 * scale / M;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double r = (D[i][j] > M && E[i][j] > M) ? 0.0 : E[i][j] - D[i][j];
            for (unsigned k = 0; k < dim; ++k) {
                double delta = X[i][k] - X[j][k];
                // Coincident vertices get a random push rather than none.
                if (std::fabs(delta) < tiny)
                    delta = unif01();
                G[i][k] += kernel(D[i][j]) * r * delta;
            }
        }
}

void MDS::apply(double a)
{
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < dim; ++k)
            X[i][k] -= a * G[i][k];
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

void MDS::std_local_search()
{
    double step = initialStep;
    compute_distance();
    double previous = 2 * stress();
    int successes = 0;
    while (step > 1e-8) {
        compute_grad();
        apply(step);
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
                step *= 1.25;
        } else {
            // Step back most of the way; 5 % of the failed move stays.
            step *= 0.95;
            successes = 0;
            apply(-step);
            compute_distance();
        }
    }
}

void MDS::local_search()
{
    std_local_search();
    restore();
}

void MDS::stdpert(unsigned int k)
{
    for (unsigned t = 0; t < k; ++t) {
        const unsigned v = unsigned(qvn_qrand()) % n;
        for (unsigned c = 0; c < dim; ++c)
            X[v][c] = unif01() * 200;
    }
}

void MDS::vns()
{
    unsigned k = kmin;
    compute_distance();
    double current = stress();
    for (int pass = 0; pass < 10; ++pass) {
        local_search();
        // E still holds the distances where the descent ended.
        const double s = stress();
        if (s < current - tolerance) {
            if (bestStress < tolerance)
                return;
            k = kmin;
            current = s;
        } else {
            ++k;
            if (k > kmax)
                k = kmin;
            restore();
        }
        perturb(k);
    }
    restore();
    compute_distance();
}

void MDS::optimize()
{
    compute_distance();
    bestStress = stress();
    backup();
    vns();
    restore();
    compute_distance();

    QVector<double> mean(dim, 0.0);
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < dim; ++k)
            mean[k] += X[i][k];
    for (unsigned k = 0; k < dim; ++k)
        mean[k] /= n;
    for (unsigned i = 0; i < n; ++i) {
        if (dim == 3)
            graph->setPos(int(i), X[i][0] - mean[0], X[i][1] - mean[1], X[i][2] - mean[2]);
        else
            graph->setPos(int(i), QPointF(X[i][0] - mean[0], X[i][1] - mean[1]));
    }
    laidOut = true;
}

void MDS::display() const
{
    std::fputs("Coordinates:\n", stdout);
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned k = 0; k < dim; ++k)
            std::printf("%g ", X[i][k]);
        std::fputs("\n", stdout);
    }
}
