#ifndef QVN_BENCH_INVARIANTROWS_H
#define QVN_BENCH_INVARIANTROWS_H

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

// One row per graph6 string of the given invariants, computed by the
// program's own items; an item in error gives the undefined value 1e12.
inline QVector<QVector<double> > invariantRows(const QList<QByteArray> &graphs, const QStringList &names)
{
    Graph graph(QStringLiteral("bench"), false);
    std::vector<std::unique_ptr<Calculus> > items;
    for (const QString &name : names) {
        items.emplace_back(BuildCalculus::makeCalculus(name, false));
        items.back()->setGraph(&graph);
    }
    QVector<QVector<double> > rows;
    rows.reserve(graphs.size());
    for (const QByteArray &g6 : graphs) {
        graph.loadg6(QString::fromLatin1(g6), false);
        QVector<double> row;
        for (const auto &item : items) {
            item->compute(true);
            row.append(item->getError() ? 1e12 : item->getValue(1));
        }
        rows.append(row);
    }
    return rows;
}

#endif
