/*
 * Fills the value matrix with breadth-first distances, one row per source vertex, then folds each
 * row into a weighted sum. Distances and results share that storage, so the sums wait in a local
 * array until no distance is needed any more. A graph that is not connected stops the computation
 * before the weights are read.
 */
#include "operators/opermoment.h"

#include "problem/searchtools.h"

operMOMENT::operMOMENT(bool withDisplay)
    : ReductionOperator(1, 1)
{
    setupOperator(QStringLiteral("MOMENT"),
          QStringLiteral("Inertia moment for each vertex, $\\sum_{v\\in V} d(u,v) w(v)$. Where d(u,v) is the distance "
                         "between vertex $u$ and $v$ and $w(v)$ is the weight of the vertex $v$ given as vector argument "
                         "(default=degree)."),
          QStringLiteral("Inertia moment for each vertex u.\n The sum of d(u,v) w(v).\n Where d(u,v) is the distance "
                         "between vertex u and v,\n and w(v) is the weight of the vertex v given as vector argument "
                         "(default=degree)."),
          withDisplay);
    applyReportProfile(calculusDisplay, ComplementOnlyProfile);
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    // Sized once for the largest graph, so recompute can index it by vertex without resizing.
    weight.fill(0.0, QVN_MAX_NODES);
}

operMOMENT::~operMOMENT() = default;

void operMOMENT::recompute()
{
    const SearchTools::Adjacency adj(graph);
    const int n = adj.n;
    // The distance table is the value matrix; its first column takes the result.
    SearchTools::fill(value, n, 1e12);
    bool connected = true;
    // The search is the left operand of &&, so it still runs for each source after one has failed.
    for (int s = 0; s < n; ++s)
        connected = SearchTools::distancesFrom(adj, s, -1, value) && connected;
    if (!connected) {
        failKeepingLabels(QStringLiteral("Disconnected graph"));
        return;
    }
    const bool weighted = argument1 && argument1->nbRows == n && argument1->nbCols == 1;
    for (int v = 0; v < n; ++v)
        weight[v] = weighted ? argument1->value[v][0] : adj.degree(v);
    double moment[QVN_MAX_NODES];
    for (int u = 0; u < n; ++u) {
        const double *d = value[u].constData();
        // On a path a-b-c with degree weights, the end a gets 1 * 2 + 2 * 1 = 4.
        double m = d[u];
        for (int v = 0; v < n; ++v)
            if (v != u)
                m += d[v] * weight[v];
        moment[u] = m;
    }
    nbRows = n;
    nbCols = 1;
    saveTooltip(name);
    for (int u = 0; u < n; ++u)
        value[u][0] = moment[u];
}
