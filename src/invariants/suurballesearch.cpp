#include "invariants/suurballesearch.h"

#include <QtAlgorithms>

#include <climits>

namespace {

quint64 bit(int node)
{
    return quint64(1) << node;
}

} // namespace

void SuurballeSearch::load(int n, const quint32 *rows, bool split)
{
    splitForm = split;
    nodeCount = split ? 2 * n : n;
    for (int v = 0; v < n; ++v) {
        if (!split) {
            baseArcs[v] = rows[v];
            continue;
        }
        baseArcs[2 * v] = bit(2 * v + 1);
        quint64 out = 0;
        for (quint32 nb = rows[v]; nb; nb &= nb - 1)
            out |= bit(2 * int(qCountTrailingZeroBits(nb)));
        baseArcs[2 * v + 1] = out;
    }
}

bool SuurballeSearch::pair(int s, int t)
{
    const int N = nodeCount;
    for (int a = 0; a < N; ++a) {
        arcs[a] = baseArcs[a];
        firstPath[a] = 0;
        successor[a] = -1;
        // Every edge weighs 1; the arc inside a split vertex, from its in node, 0.
        const int w = splitForm && a % 2 == 0 ? 0 : 1;
        for (quint64 b = arcs[a]; b; b &= b - 1)
            weight[a][qCountTrailingZeroBits(b)] = w;
    }
    search(s);
    if (!everyNodeReached())
        return false;
    for (int a = 0; a < N; ++a)
        for (quint64 b = arcs[a]; b; b &= b - 1) {
            const int k = int(qCountTrailingZeroBits(b));
            weight[a][k] += distance[a] - distance[k];
        }
    // The first path's arcs are reversed at weight 0 for the second search.
    cycleArcs = 0;
    for (int cur = t, steps = 0; cur != s; ++steps) {
        const int p = predecessor[cur];
        if (steps >= N || p < 0)
            return false;
        firstPath[p] |= bit(cur);
        weight[cur][p] = 0;
        arcs[cur] |= bit(p);
        arcs[p] &= ~bit(cur);
        successor[p] = cur;
        ++cycleArcs;
        cur = p;
    }
    search(s);
    if (!everyNodeReached())
        return false;
    // An arc run against a first-path arc cancels it; its tail keeps the
    // successor that the second path may already have given it.
    for (int cur = t, steps = 0; cur != s; ++steps) {
        const int p = predecessor[cur];
        if (steps >= N || p < 0)
            return false;
        if ((firstPath[cur] >> p) & 1u) {
            --cycleArcs;
            if (successor[cur] == p)
                successor[cur] = -1;
        } else {
            ++cycleArcs;
            successor[p] = cur;
        }
        cur = p;
    }
    return true;
}

int SuurballeSearch::walkSuccessors(int s, int t)
{
    int walked = 0;
    for (int cur = s; cur != t; ++walked) {
        if (walked >= nodeCount) {
            broken = successor[cur];
            return -1;
        }
        const int next = successor[cur];
        if (next < 0) {
            broken = next;
            return -1;
        }
        cur = next;
    }
    return walked;
}

// Shortest distances from s over the available arcs. The open list keeps the
// order of first reach and the earliest node of least distance is taken, so
// ties between equally short paths always fall the same way.
void SuurballeSearch::search(int s)
{
    const int N = nodeCount;
    for (int j = 0; j < N; ++j) {
        distance[j] = INT_MAX;
        predecessor[j] = -1;
    }
    reached = bit(s);
    predecessor[s] = s;
    distance[s] = 0;
    open[0] = s;
    int size = 1;
    while (size > 0) {
        int chosen = 0;
        for (int i = 1; i < size; ++i)
            if (distance[open[i]] < distance[open[chosen]])
                chosen = i;
        const int c = open[chosen];
        for (quint64 b = arcs[c]; b; b &= b - 1) {
            const int k = int(qCountTrailingZeroBits(b));
            const int d = distance[c] + weight[c][k];
            if (distance[k] <= d)
                continue;
            if (!(reached & bit(k))) {
                open[size++] = k;
                reached |= bit(k);
            }
            distance[k] = d;
            predecessor[k] = c;
        }
        for (int i = chosen + 1; i < size; ++i)
            open[i - 1] = open[i];
        --size;
    }
}

bool SuurballeSearch::everyNodeReached() const
{
    const quint64 all = nodeCount >= 64 ? ~quint64(0) : bit(nodeCount) - 1;
    return reached == all;
}
