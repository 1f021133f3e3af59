#ifndef QVN_CLIQUESEARCH_H
#define QVN_CLIQUESEARCH_H

#include "graph/graph.h"

#include <QtGlobal>

// Largest cliques of a graph of at most 32 vertices given as bit rows, found
// by a depth-first walk over the cliques in lexicographic order of their
// increasing vertex sequences. A clique is recorded only when it is strictly
// larger than the best so far, so the walk ends on the first clique of the
// largest size in that order; branches that a greedy colouring shows unable to
// beat the best are skipped, which leaves that first clique unchanged. On the
// complement rows it finds stable sets.
class CliqueSearch
{
public:
    // Which cliques may be recorded: any, or only those whose other vertices
    // induce a connected subgraph of the graph (with or without counting an
    // empty rest as connected).
    enum RestRule { AnyRest, ConnectedRest, ConnectedNonEmptyRest };

    // Searches the cliques of rows; only cliques larger than floor count.
    void run(int order, const quint32 *rows, int floor);
    // The same, recording only cliques whose rest is connected in graphRows.
    void runWithConnectedRest(int order, const quint32 *rows, const quint32 *graphRows, int floor,
                              RestRule rule);

    // The largest size recorded, or floor when none beat it.
    int size() const { return best; }
    // The first clique of that size as a bit set; 0 when none beat floor.
    quint32 members() const { return bestSet; }

    // The order of the current graph and its bit rows, read under one lock.
    static int readRows(const Graph *g, quint32 *rows);
    // The rows of the complement of the n-vertex graph rows.
    static void complementRows(int n, const quint32 *rows, quint32 *out);
    // Every vertex of an n-vertex graph as a bit set.
    static quint32 allVertices(int n) { return n >= 32 ? ~0u : ((1u << n) - 1u); }
    // The vertices of within reached from start by edges of rows inside within.
    static quint32 reach(const quint32 *rows, quint32 start, quint32 within);
    // The number of connected components that hold at least one edge.
    static int componentsWithEdges(int n, const quint32 *rows);

private:
    void expand(quint32 set, int count, quint32 candidates);
    bool restQualifies(quint32 set) const;
    bool restMayQualify(quint32 set, quint32 candidates) const;

    int n = 0;
    const quint32 *adj = nullptr;
    const quint32 *graphAdj = nullptr;
    RestRule rule = AnyRest;
    quint32 all = 0;
    int best = 0;
    quint32 bestSet = 0;
};

#endif
