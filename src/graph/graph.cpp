/*
 * Keeps a graph as two bit matrices, the current one that edits work on and the best one that is
 * backed up, restored and shown, each with its own mutex, order and counter. Bit j of row i is one
 * directed cell, and an edge exists when either (i, j) or (j, i) is set, so snapshots fold both
 * triangles together. Code that needs both mutexes takes the best one first, an order new code
 * must keep to avoid deadlock. The counter ID passes to bestID in best_backup() and from there to
 * shownID in update_display(); signals go out after the mutexes are released.
 */
#include "graph.h"

#include "utils.h"

#include <QMutexLocker>

#include <cmath>

GraphSnapshot GraphSnapshot::fromCells(int n, const quint32 *cells)
{
    GraphSnapshot s;
    s.n = n;
    // Transpose the 32 x 32 bit matrix by swapping ever smaller blocks, then OR
    // it with the cells: about 160 word operations for the whole matrix.
    quint32 t[QVN_MAX_NODES];
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        t[i] = cells[i];
    // The mask selects the low half of each block: 0x0000FFFF for j = 16, then 0x00FF00FF for j =
    // 8, down to 0x55555555 for j = 1. The step of k skips the rows with bit j set, since each is
    // handled as the partner k + j.
    quint32 m = 0x0000FFFFu;
    for (int j = 16; j != 0; j >>= 1, m ^= m << j)
        for (int k = 0; k < QVN_MAX_NODES; k = (k + j + 1) & ~j) {
            const quint32 x = ((t[k] >> j) ^ t[k + j]) & m;
            t[k + j] ^= x;
            t[k] ^= x << j;
        }
    // Shifting a 32-bit value by 32 is undefined, so the full order gets its mask directly; n = 5
    // gives 0x1F.
    const quint32 inside = n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u);
    // A cell set on either side becomes an edge in both rows. The diagonal bit, which invert()
    // flips, is dropped here, so no vertex is its own neighbour.
    for (int i = 0; i < n; ++i)
        s.rows[i] = (cells[i] | t[i]) & inside & ~(1u << i);
    return s;
}

Graph::Graph(QString graphName, bool withDisplay)
    : QObject(nullptr), nodes(QVN_MAX_NODES), name(graphName), display(withDisplay)
{
    {
        QMutexLocker best(&bestMutex);
        QMutexLocker current(&currentMutex);
        // Every off-diagonal cell starts set; the random graph below replaces them.
        for (int i = 0; i < QVN_MAX_NODES; ++i) {
            adjacency[i] = 0xFFFFFFFFu & ~(1u << i);
            bestAdjacency[i] = adjacency[i];
        }
        for (int i = 0; i < QVN_MAX_NODES; ++i) {
            VertexData &v = nodes[i];
            v.x = (qvn_qrand() % 2000) / 10.0;
            v.y = (qvn_qrand() % 2000) / 10.0;
            v.name = QStringLiteral("Node ") + QString::number(i + 1);
        }
    }
    // The offsets last only through construction: best_backup() and then update_display() below
    // bring bestID and shownID level with ID.
    const int start = qvn_qrand();
    ID = start;
    bestID = start - 1;
    shownID = start - 2;
    randomGraph(10);
    best_backup();
    update_display();
    setViolated(false);
}

Graph::~Graph() = default;

bool Graph::edge(int i, int j) const
{
    QMutexLocker locker(&currentMutex);
    // A relaxed load is enough, because the order is only written while this same mutex is held.
    const int n = nbNodes.load(std::memory_order_relaxed);
    if (i < 0 || j < 0 || i >= n || j >= n || i == j)
        return false;
    return ((adjacency[i] >> j) | (adjacency[j] >> i)) & 1u;
}

bool Graph::bestEdge(int i, int j) const
{
    QMutexLocker locker(&bestMutex);
    const int n = bestNbNodes.load(std::memory_order_relaxed);
    if (i < 0 || j < 0 || i >= n || j >= n || i == j)
        return false;
    return ((bestAdjacency[i] >> j) | (bestAdjacency[j] >> i)) & 1u;
}

