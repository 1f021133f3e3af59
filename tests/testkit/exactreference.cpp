/*
 * Computes reference values for colourings, stable sets, cliques and vertex covers of graphs with
 * at most 32 vertices, held as bit masks. expected picks a search by keyword: chromaticSteps for
 * colourings, enumeration for the rest, where an accept callback decides which sets count and can
 * keep the last accepted one in a local mask that fills the result matrix. The BySubsets functions
 * reach such values by running through vertex masks instead, so that the two routes can be
 * compared. graphsOfOrder supplies small graphs to run them on. No state outlives a call.
 */
#include "exactreference.h"

#include <QPair>

#include <algorithm>
#include <functional>
#include <vector>

namespace ExactReference {

Graph32 Graph32::complement() const
{
    Graph32 c;
    c.n = n;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (!edge(i, j))
                c.join(i, j);
    return c;
}

namespace {

Matrix column(int n)
{
    return Matrix(n, QVector<double>(1, 0.0));
}

// The unpruned colouring search, step by step: order by low current degree,
// first-fit, then backtracking on the positions that did not open a colour.
int chromaticSteps(const Graph32 &g, int colouring[32])
{
    // Needs n from 2 to 32. The value n marks a vertex as taken and must stay above t, which
    // starts at 1 and gets no further than n - 1; with n = 1 the vertex would be taken again.
    const int n = g.n;
    int work[32][32], degree[32], order[32], colour[32] = {}, opening[32] = {};
    for (int i = 0; i < n; ++i) {
        degree[i] = 0;
        for (int j = 0; j < n; ++j) {
            work[i][j] = g.edge(i, j);
            degree[i] += g.edge(i, j);
        }
    }
    int t = 1, placed = 0;
    for (;;) {
        bool took = false;
        for (int v = 0; v < n; ++v) {
            if (degree[v] > t)
                continue;
            for (int u = 0; u < n; ++u)
                if (work[v][u]) {
                    --degree[u];
                    work[v][u] = work[u][v] = 0;
                }
            degree[v] = n;
            // Filled from the back, so the vertices removed first are coloured last. On the path
            // 0-1-2, removing 0 lowers the degree of 1 to 1, the same pass takes all three, and
            // the order is 2, 1, 0.
            order[n - 1 - placed] = v;
            ++placed;
            took = true;
        }
        if (!took) {
            if (placed == n)
                break;
            ++t;
        }
    }
    auto conflicts = [&](int v, int c) {
        // Colour 0 means not coloured yet; c is at least 1, so such vertices never conflict.
        for (int u = 0; u < n; ++u)
            if (g.edge(v, u) && colour[u] == c)
                return true;
        return false;
    };
    int B = 0;
    for (int i = 0; i < n; ++i) {
        const int v = order[i];
        int c = 1;
        while (conflicts(v, c))
            ++c;
        // An opening vertex is the first in the order to use its colour, so the number of openings
        // equals the number of colours.
        opening[v] = c > B;
        if (c > B)
            B = c;
        colour[v] = c;
        colouring[v] = c;
    }
    for (;;) {
        // p is the position that opened colour B. Changing vertices from there on cannot save a
        // colour, since the positions up to p already use B of them, so the search resumes before
        // p.
        int p = 0;
        for (int count = 0; p < n; ++p)
            if (opening[order[p]] && ++count == B)
                break;
        int k = 0;
        // The last position before p that did not open its colour. Raising an opening vertex would
        // only rename colours, and position 0 stays fixed, so k = 0 means that the search is over.
        for (int i = p - 1; i >= 1; --i)
            if (!opening[order[i]] && colour[order[i]] < B) {
                k = i;
                break;
            }
        // Everything after k is uncoloured, so that conflicts() sees the prefix alone. This wipes
        // colour even on the final round, which is why the best result is kept apart in colouring.
        for (int i = k + 1; i < n; ++i)
            colour[order[i]] = opening[order[i]] = 0;
        if (k == 0)
            break;
        int C = 0;
        for (int i = 0; i <= k; ++i)
            C += opening[order[i]];
        const int w = order[k];
        int c = colour[w] + 1;
        while (conflicts(w, c))
            ++c;
        if (c > C) {
            opening[w] = 1;
            C = c;
        }
        colour[w] = c;
        // Colour B is in use again, so this prefix cannot beat the best; the next round finds w as
        // the opener of B and backs up before it.
        if (c >= B)
            continue;
        for (int q = k + 1; q < n; ++q) {
            const int x = order[q];
            int cx = 1;
            while (conflicts(x, cx))
                ++cx;
            if (cx > C) {
                opening[x] = 1;
                C = cx;
            }
            colour[x] = cx;
            if (q < n - 1) {
                if (cx >= B)
                    break;
            } else if (C < B) {
                // Reached only with all vertices coloured and fewer than B colours, so each stored
                // colouring is strictly better than the last.
                for (int v = 0; v < n; ++v)
                    colouring[v] = colour[v];
                B = C;
            }
        }
    }
    return B;
}

// The unpruned enumeration of stable sets (cliques with clique set) by an
// explicit stack, roots 0 to n-2; accept(set, size) is asked at each push
// that makes the stack larger than best, and best grows when it agrees.
// secondPassEmpty: passes after the first start from an empty stack and push
// their root like any candidate.
int enumeration(const Graph32 &g, bool clique, int best, bool secondPassEmpty,
                const std::function<bool(quint32, int)> &accept)
{
    const int n = g.n;
    int stack[32];
    for (int i = 0; i < n; ++i)
        stack[i] = -1;
    for (int root = 0; root <= n - 2; ++root) {
        int j = 1;
        int candidate = root + 1;
        // The root is placed without asking accept, so in such a pass the smallest set offered has
        // two vertices.
        stack[0] = root;
        if (secondPassEmpty && root > 0) {
            stack[0] = -1;
            j = 0;
            candidate = root;
        }
        for (;;) {
            for (; candidate < n; ++candidate) {
                bool fits = true;
                // Candidates only increase along the stack, so sets come up in lexicographic
                // order. As best must be exceeded, the first accepted set of each size is the one
                // kept.
                for (int k = 0; k < j && fits; ++k)
                    fits = g.edge(stack[k], candidate) == clique;
                if (!fits)
                    continue;
                stack[j++] = candidate;
                quint32 set = 0;
                for (int k = 0; k < j; ++k)
                    set |= 1u << stack[k];
                // A refused set stays on the stack and can still be extended, so a larger set
                // containing it may be accepted later.
                if (j > best && accept(set, j))
                    best = j;
            }
            // Backtracks: the top vertex is dropped and the scan goes on with the next number.
            // When the bottom one is dropped the pass ends, and the outer loop moves to the next
            // root.
            --j;
            candidate = stack[j] + 1;
            stack[j] = -1;
            if (j == 0)
                break;
        }
    }
    return best;
}

quint32 allOf(int n)
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate case.
    return n >= 32 ? ~0u : (1u << n) - 1u;
}

void mark(Matrix &m, quint32 set, double inside, double outside)
{
    for (int v = 0; v < m.size(); ++v)
        m[v][0] = ((set >> v) & 1u) ? inside : outside;
}

} // namespace

