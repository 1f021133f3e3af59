#include "invariants/matchingtools.h"

namespace {

// One search for an augmenting path from a free root, shrinking blossoms to
// their base as they close (the classical array form of Edmonds' algorithm).
struct Blossoms {
    const quint32 *adj;
    int n;
    int *mate;
    int parent[32];
    int base[32];
    int queue[32];
    quint32 inTree = 0;  // even vertices: the root and the vertices entered through their mate
    quint32 flowered = 0;

    int commonBase(int a, int b) const
    {
        quint32 seen = 0;
        for (;;) {
            a = base[a];
            seen |= 1u << a;
            if (mate[a] < 0)
                break;
            a = parent[mate[a]];
        }
        for (;;) {
            b = base[b];
            if (seen & (1u << b))
                return b;
            b = parent[mate[b]];
        }
    }

    void markPath(int v, int b, int child)
    {
        while (base[v] != b) {
            flowered |= (1u << base[v]) | (1u << base[mate[v]]);
            parent[v] = child;
            child = mate[v];
            v = parent[mate[v]];
        }
    }

    // The free vertex that ends an augmenting path from root, or -1.
    int findPath(int root)
    {
        for (int i = 0; i < n; ++i) {
            parent[i] = -1;
            base[i] = i;
        }
        inTree = 1u << root;
        int head = 0, tail = 0;
        queue[tail++] = root;
        while (head < tail) {
            const int v = queue[head++];
            for (quint32 nb = adj[v]; nb; nb &= nb - 1) {
                const int to = qCountTrailingZeroBits(nb);
                if (base[v] == base[to] || mate[v] == to)
                    continue;
                if (to == root || (mate[to] >= 0 && parent[mate[to]] >= 0)) {
                    const int b = commonBase(v, to);
                    flowered = 0;
                    markPath(v, b, to);
                    markPath(to, b, v);
                    for (int i = 0; i < n; ++i)
                        if (flowered & (1u << base[i])) {
                            base[i] = b;
                            if (!(inTree & (1u << i))) {
                                inTree |= 1u << i;
                                queue[tail++] = i;
                            }
                        }
                } else if (parent[to] < 0) {
                    parent[to] = v;
                    if (mate[to] < 0)
                        return to;
                    if (!(inTree & (1u << mate[to]))) {
                        inTree |= 1u << mate[to];
                        queue[tail++] = mate[to];
                    }
                }
            }
        }
        return -1;
    }

    void flip(int v)
    {
        while (v >= 0) {
            const int pv = parent[v];
            const int next = mate[pv];
            mate[v] = pv;
            mate[pv] = v;
            v = next;
        }
    }
};

int pairs(const int *mate, int n)
{
    int k = 0;
    for (int v = 0; v < n; ++v)
        k += mate[v] > v;
    return k;
}

} // namespace

int MatchingTools::augment(const quint32 *adj, int n, int mate[32], int target)
{
    int size = pairs(mate, n);
    Blossoms b{adj, n, mate, {}, {}, {}};
    // A root without an augmenting path never gets one later, so one pass suffices.
    for (int root = 0; root < n && size != target; ++root) {
        if (mate[root] >= 0)
            continue;
        const int end = b.findPath(root);
        if (end >= 0) {
            b.flip(end);
            ++size;
        }
    }
    return size;
}

int MatchingTools::firstMaximum(const quint32 *adj, int n, int mate[32])
{
    int witness[32];
    for (int v = 0; v < 32; ++v)
        mate[v] = witness[v] = -1;
    const int size = augment(adj, n, witness);
    // Take each edge (a, b), a > b, in index order when a maximum matching
    // holds it with the edges taken so far and no edge left out before it.
    // The witness agrees with every decision, so it answers for its own edges;
    // for another edge the question is a matching of the rest of the size
    // still needed, on the free vertices and the edges after (a, b).
    int taken = 0;
    for (int a = 1; a < n && taken < size; ++a) {
        for (quint32 lower = adj[a] & ((1u << a) - 1u); lower && taken < size; lower &= lower - 1) {
            const int b = qCountTrailingZeroBits(lower);
            if (mate[a] >= 0 || mate[b] >= 0)
                continue;
            if (witness[a] != b) {
                quint32 rest[32];
                int trial[32];
                const quint32 blocked = (1u << a) | (1u << b);
                quint32 usedEnds = blocked;
                for (int v = 0; v < n; ++v)
                    if (mate[v] >= 0)
                        usedEnds |= 1u << v;
                for (int v = 0; v < n; ++v) {
                    // Lower neighbours of v through edges after (a, b).
                    quint32 later = v > a ? adj[v] & ((1u << v) - 1u) : 0u;
                    if (v == a)
                        later = adj[v] & ((1u << v) - 1u) & ~((2u << b) - 1u);
                    rest[v] = (usedEnds & (1u << v)) ? 0u : later & ~usedEnds;
                    trial[v] = -1;
                }
                // Each edge is also an upper neighbour of its smaller end.
                for (int v = 0; v < n; ++v)
                    for (quint32 low = rest[v] & ((1u << v) - 1u); low; low &= low - 1)
                        rest[qCountTrailingZeroBits(low)] |= 1u << v;
                for (int v = 0; v < n; ++v)
                    if (witness[v] >= 0 && mate[v] < 0 && !(blocked & (1u << v)) && !(blocked & (1u << witness[v])))
                        trial[v] = witness[v];
                const int needed = size - taken - 1;
                if (augment(rest, n, trial, needed) < needed)
                    continue;
                for (int v = 0; v < n; ++v)
                    witness[v] = mate[v] >= 0 ? mate[v] : trial[v];
                witness[a] = b;
                witness[b] = a;
            }
            mate[a] = b;
            mate[b] = a;
            ++taken;
        }
    }
    return size;
}
