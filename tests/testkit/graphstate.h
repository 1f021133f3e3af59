#ifndef QVN_TEST_GRAPHSTATE_H
#define QVN_TEST_GRAPHSTATE_H

#include "graph/graph.h"

#include <QString>

// Everything a reader may change in a Graph, to check that a refused input
// left it untouched.
struct GraphState {
    GraphSnapshot current;
    GraphSnapshot best;
    int id = 0;
    int bestId = 0;
    QVector<VertexData> vertices;

    static GraphState of(const Graph &g);
    bool operator==(const GraphState &o) const;
    bool operator!=(const GraphState &o) const { return !(*this == o); }
};

// "n: i-j i-j ..." for the current (or best) graph, edges with i < j in order.
QString edgeShape(const GraphSnapshot &s);
QString currentShape(const Graph &g);
QString bestShape(const Graph &g);

#endif