bool connectedSet(const Graph32 &g, quint32 set)
{
    if (!set)
        return true;
    // Isolates the lowest set bit as the start, for example 6 (vertices 1 and 2) gives 2 (vertex
    // 1). The growth stays inside set, so paths through other vertices do not count.
    quint32 seen = set & (0u - set);
    for (bool grew = true; grew;) {
        grew = false;
        for (int v = 0; v < g.n; ++v)
            if (((seen >> v) & 1u) && (g.adj[v] & set & ~seen)) {
                seen |= g.adj[v] & set;
                grew = true;
            }
    }
    return seen == set;
}

int componentsWithEdges(const Graph32 &g)
{
    quint32 done = 0;
    int count = 0;
    for (int v = 0; v < g.n; ++v) {
        // Isolated vertices are skipped and not counted; a vertex in done belongs to a component
        // already counted.
        if (((done >> v) & 1u) || !g.adj[v])
            continue;
        quint32 comp = 1u << v;
        for (bool grew = true; grew;) {
            grew = false;
            for (int u = 0; u < g.n; ++u)
                if (((comp >> u) & 1u) && (g.adj[u] & ~comp)) {
                    comp |= g.adj[u];
                    grew = true;
                }
        }
        done |= comp;
        ++count;
    }
    return count;
}

