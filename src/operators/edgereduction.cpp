/*
 * Walks the adjacency bits of the graph and feeds the matching entries of the argument to
 * TermReduction::step. The neighbour masks are stored in a first pass, which also counts the edge
 * ends, and reused in the second.
 */
#include "operators/edgereduction.h"

#include "graph/graph.h"

#include <QtAlgorithms>

EdgeReduction::EdgeReduction(TermReduction::Kind k)
    : ReductionOperator(1, 1), kind(k)
{
}

EdgeReduction::~EdgeReduction() = default;

void EdgeReduction::recompute()
{
    if (!argumentsPresent())
        return;
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    quint32 adj[QVN_MAX_NODES];
    int ends = 0;
    for (int i = 0; i < n; ++i) {
        adj[i] = s.neighbours(i);
        ends += qPopulationCount(adj[i]);
    }
    // Without edges the average would be 0 / 0 and an extreme would stay at its start value.
    if (ends == 0 || argument1->nbRows != n || argument1->nbCols != n) {
        failWith(QStringLiteral("Argument error"));
        return;
    }
    const QVector<QVector<double> > &a = argument1->value;
    double acc = TermReduction::startOf(kind);
    double count = 0.0;
    for (int i = 0; i < n; ++i) {
        const double *row = a[i].constData();
        // Clearing the lowest set bit each time visits columns 1 and 3 for the mask 1010.
        for (quint32 bits = adj[i]; bits; bits &= bits - 1) {
            TermReduction::step(kind, acc, row[qCountTrailingZeroBits(bits)]);
            count += 1.0;
        }
    }
    setNumber(kind == TermReduction::Sum ? acc / count : acc);
}
