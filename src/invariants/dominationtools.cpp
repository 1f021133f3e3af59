#include "invariants/dominationtools.h"

#include "graph/graph.h"
#include "invariants/cliquesearch.h"

#include <algorithm>

namespace {

constexpr int Infeasible = 1000;

inline int lowIndex(quint32 x)
{
    return qCountTrailingZeroBits(x);
}

inline quint32 bit(int v)
{
    return 1u << v;
}

quint32 unionOfRows(const quint32 *rows, quint32 set)
{
    quint32 u = 0;
    for (; set; set &= set - 1)
        u |= rows[lowIndex(set)];
    return u;
}

// Fewest candidates whose rows could together cover every vertex of open,
// counted from the largest gains down; Infeasible when all of them cannot.
int coverBound(const quint32 *cover, quint32 open, quint32 candidates)
{
    int need = qPopulationCount(open);
    if (need == 0)
        return 0;
    int gains[33] = {};
    for (quint32 c = candidates; c; c &= c - 1)
        ++gains[qPopulationCount(cover[lowIndex(c)] & open)];
    int taken = 0;
    for (int g = 32; g > 0; --g)
        for (int k = gains[g]; k > 0; --k) {
            need -= g;
            ++taken;
            if (need <= 0)
                return taken;
        }
    return Infeasible;
}

// One search for a smallest set of the kind that holds the vertices of in and
// none of out, smaller than best (its start value is one more than the limit).
// cover[v] is what v dominates; by symmetry it is also what dominates v.
struct Search {
    const quint32 *adj = nullptr;
    quint32 cover[32] = {};
    quint32 all = 0;
    int best = Infeasible;
    quint32 bestSet = 0;
    int stopAt = -1; // any set of at most this size ends the search

    bool done() const { return best <= stopAt; }

    void record(quint32 set, int size)
    {
        if (size < best) {
            best = size;
            bestSet = set;
        }
    }

    // Branches on the undominated vertex with fewest candidates: one of them
    // joins; each branch excludes the candidates tried before it.
    void spread(quint32 set, quint32 covered, quint32 allowed, int size)
    {
        const quint32 open = all & ~covered;
        if (!open) {
            record(set, size);
            return;
        }
        if (size + coverBound(cover, open, allowed) >= best)
            return;
        int u = lowIndex(open), fewest = 33;
        for (quint32 o = open; o && fewest > 1; o &= o - 1) {
            const int c = qPopulationCount(cover[lowIndex(o)] & allowed);
            if (c < fewest) {
                fewest = c;
                u = lowIndex(o);
            }
        }
        for (quint32 c = cover[u] & allowed; c && !done(); c &= c - 1) {
            const int v = lowIndex(c);
            spread(set | bit(v), covered | cover[v], allowed & ~bit(v), size + 1);
            allowed &= ~bit(v);
        }
    }

    // Connected sets grown from their first member: each frontier vertex
    // joins or is excluded for good. required must all join.
    void grow(quint32 set, quint32 reach, quint32 covered, quint32 allowed, quint32 required, int size)
    {
        if (done())
            return;
        const quint32 frontier = reach & allowed;
        if (frontier & required) {
            const int v = lowIndex(frontier & required);
            grow(set | bit(v), reach | adj[v], covered | cover[v], allowed & ~bit(v), required & ~bit(v), size + 1);
            return;
        }
        const quint32 open = all & ~covered;
        if (!open && !required) {
            record(set, size);
            return;
        }
        // Breadth-first layers through the allowed vertices: a vertex first
        // dominated from layer d, or a required one in layer d, needs d more members.
        int distance = 0;
        quint32 pendingOpen = open, pendingRequired = required, region = set;
        int d = 1;
        for (quint32 layer = frontier; layer; ++d) {
            region |= layer;
            const quint32 dominated = unionOfRows(cover, layer);
            if (pendingOpen & dominated)
                distance = d;
            if (pendingRequired & layer)
                distance = d;
            pendingOpen &= ~dominated;
            pendingRequired &= ~layer;
            layer = unionOfRows(adj, layer) & allowed & ~region;
        }
        if (pendingOpen || pendingRequired)
            return;
        if (size + std::max(distance, coverBound(cover, open, region & ~set)) >= best)
            return;
        int v = lowIndex(frontier), gain = -1;
        for (quint32 f = frontier; f; f &= f - 1) {
            const int g = qPopulationCount(cover[lowIndex(f)] & open);
            if (g > gain) {
                gain = g;
                v = lowIndex(f);
            }
        }
        grow(set | bit(v), reach | adj[v], covered | cover[v], allowed & ~bit(v), required, size + 1);
        grow(set, reach, covered, allowed & ~bit(v), required, size);
    }
};

// The vertices of a connected graph that every connected dominating set
// holds: those whose removal disconnects the others.
quint32 cutVertices(const quint32 *adj, int n)
{
    const quint32 all = CliqueSearch::allVertices(n);
    quint32 cut = 0;
    for (int v = 0; v < n && n >= 3; ++v)
        if (!DominationTools::isConnected(adj, all & ~bit(v)))
            cut |= bit(v);
    return cut;
}

struct Problem {
    const quint32 *adj = nullptr;
    int n = 0;
    DominationTools::Kind kind = DominationTools::Closed;
    quint32 all = 0;
    quint32 must = 0; // members of every set of the kind