Matrix expected(const QString &keyword, const Graph32 &g, bool &error)
{
    const int n = g.n;
    error = false;
    quint32 recorded = 0;
    auto record = [&recorded](quint32 set, int) {
        recorded = set;
        return true;
    };
    auto anySet = [](quint32, int) { return true; };
    if (keyword == QLatin1String("CHROMATIC") || keyword == QLatin1String("CHROMATICVAL")) {
        if (n < 2) {
            error = true;
            return Matrix();
        }
        int colouring[32];
        const int chi = chromaticSteps(g, colouring);
        if (keyword == QLatin1String("CHROMATIC"))
            return Matrix{{double(chi)}};
        Matrix m = column(n);
        for (int v = 0; v < n; ++v)
            m[v][0] = colouring[v];
        return m;
    }
    if (keyword == QLatin1String("STABLEMAX") || keyword == QLatin1String("CLIQMAX")
        || keyword == QLatin1String("VCOVER")) {
        // The search starts from a best of 1 and so never reports 0; order 0 needs its own answer.
        // The vertices outside a largest stable set form a smallest cover, hence n - best.
        const int best = enumeration(g, keyword == QLatin1String("CLIQMAX"), 1, false, anySet);
        if (n == 0)
            return Matrix{{0.0}};
        return Matrix{{double(keyword == QLatin1String("VCOVER") ? n - best : best)}};
    }
    if (keyword == QLatin1String("INSTABLEMAX") || keyword == QLatin1String("INVCOVER")) {
        enumeration(g, false, 0, false, record);
        // Nothing recorded (no two non-adjacent vertices): vertex 0.
        if (!recorded && n > 0)
            recorded = 1u;
        Matrix m = column(n);
        const bool cover = keyword == QLatin1String("INVCOVER");
        mark(m, recorded, cover ? 0 : 1, cover ? 1 : 0);
        return m;
    }
    if (keyword == QLatin1String("INCLIQMAX")) {
        // Vertex 0 is the answer unless a clique of at least two vertices turns up.
        recorded = n > 0 ? 1u : 0u;
        enumeration(g, true, 1, false, record);
        Matrix m = column(n);
        mark(m, recorded, 1, 0);
        return m;
    }
    if (keyword == QLatin1String("EINCLIQMAX")) {
        // Starting from 0 with later roots pushed like candidates, single vertices count too. With
        // three vertices and no edge, root 0 offers nothing and root 1 records {1}, whereas
        // INCLIQMAX gives vertex 0.
        enumeration(g, true, 0, true, record);
        if (!recorded && n > 0)
            recorded = 1u;
        Matrix m(n, QVector<double>(n, 0.0));
        for (int v = 0; v < n; ++v)
            m[v][v] = (recorded >> v) & 1u;
        return m;
    }
    if (keyword == QLatin1String("CVCOVER") || keyword == QLatin1String("INCVCOVER")) {
        // A connected cover cannot reach edges in two components.
        if (componentsWithEdges(g) > 1) {
            error = true;
            return Matrix();
        }
        const bool display = keyword == QLatin1String("INCVCOVER");
        // The default leaves only vertex 1 out of the cover; it stands when no stable set of two
        // or more vertices is accepted, as in a complete graph.
        recorded = n >= 2 ? 2u : 0u;
        const int best = enumeration(g, false, 1, false, [&](quint32 set, int) {
            const quint32 rest = allOf(n) & ~set;
            // The rest is the cover. An empty one, possible only without edges, counts for the
            // value but not for the displayed set: with three isolated vertices CVCOVER gives 0,
            // while INCVCOVER keeps {0, 1} as the stable set and marks vertex 2.
            if (!(rest ? connectedSet(g, rest) : !display))
                return false;
            recorded = set;
            return true;
        });
        if (!display)
            return Matrix{{double(n == 0 ? 0 : n - best)}};
        Matrix m = column(n);
        mark(m, recorded, 0, 1);
        return m;
    }
    error = true;
    return Matrix();
}

namespace {

bool stableSet(const Graph32 &g, quint32 set, bool clique)
{
    for (int v = 0; v < g.n; ++v)
        if ((set >> v) & 1u) {
            const quint32 others = set & ~(1u << v);
            if (clique ? (g.adj[v] & others) != others : (g.adj[v] & others) != 0)
                return false;
        }
    return true;
}

int largestBySubsets(const Graph32 &g, bool clique)
{
    int best = 0;
    // The shift needs an order below 32, and the loop doubles with each vertex.
    for (quint32 s = 0; s < (1u << g.n); ++s)
        if (stableSet(g, s, clique))
            best = qMax(best, int(qPopulationCount(s)));
    return best;
}

} // namespace

