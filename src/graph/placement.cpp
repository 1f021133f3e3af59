// Vertex placement operations of Graph: positions live in the vertex data,
// and the board view reads them when it redraws.
#include "graph.h"

#include "utils.h"

#include <QMutexLocker>

#include <cmath>

namespace {
// The drawing's own value of pi, kept for placements that match saved drawings.
constexpr double QVN_PI = 3.14159265;

// Running least and greatest of one axis. The ends start crossed, so the first ordinary coordinate
// sets both; with nothing added the spread is negative and counts as flat.
struct Extent {
    double least = 1e12;
    double greatest = -1e12;

    void add(double v)
    {
        least = std::min(least, v);
        greatest = std::max(greatest, v);
    }
    // A flat axis is spread over 10 so the stretch never divides by ~0.
    double spread() const
    {
        const double s = greatest - least;
        return s < 0.1 ? 10.0 : s;
    }
};

struct Extents {
    Extent x, y, z;
};

// Extents of the first n vertices' stored coordinates.
Extents extentsOf(const Graph &g, int n)
{
    Extents e;
    for (int i = 0; i < n; ++i) {
        e.x.add(g.node(i).x);
        e.y.add(g.node(i).y);
        e.z.add(g.node(i).z);
    }
    return e;
}
} // namespace

// Spaces all vertices evenly, starting on the positive x axis: 4 vertices and d = 10 give about
// (5, 0), (0, 5), (-5, 0) and (0, -5). Without vertices the loop does not run, so nothing is
// divided by 0.
void Graph::place_circle(double d)
{
    const int n = getNbNodes();
    const double r = d / 2;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * i * QVN_PI / n;
        setNodePosition(i, r * std::cos(a), r * std::sin(a), 0.0);
    }
    emit signal_display_changed();
}

// An index out of range is ignored. No display signal is emitted here, unlike in the operations
// that place the whole graph.
void Graph::setPos(int i, QPointF p)
{
    if (i < 0 || i >= getNbNodes())
        return;
    setNodePosition(i, p.x(), p.y(), 0.0);
}

void Graph::setPos(int i, double x, double y, double z)
{
    if (i < 0 || i >= getNbNodes())
        return;
    setNodePosition(i, x, y, z);
}

// Stretches each axis on its own to fill w by h around the origin, and flattens z to 0. With x
// from 0 to 4 and w = 100, an x of 1 goes to 25 - 50 = -25.
void Graph::scaleCoords(double w, double h)
{
    const int n = getBestNbNodes();
    if (n < 1)
        return;
    // Taken before the loop, which overwrites the coordinates it measures.
    const Extents e = extentsOf(*this, n);
    const double sx = e.x.spread(), sy = e.y.spread();
    for (int i = 0; i < n; ++i)
        setNodePosition(i, (nodes[i].x - e.x.least) * w / sx - w / 2, (nodes[i].y - e.y.least) * h / sy - h / 2, 0.0);
    emit signal_display_changed();
}

void Graph::scaleCoords(double s)
{
    const int n = getBestNbNodes();
    if (n < 1)
        return;
    // One spread for all axes keeps the drawing's proportions.
    const Extents e = extentsOf(*this, n);
    // With spreads of 20 in x, 10 in y and a flat z (counted as 10), D is 20: for s = 100, x runs
    // from -50 to 50 and y from -50 to 0.
    const double D = std::max(e.x.spread(), std::max(e.y.spread(), e.z.spread()));
    for (int i = 0; i < n; ++i)
        setNodePosition(i, (nodes[i].x - e.x.least) * s / D - s / 2, (nodes[i].y - e.y.least) * s / D - s / 2,
                        (nodes[i].z - e.z.least) * s / D - s / 2);
    emit signal_display_changed();
}

void Graph::scaleCoords(double w, double h, double d)
{
    const int n = getBestNbNodes();
    if (n < 1)
        return;
    const Extents e = extentsOf(*this, n);
    const double sx = e.x.spread(), sy = e.y.spread(), sz = e.z.spread();
    for (int i = 0; i < n; ++i)
        setNodePosition(i, (nodes[i].x - e.x.least) * w / sx - w / 2, (nodes[i].y - e.y.least) * h / sy - h / 2,
                        (nodes[i].z - e.z.least) * d / sz - d / 2);
    emit signal_display_changed();
}

// Moves the mean of the vertices to the origin; fewer than 2 vertices stay put. It emits nothing
// itself, so center and rotate each signal once, after their last change.
void Graph::centerPositions()
{
    const int n = getBestNbNodes();
    if (n < 2)
        return;
    double mx = 0, my = 0, mz = 0;
    for (int i = 0; i < n; ++i) {
        mx += nodes[i].x;
        my += nodes[i].y;
        mz += nodes[i].z;
    }
    mx /= n;
    my /= n;
    mz /= n;
    for (int i = 0; i < n; ++i)
        setNodePosition(i, nodes[i].x - mx, nodes[i].y - my, nodes[i].z - mz);
}

void Graph::center()
{
    centerPositions();
    emit signal_display_changed();
}

