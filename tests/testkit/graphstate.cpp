/*
 * Freezes a Graph into plain values that can be compared or printed. A test takes of() before and
 * after an operation and compares the two, while edgeShape gives a readable form of a single
 * snapshot.
 */
#include "graphstate.h"

#include <cstring>

GraphState GraphState::of(const Graph &g)
{
    GraphState s;
    s.current = g.snapshot();
    s.best = g.bestSnapshot();
    s.id = g.getID();
    s.bestId = g.getBestID();
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        s.vertices.append(g.node(i));
    return s;
}

bool GraphState::operator==(const GraphState &o) const
{
    if (current.n != o.current.n || best.n != o.best.n || id != o.id || bestId != o.bestId)
        return false;
    // The whole row arrays are compared, so a change left behind beyond the first n rows counts as
    // a difference too.
    if (std::memcmp(current.rows, o.current.rows, sizeof current.rows) != 0
        || std::memcmp(best.rows, o.best.rows, sizeof best.rows) != 0)
        return false;
    // Both sides need the QVN_MAX_NODES entries of() appends, as this side's size bounds the index
    // into the other.
    for (int i = 0; i < vertices.size(); ++i) {
        const VertexData &a = vertices[i], &b = o.vertices[i];
        if (a.name != b.name || a.x != b.x || a.y != b.y || a.z != b.z || a.exists != b.exists
            || a.visible != b.visible)
            return false;
    }
    return true;
}

QString edgeShape(const GraphSnapshot &s)
{
    QString out = QString::number(s.n) + QLatin1Char(':');
    for (int i = 0; i < s.n; ++i)
        for (int j = i + 1; j < s.n; ++j)
            if (s.edge(i, j))
                out += QStringLiteral(" %1-%2").arg(i).arg(j);
    return out;
}

QString currentShape(const Graph &g)
{
    return edgeShape(g.snapshot());
}

QString bestShape(const Graph &g)
{
    return edgeShape(g.bestSnapshot());
}
