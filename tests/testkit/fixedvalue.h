#ifndef QVN_TEST_FIXEDVALUE_H
#define QVN_TEST_FIXEDVALUE_H

#include "itemkit.h"

#include <initializer_list>
#include <memory>

// A test argument whose value, shape and size labels are set by hand (the
// graph is not read), or that fails on request. Its formula is NAME(G).
class FixedValue : public Invariant
{
public:
    explicit FixedValue(const QString &name = QStringLiteral("F"));
    ~FixedValue() override;

    // The value m with the given labels; rows and cols default to m's shape
    // (pass them to give an empty value such as 2 x 0).
    void set(const ItemKit::Matrix &m, const QString &rowLabel = QStringLiteral("n"),
             const QString &colLabel = QStringLiteral("1"), int rows = -1, int cols = -1);

    ItemKit::Matrix matrix;
    int rows = 0;
    int cols = 0;
    QString rowLabel = QStringLiteral("n");
    QString colLabel = QStringLiteral("1");
    bool failing = false;

protected:
    void recompute() override;
};

// Puts the arguments into the slots 1, 2, ... of op (nullptr leaves a slot
// empty), computes them and then op on g as one evaluation does, and reads
// what op left.
ItemKit::Outcome evaluate(Graph &g, Calculus &op, std::initializer_list<Calculus *> args);

// The same on a one-vertex graph, for operators that do not read the graph.
ItemKit::Outcome evaluate(Calculus &op, std::initializer_list<Calculus *> args);

// A new item of the factory's keyword, without a dialog.
std::unique_ptr<Calculus> makeItem(const QString &keyword);

// Empty when the outcome is a failure with a 0 x 0 value that kept the
// given size labels and saved the message; else the first difference.
QString checkFailureKeepingLabels(const ItemKit::Outcome &out, const QString &rowLabel, const QString &colLabel,
                                  const QString &message);

// A matrix of rows x cols from the values given row by row.
ItemKit::Matrix matrixOf(int rows, int cols, const QVector<double> &values);

#endif
