/*
 * Turns the arc counts of a two-path search into edge counts of the graph, pair by pair.
 * recompute() loads the adjacency rows once, then calls search.pair() and pairValue() for u < v;
 * pairValue() reads what the latest pair() left, so that order matters. The first pair that fails
 * ends the computation in the error state.
 */
#include "invariants/suurballeitem.h"

#include "graph/graph.h"
#include "invariants/cliquesearch.h"

#include <cstdio>

SuurballeItem::SuurballeItem(bool withDisplay, const QString &keyword, const QString &latex, const QString &text,
                             Paths pathKind, Reading valueReading, Shape valueShape)
    : paths(pathKind), reading(valueReading), shape(valueShape)
{
    name = keyword;
    latexDoc = latex;
    textDoc = text;
    sRows = sCols = valueShape == PairMatrix ? QStringLiteral("n") : QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

SuurballeItem::~SuurballeItem() = default;

void SuurballeItem::recompute()
{
    quint32 rows[QVN_MAX_NODES];
    const int n = CliqueSearch::readRows(graph, rows);
    if (n > QVN_MAX_NODES) {
        failWith(QStringLiteral("More than 32 vertices"));
        return;
    }
    const bool split = paths == VertexDisjoint;
    // The sum is built up by addition, so it starts from 0; in the matrix the loop below skips the
    // diagonal, which stays 0.
    if (shape == PairSum)
        value[0][0] = 0;
    else
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = 0;
    search.load(n, rows, split);
    for (int u = 0; u + 1 < n; ++u)
        for (int v = u + 1; v < n; ++v) {
            // In the split graph the search leaves from the out node of u and ends at the in node
            // of v, so the inner arcs of the two ends do not limit it: the pair 0, 1 runs from
            // node 1 to node 2.
            if (!search.pair(split ? 2 * u + 1 : u, split ? 2 * v : v)) {
                failWith(split ? QStringLiteral("Needs a connected graph without a cut vertex")
                               : QStringLiteral("Needs a connected graph without a bridge"));
                return;
            }
            double x = 0;
            if (!pairValue(u, v, x)) {
                failWith(QStringLiteral("Broken path chain"));
                return;
            }
            if (shape == PairSum) {
                value[0][0] += x;
            } else {
                value[u][v] = x;
                value[v][u] = x;
            }
        }
    nbRows = nbCols = shape == PairSum ? 1 : n;
    sRows = sCols = shape == PairMatrix ? QStringLiteral("n") : QStringLiteral("1");
}

bool SuurballeItem::pairValue(int u, int v, double &out)
{
    const bool split = paths == VertexDisjoint;
    const int count = search.count();
    if (reading == CycleLength) {
        // A cycle of L edges also crosses the inner arcs of its L - 2 other vertices, 2L - 2 arcs
        // in all: a triangle counts 4, and 4 * 0.5 + 1 = 3.
        out = split ? count * 0.5 + 1.0 : count;
        return true;
    }
    const int s = split ? 2 * u + 1 : u;
    const int t = split ? 2 * v : v;
    int walked = search.walkSuccessors(s, t);
    if (walked < 0) {
        std::fprintf(stderr, "%d -> %d %d\n", s, t, search.brokenAt());
        std::fflush(stderr);
        return false;
    }
    // The successors follow one of the two paths; the rest of the count is the other one.
    if (count - walked < walked)
        walked = count - walked;
    // A path of p edges has 2p - 1 arcs in the split graph: 3 arcs give int(1.5) + 1 = 2 edges.
    out = split ? double(int(walked * 0.5) + 1) : walked;
    return true;
}