// Centring first makes the turn go about the vertices' mean. A single vertex is not centred, and
// turns about the origin.
void Graph::rotate(double a, double b, double c)
{
    centerPositions();
    const int n = getBestNbNodes();
    if (n < 1)
        return;
    const QvnTurn t = qvn_turn_of(a, b, c);
    for (int i = 0; i < n; ++i) {
        double x = nodes[i].x, y = nodes[i].y, z = nodes[i].z;
        qvn_turn(t, x, y, z);
        setNodePosition(i, x, y, z);
    }
    emit signal_display_changed();
}

// Swaps two vertices in the adjacency matrix while the positions stay. A second call with the same
// pair undoes the first, which reorganize relies on. It takes no lock: relabel and reorganize call
// it holding currentMutex.
void Graph::exchangeLabels(int i, int j)
{
    // Rows i and j, then columns i and j, of the leading n x n block.
    const quint32 inside = lowMask(getNbNodes());
    // Both rows are read before either is written; bits outside the block stay in their own row.
    const quint32 ri = adjacency[i] & inside, rj = adjacency[j] & inside;
    adjacency[i] = (adjacency[i] & ~inside) | rj;
    adjacency[j] = (adjacency[j] & ~inside) | ri;
    // Exchanging two bits changes a row only when they differ, and then flips both: with i = 1 and
    // j = 2, binary 0010 becomes 0100.
    const quint32 both = (1u << i) | (1u << j);
    for (int r = 0; r < getNbNodes(); ++r)
        if (((adjacency[r] >> i) ^ (adjacency[r] >> j)) & 1u)
            adjacency[r] ^= both;
}

void Graph::relabel()
{
    QMutexLocker locker(&currentMutex);
    const int n = getNbNodes();
    // With one vertex there is no partner to draw (and nothing to permute).
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i) {
        // Draws a partner other than i from n - 1 values: with n = 5 and i = 2, draws of 0, 1 and
        // 3 stand and 2 becomes 4.
        int p = qvn_qrand() % (n - 1);
        if (p == i)
            p = n - 1;
        exchangeLabels(i, p);
    }
}

// Sums each linked pair once, an entry in either direction being enough, and measures in x and y
// only. It does not lock, so that reorganize can call it under its own lock; sum_edges_length is
// the locking entry.
double Graph::edgesLength() const
{
    const int n = getNbNodes();
    double total = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (((adjacency[i] >> j) | (adjacency[j] >> i)) & 1u)
                total += std::hypot(nodes[i].x - nodes[j].x, nodes[i].y - nodes[j].y);
    return total;
}

double Graph::sum_edges_length() const
{
    QMutexLocker locker(&currentMutex);
    return edgesLength();
}

// Shortens the drawing by trying every pair swap and keeping those that help, until a whole pass
// keeps none. The result is a local minimum, not necessarily the shortest labelling. Each trial
// measures all pairs again.
double Graph::reorganize()
{
    QMutexLocker locker(&currentMutex);
    const int n = getNbNodes();
    double best = edgesLength();
    bool improved = true;
    while (improved) {
        improved = false;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                exchangeLabels(i, j);
                const double length = edgesLength();
                // The margin makes the search end: every kept swap gains more than 1e-6, so
                // rounding alone cannot make two labellings alternate forever.
                if (length < best - 1e-6) {
                    best = length;
                    improved = true;
                } else {
                    exchangeLabels(i, j);
                }
            }
    }
    return best;
}

void Graph::slot_randomPosition()
{
    // Fills every slot up to QVN_MAX_NODES, not just the vertices in use. Each gets its own 1/32
    // turn and a random radius, where a draw of 2147483647 gives 150; z is kept.
    for (int k = 0; k < QVN_MAX_NODES; ++k) {
        // In doubles: the draw times 30 does not fit an int.
        const double r = qvn_qrand() * 30.0 / 2147483647.0 * 5;
        const double a = 6.2831853 * k / 32;
        setNodePosition(k, r * std::sin(a), r * std::cos(a), nodes[k].z);
    }
    emit signal_display_changed();
}

void Graph::slot_set_node_radius(double r)
{
    // A radius of 0 is accepted; a negative or non-finite one changes nothing and emits nothing.
    if (!std::isfinite(r) || r < 0)
        return;
    nodeRadius = r;
    emit signal_display_changed();
}

void Graph::slot_scale_graph(int size, bool)
{
    // The size is stored, so a later slot_rescale fits the drawing to it again.
    scale = size;
    slot_rescale(false);
}

void Graph::slot_rescale_graph(int size)
{
    scale = size;
    slot_rescale(false);
}

void Graph::slot_rescale(bool)
{
    scaleCoords(scale);
}

void Graph::slot_relabel()
{
    // The mutex is released when relabel returns, so slots run by the signal below may take it. ID
    // advances even when fewer than 2 vertices left nothing to permute.
    relabel();
    ID.fetch_add(1, std::memory_order_relaxed);
    emit signal_interactive_graph_changed();
}

void Graph::slot_reorganize()
{
    const double length = reorganize();
    emit signal_console(QStringLiteral("Reorganize : length = ") + QString::number(length, 'g', 6), false, 2,
                        QColor(Qt::blue));
    ID.fetch_add(1, std::memory_order_relaxed);
    emit signal_interactive_graph_changed();
}