int Graph::getNbEdges() const
{
    QMutexLocker locker(&currentMutex);
    const int n = nbNodes.load(std::memory_order_relaxed);
    // For n = 3, row 0 keeps bits 1 and 2, row 1 keeps bit 2 and row 2 keeps none, so each pair is
    // counted once.
    const quint32 inside = lowMask(n);
    int count = 0;
    // Upper triangle only: cells (r, c) with r < c < n.
    for (int r = 0; r < n; ++r)
        count += __builtin_popcount(adjacency[r] & inside & ~lowMask(r + 1));
    return count;
}

namespace {
// Order and cells are copied under the matrix's lock; the neighbour rows are
// built after it is released.
GraphSnapshot snapshotOf(QMutex &mutex, const std::atomic<int> &order, const quint32 *matrix)
{
    int n;
    quint32 cells[QVN_MAX_NODES];
    {
        QMutexLocker locker(&mutex);
        n = order.load(std::memory_order_relaxed);
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            cells[i] = matrix[i];
    }
    return GraphSnapshot::fromCells(n, cells);
}
} // namespace

GraphSnapshot Graph::snapshot() const
{
    return snapshotOf(currentMutex, nbNodes, adjacency);
}

GraphSnapshot Graph::bestSnapshot() const
{
    return snapshotOf(bestMutex, bestNbNodes, bestAdjacency);
}

bool Graph::addEdge(int i, int j)
{
    QMutexLocker locker(&currentMutex);
    // The counter moves before the range check, so a refused call moves it too.
    ID.fetch_add(1, std::memory_order_relaxed);
    const int n = nbNodes.load(std::memory_order_relaxed);
    if (i < 0 || j < 0 || i >= n || j >= n || i == j)
        return false;
    adjacency[i] |= 1u << j;
    adjacency[j] |= 1u << i;
    return true;
}

bool Graph::remEdge(int i, int j)
{
    // The bound is the matrix, not the order, so cells beyond the order can be cleared as well. It
    // also keeps the shifts below 32, where they are defined.
    if (i < 0 || j < 0 || i >= QVN_MAX_NODES || j >= QVN_MAX_NODES)
        return false;
    QMutexLocker locker(&currentMutex);
    ID.fetch_add(1, std::memory_order_relaxed);
    const bool had = ((adjacency[i] >> j) | (adjacency[j] >> i)) & 1u;
    if (had) {
        adjacency[i] &= ~(1u << j);
        adjacency[j] &= ~(1u << i);
    }
    return had;
}

void Graph::toggleEdge(int i, int j)
{
    if (i < 0 || j < 0 || i >= QVN_MAX_NODES || j >= QVN_MAX_NODES)
        return;
    QMutexLocker locker(&currentMutex);
    adjacency[i] ^= 1u << j;
}

void Graph::invert()
{
    // Flips every cell of the leading n x n block, diagonal included, so a
    // second call restores the matrix exactly.
    QMutexLocker locker(&currentMutex);
    const int n = nbNodes.load(std::memory_order_relaxed);
    const quint32 inside = lowMask(n);
    for (int i = 0; i < n; ++i)
        adjacency[i] ^= inside;
}

void Graph::setExistence(int order)
{
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        nodes[i].exists = i < order;
}

bool Graph::addNode()
{
    int n;
    {
        QMutexLocker locker(&currentMutex);
        n = nbNodes.load(std::memory_order_relaxed);
        if (n >= QVN_MAX_NODES)
            return false;
        // A loader may have left cells beyond the order: the new vertex starts isolated.
        adjacency[n] = 0;
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            adjacency[i] &= ~(1u << n);
        // Row and column n are cleared before the order grows, all under one lock, so no locked
        // reader sees the new vertex with leftover edges.
        nbNodes.store(n + 1, std::memory_order_relaxed);
        ID.fetch_add(1, std::memory_order_relaxed);
    }
    nodes[n].x = lastMousePos.x();
    nodes[n].y = lastMousePos.y();
    nodes[n].z = 0.0;
    // The lock above must be released by now: update_display() takes the best mutex and then the
    // current one, which would lock the current one twice and in the wrong order.
    setExistence(n + 1);
    update_display();
    return true;
}

