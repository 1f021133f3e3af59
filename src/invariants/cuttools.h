#ifndef QVN_CUTTOOLS_H
#define QVN_CUTTOOLS_H

#include <QtAlgorithms>
#include <QtGlobal>

// Vertex cuts on bit rows (adj[v]: bit u for each neighbour u, n <= 32).
namespace CutTools {

// Largest number of s-t paths that share no vertex but s and t (s and t not
// adjacent), counted up to limit: unit flows on the graph whose vertices are
// split into an entry and an exit joined by one unit of capacity.
int disjointPaths(const quint32 *adj, int s, int t, int limit);

// Vertex connectivity: the fewest vertices whose removal disconnects the
// graph; n - 1 when no set of n - 2 vertices does (complete graphs), 0 for a
// disconnected graph, and 0 for n = 0 and n = 1.
int vertexConnectivity(const quint32 *adj, int n);

} // namespace CutTools

#endif
