#ifndef QVN_TEST_GRAPHFIXTURES_H
#define QVN_TEST_GRAPHFIXTURES_H

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class Graph;

// Small named graphs for table-driven tests.
namespace GraphFixtures {

// Known names: "empty0", "K1", "K2", "P3", "P4", "P5", "C4", "C5", "C6", "K3",
// "K4", "K5", "K6", "K32", "K1,3", "K2,3", "K3,3", "star5", "paw", "diamond",
// "Petersen", "2K2", "E5" (five isolated vertices), "K4-complement".
// Also "Pn", "Cn", "Kn", "En" and "Ka,b" for any n, a, b within 0..32.
QStringList names();

// Order and edge list of a named graph; returns false for an unknown name.
bool edges(const QString &name, int &order, QVector<QPair<int, int> > &edgeList);

// Replaces the current graph of g by the named graph and publishes it as the
// best graph. Fails the calling test (QFAIL-like: returns false) for an unknown name.
bool load(Graph &g, const QString &name);

// The current graph as "n: i-j i-j ...", pairs with i < j in increasing order.
QString describe(const Graph &g);

// Sets the current graph to the given order and edges (no publication).
void set(Graph &g, int order, const QVector<QPair<int, int> > &edgeList);

} // namespace GraphFixtures

#endif