bool Graph::remNode()
{
    int n;
    {
        QMutexLocker locker(&currentMutex);
        n = nbNodes.load(std::memory_order_relaxed);
        if (n < 1)
            return false;
        // From here n is both the new order and the index of the removed vertex: with 5 vertices
        // it becomes 4, row and column 4 are cleared, and the counter moves by 5.
        --n;
        nbNodes.store(n, std::memory_order_relaxed);
        // Same counter moves as one remEdge(i, n) per remaining vertex.
        for (int i = 0; i < n; ++i) {
            adjacency[i] &= ~(1u << n);
            adjacency[n] &= ~(1u << i);
        }
        ID.fetch_add(1 + n, std::memory_order_relaxed);
    }
    setExistence(n);
    update_display();
    return true;
}

bool Graph::remNode(int i)
{
    int l;
    {
        QMutexLocker locker(&currentMutex);
        const int n = nbNodes.load(std::memory_order_relaxed);
        if (i < 0 || i >= n)
            return false;
        // The last vertex fills the hole, so the indices stay contiguous. Removing vertex 1 of 5
        // gives l = 4: row and column 4 are copied over row and column 1 for p = 0, 2 and 3, then
        // cleared.
        l = n - 1;
        nbNodes.store(l, std::memory_order_relaxed);
        if (i != l && l > 0) {
            // Vertex i takes the neighbourhood of the old last vertex.
            for (int p = 0; p < l; ++p) {
                // For p == i the copy would turn the cell between the removed and the moved vertex
                // into a diagonal bit.
                if (p == i)
                    continue;
                if ((adjacency[l] >> p) & 1u)
                    adjacency[i] |= 1u << p;
                else
                    adjacency[i] &= ~(1u << p);
            }
            // The column is copied apart from the row, since the two cells of a pair are stored
            // separately and may differ.
            for (int p = 0; p < l; ++p) {
                if (p == i)
                    continue;
                if ((adjacency[p] >> l) & 1u)
                    adjacency[p] |= 1u << i;
                else
                    adjacency[p] &= ~(1u << i);
            }
        }
        for (int p = 0; p < l; ++p) {
            adjacency[l] &= ~(1u << p);
            adjacency[p] &= ~(1u << l);
        }
        ID.fetch_add(1 + l, std::memory_order_relaxed);
    }
    setExistence(l);
    update_display();
    return true;
}

void Graph::clear()
{
    {
        QMutexLocker locker(&currentMutex);
        // Every off-diagonal cell is cleared; the diagonal keeps its flips.
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            adjacency[i] &= (1u << i);
        nbNodes.store(0, std::memory_order_relaxed);
        ID.fetch_add(496, std::memory_order_relaxed);
    }
    setExistence(0);
}

void Graph::randomGraph(int k)
{
    // The clamp also ends the loop below: addNode() refuses to grow past QVN_MAX_NODES, so a
    // larger k would never be reached.
    k = qBound(0, k, QVN_MAX_NODES);
    clear();
    while (getNbNodes() < k)
        addNode();
    const int n = getNbNodes();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // After clear() and addNode() no edge is left, so remEdge() changes no edge here; it
            // moves the counter, which thus moves once per pair whichever way the draw falls.
            if (qvn_qrand() & 1)
                addEdge(i, j);
            else
                remEdge(i, j);
        }
}