int stabilityBySubsets(const Graph32 &g)
{
    return largestBySubsets(g, false);
}

int cliqueBySubsets(const Graph32 &g)
{
    return largestBySubsets(g, true);
}

quint32 firstLargestStableBySubsets(const Graph32 &g, bool connectedRest)
{
    quint32 best = 0;
    // Starting from 1 lets the first valid pair win by size, before best holds a real set to
    // compare with.
    int bestSize = connectedRest ? 1 : 0;
    for (quint32 s = 0; s < (1u << g.n); ++s) {
        const int size = qPopulationCount(s);
        if (size < bestSize || (connectedRest && size < 2) || !stableSet(g, s, false))
            continue;
        if (connectedRest) {
            const quint32 rest = allOf(g.n) & ~s;
            if (!rest || !connectedSet(g, rest))
                continue;
        }
        // Same size: the smaller sequence holds the lowest differing vertex.
        const quint32 d = s ^ best;
        // For s = {0, 3} and best = {1, 2} the lowest differing vertex is 0, which is in s, so s
        // replaces best. The test on d avoids a shift by 32 when both masks are equal.
        if (size > bestSize || (d && ((s >> qCountTrailingZeroBits(d)) & 1u))) {
            best = s;
            bestSize = size;
        }
    }
    return best;
}

int connectedCoverBySubsets(const Graph32 &g)
{
    int best = -1;
    for (quint32 c = 0; c < (1u << g.n); ++c) {
        // A set covers every edge exactly when the vertices outside it are stable.
        if (!stableSet(g, allOf(g.n) & ~c, false) || !connectedSet(g, c))
            continue;
        const int size = qPopulationCount(c);
        if (best < 0 || size < best)
            best = size;
    }
    return best;
}

int chromaticBySubsets(const Graph32 &g)
{
    const quint32 full = allOf(g.n);
    // The large start value stands for not reached and leaves room for the + 1 below.
    QVector<int> colours(int(full) + 1, 1 << 20);
    colours[0] = 0;
    // t runs through the non-empty subsets of s as one colour class: for s = 5 it takes 5, 4, 1.
    // The remainder s & ~t is a smaller number than s, so its entry is already final.
    for (quint32 s = 1; s <= full; ++s)
        for (quint32 t = s; t; t = (t - 1) & s)
            if (stableSet(g, t, false))
                colours[int(s)] = qMin(colours[int(s)], colours[int(s & ~t)] + 1);
    return colours[int(full)];
}

// One graph of each isomorphism class of order n, and the labelled graphs
// when every labelling is wanted: the edge sets are numbered, and each
// unmarked set marks its images under every vertex permutation.
QVector<Graph32> graphsOfOrder(int n, bool everyLabelling)
{
    QVector<QPair<int, int> > pairs;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            pairs.append({i, j});
    const int e = pairs.size();
    std::vector<std::vector<int> > images;
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    do {
        std::vector<int> image(e);
        for (int k = 0; k < e; ++k) {
            int a = perm[pairs[k].first], b = perm[pairs[k].second];
            if (a > b)
                std::swap(a, b);
            // Pairs are stored with the smaller vertex first, so the image must be sorted before
            // the lookup.
            image[k] = pairs.indexOf({a, b});
        }
        images.push_back(image);
    } while (!everyLabelling && std::next_permutation(perm.begin(), perm.end()));
    // One flag for each edge set; masks are 32 bits wide, so e must stay below 32.
    std::vector<char> seen(size_t(1) << e, 0);
    QVector<Graph32> out;
    for (quint32 m = 0; m < (1u << e); ++m) {
        if (seen[m])
            continue;
        Graph32 g;
        g.n = n;
        for (int k = 0; k < e; ++k)
            if ((m >> k) & 1u)
                g.join(pairs[k].first, pairs[k].second);
        out.append(g);
        // For order 3 the masks 0, 1, 3 and 7 are kept: 1 marks 2 and 4, and 3 marks 5 and 6. With
        // everyLabelling the identity is the sole image, so each mask marks just itself and all 8
        // are returned.
        for (const auto &image : images) {
            quint32 t = 0;
            for (int k = 0; k < e; ++k)
                if ((m >> k) & 1u)
                    t |= 1u << image[k];
            seen[t] = 1;
        }
    }
    return out;
}


} // namespace ExactReference
