/*
 * Holds a graph as neighbour bit sets, searches it breadth-first one level at a time and answers
 * distance questions from the stored results. A search overwrites only its own source's results,
 * and wiener and closerTo combine what the last searches left. Changing the rows does not refresh
 * those results, so search again before reading them. queueSearch writes only to the caller's
 * arrays.
 */
#include "invariants/distancetable.h"

#include <QtAlgorithms>

#include <cstring>

bool DistanceTable::read(const Graph *g)
{
    const GraphSnapshot s = g->snapshot();
    if (s.n < 0 || s.n > QVN_MAX_NODES) {
        n = 0;
        all = 0;
        return false;
    }
    n = s.n;
    for (int i = 0; i < n; ++i)
        nb[i] = s.neighbours(i);
    // Shifting a 32-bit value by 32 is undefined, hence the separate case.
    all = n >= QVN_MAX_NODES ? ~0u : ((1u << n) - 1u);
    return true;
}

void DistanceTable::setRows(int order, const quint32 *rows)
{
    n = order;
    all = n >= QVN_MAX_NODES ? ~0u : ((1u << n) - 1u);
    for (int i = 0; i < n; ++i)
        nb[i] = rows[i] & all & ~(1u << i);
}

int DistanceTable::edges() const
{
    int twice = 0;
    for (int i = 0; i < n; ++i)
        twice += qPopulationCount(nb[i]);
    return twice / 2;
}

void DistanceTable::setEdge(int u, int v, bool present)
{
    if (present) {
        nb[u] |= 1u << v;
        nb[v] |= 1u << u;
    } else {
        nb[u] &= ~(1u << v);
        nb[v] &= ~(1u << u);
    }
}

bool DistanceTable::searchFrom(int s, quint32 allowed)
{
    // memset fills bytes, which suits the one-byte entries.
    std::memset(d[s], Unreached, sizeof d[s]);
    quint32 known = 1u << s;
    quint32 frontier = known;
    d[s][s] = 0;
    levels[s][0] = frontier;
    int k = 0;
    int sum = 0;
    for (;;) {
        quint32 next = 0;
        for (quint32 f = frontier; f; f &= f - 1)
            next |= nb[qCountTrailingZeroBits(f)];
        // Dropping known vertices keeps each at its first, shortest distance and ends the loop.
        next &= allowed & ~known;
        if (!next)
            break;
        ++k;
        levels[s][k] = next;
        known |= next;
        sum += k * qPopulationCount(next);
        for (quint32 f = next; f; f &= f - 1)
            d[s][qCountTrailingZeroBits(f)] = quint8(k);
        frontier = next;
    }
    seen[s] = known;
    ecc[s] = k;
    trans[s] = sum;
    return (allowed & ~known) == 0;
}

bool DistanceTable::searchAll(quint32 allowed)
{
    bool connected = true;
    // The search stands left of && so that it still runs after an earlier source failed.
    for (quint32 a = allowed; a; a &= a - 1)
        connected = searchFrom(qCountTrailingZeroBits(a), allowed) && connected;
    return connected;
}

int DistanceTable::wiener(quint32 allowed) const
{
    int twice = 0;
    for (quint32 a = allowed; a; a &= a - 1)
        twice += trans[qCountTrailingZeroBits(a)];
    // Each pair counts from both ends: path 0-1-2 gives (3 + 2 + 3) / 2 = 4.
    return twice / 2;
}

quint32 DistanceTable::closerTo(int u, int v) const
{
    quint32 closer = 0;
    // Stops at the last level both searches wrote; higher ones may be left from older searches.
    const int last = qMin(ecc[u], ecc[v] - 1);
    for (int k = 0; k <= last; ++k)
        closer |= levels[u][k] & levels[v][k + 1];
    return closer;
}

int DistanceTable::queueSearch(int s, int *parent, int *queue) const
{
    for (int v = 0; v < n; ++v)
        parent[v] = -1;
    quint32 known = 1u << s;
    int tail = 0;
    queue[tail++] = s;
    for (int head = 0; head < tail; ++head) {
        const int e = queue[head];
        const quint32 fresh = nb[e] & ~known;
        // Marked when queued, so no vertex enters twice and n slots suffice.
        known |= fresh;
        for (quint32 f = fresh; f; f &= f - 1) {
            const int w = qCountTrailingZeroBits(f);
            parent[w] = e;
            queue[tail++] = w;
        }
    }
    return tail;
}
