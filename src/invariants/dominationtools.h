#ifndef QVN_DOMINATIONTOOLS_H
#define QVN_DOMINATIONTOOLS_H

#include <QVector>
#include <QtAlgorithms>
#include <QtGlobal>

class Graph;

// Exact searches for minimum dominating sets on bit rows: adj[v] holds the
// neighbours of v (bit u for vertex u), n <= 32. Vertex sets are bit masks.
// Among the minimum sets, the one reported is the first in the lexicographic
// order of increasing index lists, the order in which an exhaustive search
// over such lists meets them.
namespace DominationTools {

// Closed: every vertex in the set or next to it. Open (total domination):
// every vertex next to a member. Connected: closed, and the set induces a
// connected subgraph.
enum Kind { Closed, Open, Connected };

// True when the vertices of set induce a connected subgraph (an empty set counts as connected).
bool isConnected(const quint32 *adj, quint32 set);

// Size of a minimum set of the kind, or -1 when none exists (Open with an
// isolated vertex, Connected on a disconnected graph). n = 0 gives 0.
int minimumSize(const quint32 *adj, int n, Kind kind);

// As minimumSize, and the first minimum set in set (0 when none exists).
int firstMinimum(const quint32 *adj, int n, Kind kind, quint32 &set);

// Reads the graph, finds the first minimum set of the kind and marks it in
// rows 0 to n-1 of column 0 of value (1.0 for a member, else 0.0; no vertex
// marked when none exists). Returns n; size gets the size, or -1.
int markFirstMinimum(const Graph *g, Kind kind, QVector<QVector<double> > &value, int &size);

} // namespace DominationTools

#endif
