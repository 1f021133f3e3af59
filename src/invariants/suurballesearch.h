#ifndef QVN_SUURBALLESEARCH_H
#define QVN_SUURBALLESEARCH_H

#include <QtGlobal>

// Suurballe's method for one pair of nodes with unit edge lengths: a first
// shortest path, weights reduced by its distances, the path's arcs reversed at
// weight 0, a second shortest path, and the two paths joined with the arcs
// they use in opposite directions cancelled. Runs on the graph itself (edge-
// disjoint paths) or on its split graph, where vertex v becomes an in node 2v
// and an out node 2v+1 joined by one arc (paths sharing no inner vertex).
// All tables are fixed for 64 nodes and rebuilt for every pair.
class SuurballeSearch
{
public:
    static constexpr int MaxNodes = 64;

    // Prepares the arcs of the n-vertex graph given by bit rows, in the edge
    // form or the split form.
    void load(int n, const quint32 *rows, bool split);
    int nodes() const { return nodeCount; }

    // Runs the pair search from s to t; false when a node search leaves a
    // node unreached (no second disjoint path, or a disconnected graph).
    bool pair(int s, int t);
    // Number of arcs of the two paths, those used in opposite directions
    // cancelled: the least total length of two disjoint s-t paths.
    int count() const { return cycleArcs; }
    // Follows the successors recorded by the two paths from s; the number of
    // arcs walked to t, or -1 when a node has no successor, the successor met
    // is then in brokenAt(). A walk longer than the node count gives -1 too.
    int walkSuccessors(int s, int t);
    int brokenAt() const { return broken; }

private:
    void search(int s);
    bool everyNodeReached() const;

    int nodeCount = 0;
    bool splitForm = false;
    quint64 baseArcs[MaxNodes] = {};
    quint64 arcs[MaxNodes] = {};
    quint64 firstPath[MaxNodes] = {};
    int weight[MaxNodes][MaxNodes] = {};
    int distance[MaxNodes] = {};
    int predecessor[MaxNodes] = {};
    int successor[MaxNodes] = {};
    int open[MaxNodes] = {};
    quint64 reached = 0;
    int cycleArcs = 0;
    int broken = 0;
};

#endif
