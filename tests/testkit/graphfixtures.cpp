/*
 * Builds small test graphs from names. edges() turns a name into an order and an edge list, by
 * pattern for the numbered families and by hand for the others; set() rebuilds a Graph from such a
 * list, and load() joins the two and then calls best_backup(). describe() goes the other way and
 * writes a graph as text.
 */
#include "graphfixtures.h"

#include "graph/graph.h"

#include <QRegularExpression>

namespace GraphFixtures {

namespace {
using Edges = QVector<QPair<int, int> >;

void path(int n, Edges &e)
{
    for (int i = 0; i + 1 < n; ++i)
        e.append({i, i + 1});
}
void cycle(int n, Edges &e)
{
    path(n, e);
    // Below three vertices the closing edge would repeat 0-1 or join vertex 0 to itself.
    if (n >= 3)
        e.append({n - 1, 0});
}
void complete(int n, Edges &e)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            e.append({i, j});
}
void bipartite(int a, int b, Edges &e)
{
    // The first side is 0 to a - 1 and the second starts at a, so K2,3 joins 0 and 1 to 2, 3 and
    // 4.
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < b; ++j)
            e.append({i, a + j});
}
} // namespace

QStringList names()
{
    return {"empty0", "K1", "K2", "P3", "P4", "P5", "C4", "C5", "C6", "K3", "K4", "K5", "K6", "K32",
            "K1,3", "K2,3", "K3,3", "star5", "paw", "diamond", "Petersen", "2K2", "E5", "K4-complement"};
}

bool edges(const QString &name, int &order, QVector<QPair<int, int> > &e)
{
    // Cleared first, so names without edges can return at once and a failed call leaves the list
    // empty.
    e.clear();
    static const QRegularExpression single(QStringLiteral("^([PCKE])(\\d+)$"));
    // The comma decides the family: "K3,2" is bipartite on 5 vertices, while "K32" is complete on
    // 32.
    static const QRegularExpression bip(QStringLiteral("^K(\\d+),(\\d+)$"));
    QRegularExpressionMatch m = bip.match(name);
    if (m.hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        if (a + b > QVN_MAX_NODES)
            return false;
        order = a + b;
        bipartite(a, b, e);
        return true;
    }
    m = single.match(name);
    if (m.hasMatch()) {
        const int n = m.captured(2).toInt();
        if (n > QVN_MAX_NODES)
            return false;
        order = n;
        const QString kind = m.captured(1);
        // Kind E matches no branch and so keeps its vertices without edges.
        if (kind == "P")
            path(n, e);
        else if (kind == "C")
            cycle(n, e);
        else if (kind == "K")
            complete(n, e);
        return true;
    }
    if (name == "empty0") {
        order = 0;
        return true;
    }
    if (name == "star5") {
        order = 6;
        bipartite(1, 5, e);
        return true;
    }
    if (name == "paw") {
        order = 4;
        e = {{0, 1}, {1, 2}, {2, 0}, {2, 3}};
        return true;
    }
    if (name == "diamond") {
        order = 4;
        e = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}};
        return true;
    }
    if (name == "Petersen") {
        order = 10;
        // Each step adds an outer cycle edge, a spoke and an inner edge that skips one vertex; i =
        // 3 gives 3-4, 3-8 and 8-5.
        for (int i = 0; i < 5; ++i) {
            e.append({i, (i + 1) % 5});
            e.append({i, i + 5});
            e.append({5 + i, 5 + (i + 2) % 5});
        }
        return true;
    }
    if (name == "2K2") {
        order = 4;
        e = {{0, 1}, {2, 3}};
        return true;
    }
    if (name == "K4-complement") {
        order = 4;
        return true;
    }
    return false;
}

QString describe(const Graph &g)
{
    QStringList pairs;
    const int n = g.getNbNodes();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (g.edge(i, j))
                pairs << QString("%1-%2").arg(i).arg(j);
    // The path P3 reads "3: 0-1 1-2", and a graph without edges is just its order and a colon.
    return QString::number(n) + QStringLiteral(":") + (pairs.isEmpty() ? QString() : QStringLiteral(" ") + pairs.join(' '));
}

void set(Graph &g, int order, const QVector<QPair<int, int> > &e)
{
    g.clear();
    // The vertices must exist before the edges that refer to them by number.
    while (g.getNbNodes() < order)
        g.addNode();
    for (const auto &p : e)
        g.addEdge(p.first, p.second);
}

bool load(Graph &g, const QString &name)
{
    int order = 0;
    QVector<QPair<int, int> > e;
    // An unknown name returns before g is touched.
    if (!edges(name, order, e))
        return false;
    set(g, order, e);
    g.best_backup();
    return true;
}

} // namespace GraphFixtures
