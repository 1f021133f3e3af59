#ifndef QVN_TEST_BOARDMEASURE_H
#define QVN_TEST_BOARDMEASURE_H

#include <QPointF>
#include <QVector>

class Graph;
class GraphBoard;

// Where the vertices of a drawing lie, and how near its two closest come.
namespace BoardMeasure {

// The stored positions of the first n vertices of g.
QVector<QPointF> stored(const Graph &g, int n);
// The first n vertex items of a board as drawn, in its viewport's pixels.
QVector<QPointF> onScreen(const GraphBoard &board, int n);
// The least distance between two of the points; infinite for fewer than two.
double closestPair(const QVector<QPointF> &points);

} // namespace BoardMeasure

#endif
