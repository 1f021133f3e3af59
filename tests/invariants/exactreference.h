#ifndef QVN_TEST_EXACTREFERENCE_H
#define QVN_TEST_EXACTREFERENCE_H

// Test-only references for the domination, connectivity and matching searches:
// plain enumerations straight from the definitions, on bit rows (adj[v] holds
// bit u for each neighbour u).

#include <QtGlobal>
#include <QtAlgorithms>

#include <algorithm>
#include <random>

namespace ExactReference {

inline quint32 everyVertex(int n)
{
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

// The vertices of set reached from its lowest member inside set, one vertex at a time.
inline bool inducesConnected(const quint32 *adj, quint32 set)
{
    if (!set)
        return true;
    quint32 reached = set & (~set + 1u), done = 0;
    while (reached != done) {
        const quint32 todo = reached & ~done;
        const int v = qCountTrailingZeroBits(todo);
        done |= 1u << v;
        reached |= adj[v] & set;
    }
    return reached == set;
}

enum Kind { Closed, Open, Connected };

// Size of a smallest set of the kind, -1 when none, and in first the one
// whose increasing index list is lexicographically first.
inline int firstMinimumSet(const quint32 *adj, int n, Kind kind, quint32 &first)
{
    const quint32 all = everyVertex(n);
    int best = -1;
    first = 0;
    for (quint64 m = 0; m <= all; ++m) {
        const quint32 s = quint32(m);
        quint32 dominated = 0;
        for (int v = 0; v < n; ++v)
            if (s & (1u << v))
                dominated |= adj[v] | (kind == Open ? 0u : 1u << v);
        if (dominated != all || (kind == Connected && !inducesConnected(adj, s)))
            continue;
        const int size = qPopulationCount(s);
        const quint32 diff = s ^ first;
        // Equal sizes: the list holding the smallest differing vertex comes first.
        if (best < 0 || size < best || (size == best && (s & diff & (~diff + 1u)))) {
            best = size;
            first = s;
        }
    }
    return best;
}

// Vertex connectivity by trying every vertex set of at most n - 2 vertices.
inline int connectivityBySubsets(const quint32 *adj, int n)
{
    if (n <= 1)
        return 0;
    const quint32 all = everyVertex(n);
    int best = n - 1;
    for (quint64 m = 0; m <= all; ++m) {
        const int size = qPopulationCount(quint32(m));
        if (size < best && !inducesConnected(adj, all & ~quint32(m)))
            best = size;
    }
    return best;
}

// The exhaustive search over sets of disjoint edges, edges in the order
// (1,0), (2,0), (2,1), ...: the first largest set met, as partners in mate.
struct MatchingSearch {
    int heads[496], tails[496];
    int m = 0, n = 0, best = 0;
    int stack[16], bestStack[16];

    void extend(int depth, int from, quint32 used)
    {
        for (int e = from; e < m; ++e) {
            const quint32 ends = (1u << heads[e]) | (1u << tails[e]);
            if (used & ends)
                continue;
            // A subtree that cannot beat the best set holds no set that replaces it.
            if (depth + 1 + (n - int(qPopulationCount(used)) - 2) / 2 <= best)
                return;
            stack[depth] = e;
            if (depth + 1 > best) {
                best = depth + 1;
                std::copy(stack, stack + best, bestStack);
            }
            extend(depth + 1, e + 1, used | ends);
        }
    }

    int run(const quint32 *adj, int order, int mate[32])
    {
        n = order;
        m = best = 0;
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j)
                if (adj[i] & (1u << j)) {
                    heads[m] = i;
                    tails[m++] = j;
                }
        extend(0, 0, 0);
        for (int v = 0; v < 32; ++v)
            mate[v] = -1;
        for (int k = 0; k < best; ++k) {
            mate[heads[bestStack[k]]] = tails[bestStack[k]];
            mate[tails[bestStack[k]]] = heads[bestStack[k]];
        }
        return best;
    }
};

// G(n, p) as bit rows.
inline void randomGraph(std::mt19937 &gen, int n, double p, quint32 *adj)
{
    std::bernoulli_distribution coin(p);
    for (int v = 0; v < 32; ++v)
        adj[v] = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (coin(gen)) {
                adj[i] |= 1u << j;
                adj[j] |= 1u << i;
            }
}

// The graph numbered code on n vertices: bit k of code is the k-th pair (i, j), i < j.
inline void graphOfCode(quint32 code, int n, quint32 *adj)
{
    for (int v = 0; v < 32; ++v)
        adj[v] = 0;
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j, ++k)
            if (code & (1u << k)) {
                adj[i] |= 1u << j;
                adj[j] |= 1u << i;
            }
}

} // namespace ExactReference

#endif
