#ifndef QVN_TEST_EXACTREFERENCE_H
#define QVN_TEST_EXACTREFERENCE_H

// Test-only references for the exact chromatic, stable-set, clique and cover
// items: the unpruned searches written step by step as the items' definition
// gives them (adjacency asked pair by pair), and plain subset enumerations
// for the values, unrelated to the items' bit-set searches.

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace ExactReference {

using Matrix = QVector<QVector<double> >;

struct Graph32 {
    int n = 0;
    quint32 adj[32] = {};

    bool edge(int i, int j) const { return i != j && i >= 0 && j >= 0 && i < n && j < n && ((adj[i] >> j) & 1u); }
    void join(int i, int j)
    {
        adj[i] |= 1u << j;
        adj[j] |= 1u << i;
    }
    Graph32 complement() const;
};

// The value the item of this keyword must give on g (error set when it must
// fail), computed by the unpruned searches.
Matrix expected(const QString &keyword, const Graph32 &g, bool &error);

// Plain subset enumerations (orders up to about 14).
int stabilityBySubsets(const Graph32 &g);
int cliqueBySubsets(const Graph32 &g);
// Lexicographically smallest among the largest stable sets; with
// connectedRest, among those of at least two vertices whose other vertices
// are non-empty and induce a connected subgraph (0 when there is none).
quint32 firstLargestStableBySubsets(const Graph32 &g, bool connectedRest);
// Size of a smallest connected vertex cover (the empty cover counts as
// connected); -1 when there is none.
int connectedCoverBySubsets(const Graph32 &g);
// Chromatic number by dynamic programming over subsets (orders up to about 10).
int chromaticBySubsets(const Graph32 &g);
bool connectedSet(const Graph32 &g, quint32 set);
// One graph of each isomorphism class of order n (up to 7), or every
// labelled graph of order n.
QVector<Graph32> graphsOfOrder(int n, bool everyLabelling);
// Number of connected components holding an edge.
int componentsWithEdges(const Graph32 &g);

} // namespace ExactReference

#endif
