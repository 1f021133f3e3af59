#ifndef QVN_MATCHINGTOOLS_H
#define QVN_MATCHINGTOOLS_H

#include <QtAlgorithms>
#include <QtGlobal>

// Maximum matchings on bit rows (adj[v]: bit u for each neighbour u, n <= 32)
// by Edmonds' blossom algorithm. A matching is held as mate[v], the partner
// of v or -1.
namespace MatchingTools {

// Grows the matching in mate (it must be a matching of the graph) by
// augmenting paths until it is maximum, or until it has target edges when
// target >= 0. Returns its number of edges.
int augment(const quint32 *adj, int n, int mate[32], int target = -1);

// The matching number, and in mate the maximum matching whose list of edge
// indices is lexicographically first, the edges indexed in the order
// (1,0), (2,0), (2,1), (3,0), ...: by larger end, then smaller end.
int firstMaximum(const quint32 *adj, int n, int mate[32]);

} // namespace MatchingTools

#endif