    Problem(const quint32 *a, int order, DominationTools::Kind k)
        : adj(a), n(order), kind(k), all(CliqueSearch::allVertices(order))
    {
        if (kind == DominationTools::Connected)
            must = cutVertices(adj, n);
    }

    bool exists() const
    {
        if (kind == DominationTools::Open)
            for (int v = 0; v < n; ++v)
                if (!adj[v])
                    return false;
        return kind != DominationTools::Connected || DominationTools::isConnected(adj, all);
    }

    // Smallest size of a set of the kind holding in and avoiding out, when it
    // is at most limit (else limit + 1); the set found goes into witness.
    // With stopAt >= 0 the first set of at most stopAt members ends the search.
    int solve(quint32 in, quint32 out, int limit, int stopAt, quint32 &witness) const
    {
        Search s;
        s.adj = adj;
        s.all = all;
        s.best = limit + 1;
        s.stopAt = stopAt;
        for (int v = 0; v < n; ++v)
            s.cover[v] = kind == DominationTools::Open ? adj[v] : adj[v] | bit(v);
        in |= must;
        const quint32 allowed = all & ~out & ~in;
        if (in & out) {
            // no set holds a vertex it must avoid
        } else if (kind != DominationTools::Connected) {
            s.spread(in, unionOfRows(s.cover, in), allowed, qPopulationCount(in));
        } else if (in) {
            // The other vertices of in stay candidates: they join when reached.
            const int r = lowIndex(in);
            s.grow(bit(r), adj[r], s.cover[r], all & ~out & ~bit(r), in & ~bit(r), 1);
        } else if (!all) {
            s.record(0, 0);
        } else {
            // Some candidate of the vertex with fewest of them is a member:
            // start from each in turn, never again from one already tried.
            int u = 0;
            for (int v = 1; v < n; ++v)
                if (qPopulationCount(s.cover[v] & allowed) < qPopulationCount(s.cover[u] & allowed))
                    u = v;
            quint32 tried = 0;
            for (quint32 c = s.cover[u] & allowed; c && !s.done(); c &= c - 1) {
                const int r = lowIndex(c);
                s.grow(bit(r), adj[r], s.cover[r], allowed & ~tried & ~bit(r), 0, 1);
                tried |= bit(r);
            }
        }
        witness = s.bestSet;
        return s.best;
    }
};

} // namespace

bool DominationTools::isConnected(const quint32 *adj, quint32 set)
{
    return CliqueSearch::reach(adj, set & (~set + 1u), set) == set;
}

int DominationTools::minimumSize(const quint32 *adj, int n, Kind kind)
{
    const Problem p(adj, n, kind);
    if (!p.exists())
        return -1;
    quint32 witness = 0;
    return p.solve(0, 0, n, -1, witness);
}

int DominationTools::firstMinimum(const quint32 *adj, int n, Kind kind, quint32 &set)
{
    set = 0;
    const Problem p(adj, n, kind);
    if (!p.exists())
        return -1;
    quint32 witness = 0;
    const int k = p.solve(0, 0, n, -1, witness);
    // Take each vertex, in index order, when some minimum set holds it with
    // the vertices taken so far and without those left out; the witness, a
    // minimum set that agrees with every decision, answers for its members.
    quint32 in = 0, out = 0;
    for (int v = 0; v < n && int(qPopulationCount(in)) < k; ++v) {
        quint32 other = 0;
        if (witness & bit(v))
            in |= bit(v);
        else if (p.solve(in | bit(v), out, k, k, other) <= k) {
            in |= bit(v);
            witness = other;
        } else {
            out |= bit(v);
        }
    }
    set = in;
    return k;
}

int DominationTools::markFirstMinimum(const Graph *g, Kind kind, QVector<QVector<double> > &value, int &size)
{
    quint32 adj[32];
    quint32 set = 0;
    const int n = CliqueSearch::readRows(g, adj);
    size = firstMinimum(adj, n, kind, set);
    for (int v = 0; v < n; ++v)
        value[v][0] = (set >> v) & 1u ? 1.0 : 0.0;
    return n;
}
