/*
 * Reads vertex positions from a graph or its board and measures their spacing; the first two
 * functions give point lists that closestPair() can take.
 */
#include "boardmeasure.h"

#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BoardMeasure {

QVector<QPointF> stored(const Graph &g, int n)
{
    QVector<QPointF> out;
    for (int i = 0; i < n; ++i)
        out << QPointF(g.node(i).x, g.node(i).y);
    return out;
}

QVector<QPointF> onScreen(const GraphBoard &board, int n)
{
    const QTransform toScreen = board.viewportTransform();
    QVector<QPointF> out;
    for (int i = 0; i < n; ++i)
        out << toScreen.map(board.nodeItem(i)->pos());
    return out;
}

double closestPair(const QVector<QPointF> &points)
{
    // Infinity is above every finite distance, so the first pair replaces it, and with fewer than
    // two points it is returned unchanged.
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < points.size(); ++i)
        for (int j = i + 1; j < points.size(); ++j)
            least = std::min(least, std::hypot(points[i].x() - points[j].x(), points[i].y() - points[j].y()));
    return least;
}

} // namespace BoardMeasure
