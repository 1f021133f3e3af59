/*
 * Edits the current graph through the vertex selection: it joins new vertices, rewrites edges
 * inside or across the selection, and deletes or copies selected vertices. The selected flags in
 * nodes are the shared input. An edit changes the current graph first, then publishes it as the
 * best graph, refreshes the display and appends an undo entry. Selection changes only advance ID
 * and signal.
 */
#include "graph.h"

#include <QMutexLocker>

#include <utility>

// An index out of range is ignored. Nothing is emitted here, so a caller that wants the change
// shown follows up with selectionChanged.
void Graph::setSelected(int i, bool on)
{
    if (i >= 0 && i < QVN_MAX_NODES)
        nodes[i].selected = on;
}

// An index that matches no vertex, such as -1, clears every highlight and is still passed on in
// the signal.
void Graph::hilight(int i)
{
    for (int k = 0; k < QVN_MAX_NODES; ++k)
        nodes[k].hilighted = (k == i);
    emit signal_display_changed();
    emit signal_hilight_node(i);
}

// Publishing comes before the display because the board draws the best graph. Each call adds a
// history entry and drops those past the current position, even when no edge changed.
void Graph::commit()
{
    changeBest();
    update_display();
    backup();
}

void Graph::slot_update()
{
    ID.fetch_add(1, std::memory_order_relaxed);
    emit signal_interactive_graph_changed();
}

void Graph::selectionChanged()
{
    // Selection is no graph edit: no publication, no history entry.
    ID.fetch_add(1, std::memory_order_relaxed);
    emit signal_display_changed();
    emit signal_interactive_graph_changed();
}

void Graph::slot_select_all()
{
    // Flags past the order are set too, so loops that act on the selection must stop at the order.
    for (VertexData &v : nodes)
        v.selected = true;
    selectionChanged();
}

void Graph::slot_unselect_all()
{
    for (VertexData &v : nodes)
        v.selected = false;
    selectionChanged();
}

void Graph::slot_invert_selection()
{
    for (VertexData &v : nodes)
        v.selected = !v.selected;
    selectionChanged();
}

void Graph::addJoined(int mode)
{
    // addNode puts the vertex at the last mouse position and clears any stale
    // cells of its index, so the joins below are all it has.
    if (!addNode())
        return;
    const int w = getNbNodes() - 1;
    nodes[w].selected = (mode == AddClique);
    for (int i = 0; i <= w; ++i) {
        if (nodes[i].selected)
            addEdge(i, w);
        else
            remEdge(i, w);
    }
    // The selection moves to the new vertex, so repeated calls grow a path: with 4 selected, new
    // vertex 5 joins 4, then 6 joins 5.
    if (mode == AddTail) {
        for (VertexData &v : nodes)
            v.selected = false;
        nodes[w].selected = true;
    }
    changeBest();
    backup();
    update_display();
}

void Graph::slot_addv()
{
    if (!addNode())
        return;
    commit();
}

void Graph::slot_remcut()
{
    const int n = getNbNodes();
    // Both loops run over the full order because the selected end of a crossing pair may have the
    // higher index.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (nodes[i].selected && !nodes[j].selected)
                remEdge(i, j);
    commit();
}

void Graph::slot_reme()
{
    const int n = getNbNodes();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (nodes[i].selected && nodes[j].selected)
                remEdge(i, j);
    commit();
}

void Graph::slot_adde()
{
    const int n = getBestNbNodes();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (nodes[i].selected && nodes[j].selected)
                addEdge(i, j);
    commit();
}

// Flips each pair inside the selection: a selected path 0-1-2 becomes the single edge 0-2.
void Graph::slot_complement()
{
    const int n = getBestNbNodes();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (!nodes[i].selected || !nodes[j].selected)
                continue;
            if (edge(i, j))
                remEdge(i, j);
            else
                addEdge(i, j);
        }
    commit();
}

// Each hole is filled by the last vertex, so indexes change. With 5 vertices and 1 and 3 selected,
// vertex 4 moves to 3 and then to 1, leaving the old 0, 4, 2.
void Graph::slot_remv()
{
    best_restore();
    int n;
    {
        QMutexLocker locker(&currentMutex);
        n = nbNodes.load(std::memory_order_relaxed);
        // From the top down, so the last vertex moved into a hole has already
        // been looked at and is kept.
        for (int i = n - 1; i >= 0; --i) {
            if (!nodes[i].selected)
                continue;
            const int last = n - 1;
            const quint32 bitI = 1u << i;
            adjacency[i] = 0;
            for (int r = 0; r < QVN_MAX_NODES; ++r)
                adjacency[r] &= ~bitI;
            if (i < last) {
                // The row is copied first, then column `last` is copied into column i for every
                // row, which keeps the matrix symmetric.
                adjacency[i] = adjacency[last];
                for (int r = 0; r < QVN_MAX_NODES; ++r) {
                    if ((adjacency[r] >> last) & 1u)
                        adjacency[r] |= bitI;
                    else
                        adjacency[r] &= ~bitI;
                }
                // The vertex moving down keeps its name, position and decorations.
                std::swap(nodes[i], nodes[last]);
            }
            --n;
        }
        // Nothing may remain of the removed vertices' pairs.
        for (int r = 0; r < QVN_MAX_NODES; ++r)
            adjacency[r] &= (r < n) ? (lowMask(n) | (1u << r)) : (1u << r);
        nbNodes.store(n, std::memory_order_relaxed);
    }
    setExistence(n);
    commit();
}

// Copy base + m stands for vertex s[m]. With 6 vertices and 1 and 4 selected, the copies are 6 and
// 7; edge 1-4 gives 6-7, and `link` adds 1-6 and 4-7. Edges to unselected vertices are not copied.
void Graph::duplicateSelection(bool link)
{
    const int base = getNbNodes();
    QVector<int> s;
    for (int i = 0; i < base; ++i)
        if (nodes[i].selected)
            s.append(i);
    const int k = s.size();
    // Refused before anything changes: 20 vertices plus 11 copies pass with a maximum of 32, 12
    // copies do not.
    if (k == 0 || base + k > QVN_MAX_NODES - 1)
        return;
    {
        QMutexLocker locker(&currentMutex);
        // A loader may have left cells at the copies' indexes: the copies must
        // have no edge besides those set below.
        for (int m = base; m < base + k; ++m) {
            adjacency[m] &= (1u << m);
            for (int r = 0; r < QVN_MAX_NODES; ++r)
                if (r != m)
                    adjacency[r] &= ~(1u << m);
        }
        nbNodes.store(base + k, std::memory_order_relaxed);
    }
    for (int m = 0; m < k; ++m) {
        VertexData &copy = nodes[base + m];
        copy.x = nodes[s[m]].x - 10.0;
        copy.y = nodes[s[m]].y + 10.0;
        copy.z = 0.0;
        copy.selected = true;
    }
    setExistence(base + k);
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b) {
            if (a == b)
                continue;
            if (edge(s[a], s[b]))
                addEdge(base + a, base + b);
            else
                remEdge(base + a, base + b);
        }
    if (link)
        for (int m = 0; m < k; ++m)
            addEdge(s[m], base + m);
    // Only the copies stay selected, so the next edit acts on them.
    for (int m = 0; m < k; ++m)
        nodes[s[m]].selected = false;
    ID.fetch_add(1, std::memory_order_relaxed);
    commit();
}