void Graph::perturb(int k)
{
    const int n = getNbNodes();
    // With one vertex the draws below would take a remainder by zero.
    if (n < 2)
        return;
    for (int rep = 0; rep < k; ++rep) {
        const int a = qvn_qrand() % n;
        // Draws evenly among the vertices other than a: a hit on a is replaced by n - 1, which the
        // draw itself cannot give. For n = 5 and a = 2, b comes from 0..3 and a 2 becomes 4.
        int b = qvn_qrand() % (n - 1);
        if (b == a)
            b = n - 1;
        const int c = qvn_qrand() % n;
        int d = qvn_qrand() % (n - 1);
        if (d == c)
            d = n - 1;
        // Moves an edge only if the first pair has one. The second pair may already be joined, so
        // the number of edges can fall but not rise.
        if (edge(a, b)) {
            remEdge(a, b);
            addEdge(c, d);
        }
    }
}

void Graph::copy(Graph *other)
{
    if (!other || other == this)
        return;
    // Read the source under its own lock first, so two graphs copying each
    // other never hold both locks.
    copySnapshot(other->snapshot());
}

void Graph::copySnapshot(const GraphSnapshot &src)
{
    const int n = src.n;
    const quint32 inside = lowMask(n);
    {
        QMutexLocker locker(&currentMutex);
        // Only the leading n x n block is replaced. Cells in columns beyond it keep their old
        // bits, which addNode() clears before a new vertex uses them.
        for (int i = 0; i < n; ++i)
            adjacency[i] = (adjacency[i] & ~inside) | src.neighbours(i);
        nbNodes.store(n, std::memory_order_relaxed);
        ID.fetch_add(1, std::memory_order_relaxed);
    }
}

Graph *Graph::clone()
{
    // The new graph has no QObject parent, so the caller owns it. Its constructor draws random
    // numbers for a graph that copy() then overwrites in the current matrix only; the best matrix
    // stays as constructed until a backup.
    Graph *g = new Graph(QStringLiteral("Clone"), false);
    g->copy(this);
    return g;
}

void Graph::best_backup()
{
    {
        QMutexLocker best(&bestMutex);
        QMutexLocker current(&currentMutex);
        // Whole rows are copied raw, diagonal and cells beyond the order included, so
        // best_restore() brings back the exact bits.
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            bestAdjacency[i] = adjacency[i];
        const int n = nbNodes.load(std::memory_order_relaxed);
        bestNbNodes.store(n, std::memory_order_relaxed);
        bestID.store(ID.load(std::memory_order_relaxed), std::memory_order_relaxed);
        for (int i = 0; i < QVN_MAX_NODES; ++i) {
            nodes[i].exists = i < n;
            nodes[i].visible = nodes[i].exists;
        }
    }
}

void Graph::best_restore()
{
    int n;
    {
        QMutexLocker best(&bestMutex);
        QMutexLocker current(&currentMutex);
        // The counter goes back with the cells, so ID may decrease here and equals bestID until
        // the next change.
        ID.store(bestID.load(std::memory_order_relaxed), std::memory_order_relaxed);
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            adjacency[i] = bestAdjacency[i];
        n = bestNbNodes.load(std::memory_order_relaxed);
        nbNodes.store(n, std::memory_order_relaxed);
    }
    setExistence(n);
}

void Graph::changeBest()
{
    // The counter moves before the backup so that bestID takes a fresh value, even if the cells
    // are the same as before.
    ID.fetch_add(1, std::memory_order_relaxed);
    best_backup();
    emit signal_best_graph_changed();
}

void Graph::lock()
{
    // Covers the best matrix only. Until unlock(), other threads wait in whatever takes this
    // mutex, such as bestEdge(), best_backup() and update_display(), and through the latter in
    // addNode() and remNode().
    bestMutex.lock();
}

void Graph::unlock()
{
    bestMutex.unlock();
}

void Graph::setNodePosition(int i, double x, double y, double z)
{
    if (i < 0 || i >= QVN_MAX_NODES)
        return;
    nodes[i].x = x;
    nodes[i].y = y;
    nodes[i].z = z;
}

