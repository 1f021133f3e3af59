#ifndef QVN_TEST_CONSTRAINTKIT_H
#define QVN_TEST_CONSTRAINTKIT_H

#include "graphfixtures.h"
#include "itemkit.h"

#include "graph/graph.h"
#include "items/invariant.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

// A producer with a value of any shape, empty ones and non-finite entries
// included, or an error on request: the arguments of the constraint tests.
class FixedItem : public Invariant
{
public:
    explicit FixedItem(int r = 1, int c = 1, QVector<double> v = {0.0}, bool fails = false)
        : rows(r), cols(c), values(v), fail(fails)
    {
        name = QStringLiteral("FIXED");
    }

    void set(int r, int c, QVector<double> v)
    {
        rows = r;
        cols = c;
        values = v;
    }

    int rows;
    int cols;
    QVector<double> values;
    bool fail;

protected:
    void recompute() override
    {
        if (fail) {
            error = true;
            nbRows = nbCols = 0;
            return;
        }
        nbRows = rows;
        nbCols = cols;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                value[i][j] = values.value(i * cols + j);
    }
};

namespace ConstraintKit {

// Graphs the named fixtures lack: trees by their legs, and small twins.
inline bool extraGraph(const QString &name, int &order, QVector<QPair<int, int> > &edges)
{
    edges.clear();
    // A centre 0 with legs of the given lengths.
    auto spider = [&](std::initializer_list<int> legs) {
        order = 1;
        for (int length : legs) {
            int previous = 0;
            for (int k = 0; k < length; ++k) {
                edges.append({previous, order});
                previous = order++;
            }
        }
    };
    if (name == QLatin1String("legs 2,1,1"))
        spider({2, 1, 1});
    else if (name == QLatin1String("legs 2,2,2"))
        spider({2, 2, 2});
    else if (name == QLatin1String("legs 3,3,3"))
        spider({3, 3, 3});
    else if (name == QLatin1String("double star 2,2")) {
        order = 6;
        edges = {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}};
    } else if (name == QLatin1String("C5 with a chord")) {
        order = 5;
        edges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 2}};
    } else
        return GraphFixtures::edges(name, order, edges);
    return true;
}

// A headless graph holding the graph of that name as current and best graph.
inline std::unique_ptr<Graph> makeGraph(const QString &name)
{
    int order = 0;
    QVector<QPair<int, int> > edges;
    if (!extraGraph(name, order, edges))
        return nullptr;
    std::unique_ptr<Graph> g(new Graph(QStringLiteral("test"), false));
    GraphFixtures::set(*g, order, edges);
    g->best_backup();
    return g;
}

} // namespace ConstraintKit

#endif
