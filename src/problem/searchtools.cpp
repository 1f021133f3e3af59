/*
 * Runs breadth-first searches over a graph of n vertices, using flags and tables passed in by the
 * caller. A vertex is flagged when it enters the queue, so it enters at most once and the fixed
 * array suffices while n does not exceed QVN_MAX_NODES. restarts repeats sweep until no vertex is
 * left, while distancesFrom runs a single search.
 */
#include "problem/searchtools.h"

#include "graph/graph.h"

namespace {

// Visits every vertex reachable from start that is not visited yet.
void sweep(const Graph *g, int n, int start, QVector<bool> &visited)
{
    int queue[QVN_MAX_NODES];
    int head = 0, tail = 0;
    queue[tail++] = start;
    visited[start] = true;
    while (head < tail) {
        const int u = queue[head++];
        for (int j = 0; j < n; ++j)
            if (!visited[j] && g->edge(u, j)) {
                visited[j] = true;
                queue[tail++] = j;
            }
    }
}

} // namespace

namespace SearchTools {

int restarts(const Graph *g, int n, int skip, QVector<bool> &visited)
{
    for (int i = 0; i < n; ++i)
        visited[i] = false;
    // The left-out vertex counts as visited, so no search enters or restarts from it.
    if (skip >= 0 && skip < n)
        visited[skip] = true;
    sweep(g, n, skip == 0 ? 1 : 0, visited);
    int count = 0;
    for (;;) {
        // Restarts from the highest unvisited vertex. With 5 vertices and edges 0-1 and 2-3, the
        // first sweep takes 0 and 1, then 4 and 3 restart it, giving 2.
        int next = n - 1;
        while (next >= 0 && visited[next])
            --next;
        if (next < 0)
            return count;
        ++count;
        sweep(g, n, next, visited);
    }
}

bool distancesFrom(const Graph *g, int n, int s, int skip, QVector<bool> &visited, QVector<QVector<double> > &d)
{
    for (int i = 0; i < n; ++i)
        visited[i] = false;
    int queue[QVN_MAX_NODES];
    int head = 0, tail = 0;
    queue[tail++] = s;
    visited[s] = true;
    d[s][s] = 0;
    while (head < tail) {
        const int u = queue[head++];
        // Neighbours lie one step further than u, whose distance was set before it was queued.
        const double level = d[s][u] + 1;
        for (int j = 0; j < n; ++j)
            if (j != skip && !visited[j] && g->edge(u, j)) {
                visited[j] = true;
                d[s][j] = level;
                d[j][s] = level;
                queue[tail++] = j;
            }
    }
    for (int j = 0; j < n; ++j)
        if (j != skip && !visited[j])
            return false;
    return true;
}

void fill(QVector<QVector<double> > &d, int n, double x)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            d[i][j] = x;
}

} // namespace SearchTools