void Graph::setNodeName(int i, const QString &text)
{
    if (i < 0 || i >= QVN_MAX_NODES)
        return;
    // Names are TAB-separated fields of the graph file.
    QString clean = text;
    // Each separator becomes one space, so the length is kept and a name cannot split a field or a
    // line.
    clean.replace(QLatin1Char('\t'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    nodes[i].name = clean;
}

void Graph::update_display()
{
    {
        QMutexLocker best(&bestMutex);
        QMutexLocker current(&currentMutex);
        const int n = bestNbNodes.load(std::memory_order_relaxed);
        // The board shows the best graph; existence follows the current order.
        for (int i = 0; i < QVN_MAX_NODES; ++i)
            nodes[i].visible = i < n;
        shownID.store(bestID.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    // Emitted outside the block above, so a directly connected slot can take either mutex to read
    // the graph.
    emit signal_display_changed();
}

void Graph::setViolated(bool v)
{
    // An unchanged state emits nothing, which spares the display a needless signal.
    if (v == violated)
        return;
    violated = v;
    emit signal_display_changed();
}

void Graph::setColors(QVector<double> v)
{
    if (v.isEmpty()) {
        resetColors();
        return;
    }
    // Surplus values are ignored, and vertices past the end of a short vector keep their colour.
    const int count = qMin(QVN_MAX_NODES, v.size());
    for (int i = 0; i < count; ++i) {
        // The two limits differ because truncation comes first: -2147483648.5 still fits as
        // -2147483648, while 2147483648.0 does not fit. Beyond them fmod keeps the sign, so
        // -4294967299 gives -3.
        const double x = v[i];
        // Truncation toward zero; a value no int can hold keeps its colour
        // modulo 16, and a non-finite one takes colour 0.
        if (!std::isfinite(x))
            nodes[i].colorIndex = 0;
        else if (x >= 2147483648.0 || x <= -2147483649.0)
            nodes[i].colorIndex = int(std::fmod(std::trunc(x), 16.0));
        else
            nodes[i].colorIndex = int(x);
    }
}

void Graph::setLabels(QVector<double> v)
{
    if (v.isEmpty()) {
        resetLabels();
        return;
    }
    const int count = qMin(QVN_MAX_NODES, v.size());
    // Values within 1e-6 of zero show as a plain 0, so rounding noise such as -3e-17 does not
    // reach the board; others get six significant digits.
    for (int i = 0; i < count; ++i)
        nodes[i].label = std::fabs(v[i]) < 1e-6 ? QStringLiteral("0") : QString::number(v[i], 'g', 6);
}

void Graph::resetColors()
{
    for (VertexData &v : nodes)
        v.colorIndex = 0;
}

void Graph::resetLabels()
{
    for (VertexData &v : nodes)
        v.label.clear();
}

void Graph::setELabels(QVector<QVector<double> > m, bool on)
{
    const int n = getBestNbNodes();
    if (n < 2)
        return;
    // Only the part of m below the diagonal is read, and missing or short rows are tolerated.
    for (int i = 0; i < n && i < m.size(); ++i)
        for (int j = 0; j < i && j < m[i].size(); ++j) {
            // A pair without an edge in the current graph is skipped and keeps the label it had.
            if (!edge(i, j))
                continue;
            // Stays empty when on is false, so the same loop also erases the labels.
            QString text;
            if (on)
                text = std::fabs(m[i][j]) <= 1e-6 ? QStringLiteral("0") : QString::number(m[i][j], 'g', 6);
            edgeDecorations[i][j].label = text;
            edgeDecorations[j][i].label = text;
        }
}

void Graph::setEHilight(QVector<QVector<double> > m, bool on)
{
    const int n = getBestNbNodes();
    if (n < 2)
        return;
    for (int i = 0; i < n && i < m.size(); ++i)
        for (int j = 0; j < i && j < m[i].size(); ++j) {
            if (!edge(i, j))
                continue;
            // The threshold just under 1 lets an entry of 1 carry rounding error: 0.9999995 still
            // counts. With on false, the highlight is removed from every edge visited.
            const bool h = on && m[i][j] > 0.999999;
            edgeDecorations[i][j].hilighted = h;
            edgeDecorations[j][i].hilighted = h;
        }
}
