#ifndef QVN_SEARCHTOOLS_H
#define QVN_SEARCHTOOLS_H

#include <QVector>

class Graph;

// Breadth-first searches shared by the structural constraints and the
// families. They read the graph through Graph::edge only, scan neighbours in
// ascending order, and keep their queue on the stack (at most 32 vertices), so
// a search allocates nothing; the caller owns the visited flags and the table.
namespace SearchTools {

// The restarts the component search of G - skip needs after its first start,
// that is the number of components of G - skip minus 1 (skip -1: the whole
// graph). n >= 1 vertices, and at least 2 when skip is a vertex.
int restarts(const Graph *g, int n, int skip, QVector<bool> &visited);

// The distances from s into d[s][j] and d[j][s] for every j reached, never
// entering skip (-1: none); d[s][s] := 0, unreached entries are left as they
// were. True when every vertex but skip was reached.
bool distancesFrom(const Graph *g, int n, int s, int skip, QVector<bool> &visited, QVector<QVector<double> > &d);

// Every entry d[i][j], i, j < n, set to x.
void fill(QVector<QVector<double> > &d, int n, double x);

} // namespace SearchTools

#endif
