#ifndef QVN_TEST_ITEMKIT_H
#define QVN_TEST_ITEMKIT_H

#include "graph/graph.h"
#include "items/invariant.h"
#include "items/operator.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class Link;

// Helpers for testing white-board items: run an item on a named graph, compare
// its value, check the error protocol and the complement option.
namespace ItemKit {

using Matrix = QVector<QVector<double> >;

// What one computation left in an item.
struct Outcome {
    bool computed = false;  // compute(true) returned true
    bool error = false;
    int rows = 0;
    int cols = 0;
    Matrix value;           // the logical rows x cols block
    QString sRows;
    QString sCols;
    QString toolTip;        // the stored tool-tip text
};

// A headless graph holding the named fixture (GraphFixtures names) as current
// and best graph; null for an unknown name.
std::unique_ptr<Graph> makeGraph(const QString &name);

// A headless graph holding the complement of the named fixture.
std::unique_ptr<Graph> makeComplementGraph(const QString &name);

// Computes the item on g (forced; the graph's counter is moved first so the
// cache never hides the computation) and reads what it left.
Outcome computeOn(Calculus &item, Graph &g, bool complement = false);

// What the item holds now, with compute's answer.
Outcome outcomeOf(const Calculus &item, bool computed = true);

// The same on a fresh graph of the named fixture; the item is detached from
// the graph afterwards. Fails (computed false, error true) for an unknown name.
Outcome computeOn(Calculus &item, const QString &graphName, bool complement = false);

// Shapes for expected values.
Matrix number(double x);
Matrix column(const QVector<double> &v);
Matrix row(const QVector<double> &v);

// Empty when got equals expected within tol (same shape, NaN equals NaN,
// infinities equal); else a description of the first difference.
QString compare(const Matrix &got, const Matrix &expected, double tol = 1e-9);

// Empty when the item is in the state a failed recompute must leave: error
// set, value 0 x 0, size labels "NA" and the given tool-tip message.
QString checkErrorState(const Calculus &item, const QString &message);

// Empty when an item made by make, with its complement option, computes on
// the named graph the same value as a plain one on the complement graph, and
// the graph's matrix and change counter are unchanged by the computation.
QString checkComplement(const std::function<Calculus *()> &make, const QString &graphName, double tol = 1e-9);

// Links producer into slot k of consumer the way the white board does (Link::join, not drawn).
Link *link(Calculus *producer, Calculus *consumer, int k);

} // namespace ItemKit

// A test invariant: counts its recomputations and the items alive, and gives
// a value of a chosen shape from the graph it sees (or fails on request).
class CountingItem : public Invariant
{
public:
    enum Shape { NumberValue, ColumnValue, RowValue, MatrixValue };

    explicit CountingItem(bool withDisplay = false, Shape shape = NumberValue);
    ~CountingItem() override;

    // NumberValue: the edge count m. ColumnValue: the degrees (n x 1).
    // RowValue: the degrees (1 x n). MatrixValue: the adjacency matrix (n x n).
    Shape valueShape;
    // When not empty, recompute fails with this message.
    QString failWith;
    int recomputes = 0;
    int lastOrder = -1;
    int lastEdges = -1;

    static std::atomic<int> alive;

    using Calculus::applyChanges;

protected:
    void recompute() override;
};

// A test operator of a chosen arity: the entry-wise sum of its arguments plus
// one, shaped as argument 1. Errors: "Missing argument" without argument 1,
// "Argument error" when an argument is empty or of another shape.
class SumOperator : public Operator
{
public:
    explicit SumOperator(bool withDisplay = false, int arity = 2);
    ~SumOperator() override;

    bool setLink1(Link *l) override { return arity >= 1 && Operator::setLink1(l); }
    bool setLink2(Link *l) override { return arity >= 2 && Operator::setLink2(l); }
    bool setLink3(Link *l) override { return arity >= 3 && Operator::setLink3(l); }
    bool setLink4(Link *l) override { return arity >= 4 && Operator::setLink4(l); }
    bool setArg1(Calculus *c) override { return arity >= 1 && Operator::setArg1(c); }
    bool setArg2(Calculus *c) override { return arity >= 2 && Operator::setArg2(c); }
    bool setArg3(Calculus *c) override { return arity >= 3 && Operator::setArg3(c); }
    bool setArg4(Calculus *c) override { return arity >= 4 && Operator::setArg4(c); }
    QString formula() override;

    int arity;
    int recomputes = 0;
    static std::atomic<int> alive;

protected:
    void recompute() override;
};

#endif
