/*
 * Finds the fewest colours that keep linked vertices apart, by backtracking over bit sets. A
 * clique gives the lower limit floor, buildOrder() fixes the order of the vertices, and firstFit()
 * makes a first colouring and with it bound. search() then repeats step(), which goes back to an
 * earlier vertex, raises its colour and refills the positions after it, until bound meets floor or
 * no position is left to change. Colours count from 1; 0 means uncoloured.
 */
#include "invariants/chromaticsearch.h"

int ChromaticSearch::run(int order, const quint32 *rows)
{
    n = order;
    adj = rows;
    for (int c = 0; c < QVN_MAX_NODES + 2; ++c)
        colourClass[c] = 0;
    for (int v = 0; v < n; ++v) {
        colour[v] = 0;
        opening[v] = false;
    }
    cliques.run(n, rows, 0);
    floor = cliques.size();
    buildOrder();
    firstFit();
    search();
    return bound;
}

// Repeatedly takes out, in index order, the vertices whose current degree is
// at most a threshold that grows only when a scan takes none; the first
// vertex taken gets the last position.
void ChromaticSearch::buildOrder()
{
    int degree[QVN_MAX_NODES];
    quint32 work[QVN_MAX_NODES];
    for (int v = 0; v < n; ++v) {
        work[v] = adj[v];
        degree[v] = int(qPopulationCount(adj[v]));
    }
    int threshold = 1;
    int placed = 0;
    while (placed < n) {
        bool took = false;
        for (int v = 0; v < n; ++v) {
            if (degree[v] > threshold)
                continue;
            for (quint32 nb = work[v]; nb; nb &= nb - 1) {
                const int u = int(qCountTrailingZeroBits(nb));
                --degree[u];
                work[u] &= ~(1u << v);
            }
            work[v] = 0;
            // A degree of n keeps a taken vertex out of later scans. On the path 0-1-2 a single
            // scan takes 0, 1 and 2, as each removal lowers the next vertex's degree, and the
            // order becomes 2, 1, 0.
            degree[v] = n;
            order[n - 1 - placed] = v;
            ++placed;
            took = true;
        }
        if (!took)
            ++threshold;
    }
}

void ChromaticSearch::firstFit()
{
    current = 0;
    for (int i = 0; i < n; ++i)
        colourFirstFit(order[i]);
    bound = current;
    for (int v = 0; v < n; ++v)
        best[v] = colour[v];
}

void ChromaticSearch::assign(int v, int c)
{
    colour[v] = c;
    colourClass[c] |= 1u << v;
}

void ChromaticSearch::unassign(int v)
{
    colourClass[colour[v]] &= ~(1u << v);
    colour[v] = 0;
    opening[v] = false;
}

int ChromaticSearch::colourFirstFit(int v)
{
    const int c = lowestFreeColour(v, 0);
    opening[v] = c > current;
    if (opening[v])
        current = c;
    assign(v, c);
    return c;
}

int ChromaticSearch::lowestFreeColour(int v, int above) const
{
    int c = above + 1;
    while (colourClass[c] & adj[v])
        ++c;
    return c;
}

int ChromaticSearch::positionOfOpening(int rank) const
{
    int seen = 0;
    for (int i = 0; i < n; ++i)
        if (opening[order[i]] && ++seen == rank)
            return i;
    return n - 1;
}

// True when some uncoloured vertex sees every colour below the bound: the
// partial colouring cannot be completed with fewer colours than the bound.
bool ChromaticSearch::hopeless() const
{
    // While fewer than bound - 1 colours are in use, an unused one below bound is still open to
    // every vertex.
    if (current < bound - 1)
        return false;
    quint32 coloured = 0;
    for (int c = 1; c < bound; ++c)
        coloured |= colourClass[c];
    quint32 stuck = CliqueSearch::allVertices(n) & ~coloured & ~colourClass[bound];
    for (int c = 1; c < bound && stuck; ++c) {
        quint32 seen = 0;
        for (quint32 m = colourClass[c]; m; m &= m - 1)
            seen |= adj[qCountTrailingZeroBits(m)];
        stuck &= seen;
    }
    return stuck != 0;
}

void ChromaticSearch::search()
{
    int p = positionOfOpening(bound);
    while (bound > floor && p >= 0)
        p = step(p);
}

int ChromaticSearch::step(int p)
{
    // The last position below p whose vertex did not open its colour.
    int k = p - 1;
    // A vertex that opened its colour is passed over: a higher colour for it would only rename the
    // classes.
    while (k > 0 && (opening[order[k]] || colour[order[k]] >= bound))
        --k;
    for (int i = k + 1; i < n; ++i)
        if (colour[order[i]])
            unassign(order[i]);
    if (k == 0)
        return -1;
    current = 0;
    for (int i = 0; i <= k; ++i)
        if (opening[order[i]])
            ++current;
    const int w = order[k];
    const int c = lowestFreeColour(w, colour[w]);
    colourClass[colour[w]] &= ~(1u << w);
    if (c > current) {
        opening[w] = true;
        current = c;
    }
    assign(w, c);
    if (c >= bound)
        return positionOfOpening(bound);
    // Returning k + 1 makes the next step start its look back at position k, so w moves on to its
    // next free colour.
    if (hopeless())
        return k + 1;
    for (int q = k + 1; q < n; ++q) {
        const int cx = colourFirstFit(order[q]);
        if (q == n - 1)
            break;
        if (cx >= bound)
            return positionOfOpening(bound);
        if (hopeless())
            return q + 1;
    }
    // A complete colouring with fewer colours becomes the new best. The position returned below is
    // then that of the vertex that opened the highest colour now in use, and the next step has to
    // change something before it.
    if (current < bound) {
        for (int v = 0; v < n; ++v)
            best[v] = colour[v];
        bound = current;
    }
    return positionOfOpening(bound);
}
