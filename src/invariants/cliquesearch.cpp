#include "invariants/cliquesearch.h"

namespace {

int highestBit(quint32 set)
{
    return 31 - int(qCountLeadingZeroBits(set));
}

} // namespace

void CliqueSearch::run(int order, const quint32 *rows, int floor)
{
    runWithConnectedRest(order, rows, nullptr, floor, AnyRest);
}

void CliqueSearch::runWithConnectedRest(int order, const quint32 *rows, const quint32 *graphRows, int floor,
                                        RestRule restRule)
{
    n = order;
    adj = rows;
    graphAdj = graphRows;
    rule = restRule;
    all = allVertices(n);
    best = floor;
    bestSet = 0;
    if (n > 0)
        expand(0, 0, all);
}

void CliqueSearch::expand(quint32 set, int count, quint32 candidates)
{
    // Greedy colouring of the candidates, taken from the highest vertex down:
    // the colours used from candidate v up bound what the branches of v and of
    // every later candidate can add to the clique.
    int colour[QVN_MAX_NODES];
    quint32 uncoloured = candidates;
    int k = 0;
    while (uncoloured) {
        ++k;
        quint32 open = uncoloured;
        while (open) {
            const int v = highestBit(open);
            colour[v] = k;
            uncoloured &= ~(1u << v);
            open &= ~(adj[v] | (1u << v));
        }
    }
    int bound[QVN_MAX_NODES];
    int most = 0;
    for (quint32 rest = candidates; rest;) {
        const int v = highestBit(rest);
        most = qMax(most, colour[v]);
        bound[v] = most;
        rest &= ~(1u << v);
    }
    for (quint32 rest = candidates; rest; rest &= rest - 1) {
        const int v = int(qCountTrailingZeroBits(rest));
        if (count + bound[v] <= best)
            return;
        const quint32 grown = set | (1u << v);
        const quint32 later = candidates & adj[v] & ~((2u << v) - 1u);
        if (count + 1 > best && restQualifies(grown)) {
            best = count + 1;
            bestSet = grown;
        }
        if (later && restMayQualify(grown, later))
            expand(grown, count + 1, later);
    }
}

bool CliqueSearch::restQualifies(quint32 set) const
{
    if (rule == AnyRest)
        return true;
    const quint32 rest = all & ~set;
    if (!rest)
        return rule == ConnectedRest;
    return reach(graphAdj, rest & (0u - rest), rest) == rest;
}

// The vertices that no extension can take stay in every rest below this
// branch, and the rest only shrinks: if they already lie in two components
// of the present rest, no rest below is connected.
bool CliqueSearch::restMayQualify(quint32 set, quint32 candidates) const
{
    if (rule == AnyRest)
        return true;
    const quint32 rest = all & ~set;
    const quint32 fixed = rest & ~candidates;
    if (!fixed)
        return true;
    return (fixed & ~reach(graphAdj, fixed & (0u - fixed), rest)) == 0;
}

int CliqueSearch::readRows(const Graph *g, quint32 *rows)
{
    const GraphSnapshot s = g->snapshot();
    for (int i = 0; i < s.n; ++i)
        rows[i] = s.neighbours(i);
    return s.n;
}

void CliqueSearch::complementRows(int n, const quint32 *rows, quint32 *out)
{
    const quint32 every = allVertices(n);
    for (int i = 0; i < n; ++i)
        out[i] = every & ~rows[i] & ~(1u << i);
}

quint32 CliqueSearch::reach(const quint32 *rows, quint32 start, quint32 within)
{
    quint32 seen = start;
    quint32 frontier = start;
    while (frontier) {
        quint32 next = 0;
        for (quint32 f = frontier; f; f &= f - 1)
            next |= rows[qCountTrailingZeroBits(f)];
        frontier = next & within & ~seen;
        seen |= frontier;
    }
    return seen;
}

int CliqueSearch::componentsWithEdges(int n, const quint32 *rows)
{
    quint32 left = allVertices(n);
    int count = 0;
    while (left) {
        const quint32 component = reach(rows, left & (0u - left), left);
        left &= ~component;
        if (component & (component - 1))
            ++count;
    }
    return count;
}
