/*
 * Provides an invariant with a hand-set value and the helpers that evaluate operators on such
 * arguments. set() stores matrix, shape and labels, and recompute() copies them into the result
 * when evaluate() computes the argument. evaluate() then computes the operator and returns its
 * outcome, which checkFailureKeepingLabels() can compare with an expected failure.
 */
#include "fixedvalue.h"

#include "graphfixtures.h"

#include "items/buildcalculus.h"

FixedValue::FixedValue(const QString &n)
{
    name = n;
    latexDoc = textDoc = QStringLiteral("Test value set by hand.");
    onBoard = false;
}

FixedValue::~FixedValue() = default;

void FixedValue::set(const ItemKit::Matrix &m, const QString &rl, const QString &cl, int r, int c)
{
    matrix = m;
    // A negative size means take it from m; an empty m has no first row to measure, so its width
    // is 0.
    rows = r >= 0 ? r : m.size();
    cols = c >= 0 ? c : (m.isEmpty() ? 0 : m[0].size());
    rowLabel = rl;
    colLabel = cl;
}

void FixedValue::recompute()
{
    if (failing) {
        failWith(QStringLiteral("fails on request"));
        return;
    }
    // Bounded by the declared shape and by the matrix, as set() lets the two differ.
    for (int i = 0; i < rows && i < matrix.size(); ++i)
        for (int j = 0; j < cols && j < matrix[i].size(); ++j)
            value[i][j] = matrix[i][j];
    nbRows = rows;
    nbCols = cols;
    sRows = rowLabel;
    sCols = colLabel;
}

ItemKit::Outcome evaluate(Graph &g, Calculus &op, std::initializer_list<Calculus *> args)
{
    for (Calculus *arg : args)
        if (arg)
            arg->setGraph(&g);
    op.setGraph(&g);
    int k = 1;
    for (Calculus *arg : args) {
        // Slots count from 1, and a null argument still uses up its number. An argument already in
        // place is not set again, so the same op can be evaluated repeatedly.
        if (op.getArg(k) != arg)
            op.setArgSlot(k, arg);
        ++k;
    }
    g.changeBest();
    for (Calculus *arg : args)
        if (arg)
            arg->compute(true);
    const bool computed = op.compute(true);
    return ItemKit::outcomeOf(op, computed);
}

ItemKit::Outcome evaluate(Calculus &op, std::initializer_list<Calculus *> args)
{
    Graph g(QStringLiteral("values"), false);
    GraphFixtures::load(g, QStringLiteral("K1"));
    ItemKit::Outcome out = evaluate(g, op, args);
    // g is local, so the items must let go of it before it is destroyed; the outcome has been read
    // by then.
    for (Calculus *arg : args)
        if (arg)
            arg->setGraph(nullptr);
    op.setGraph(nullptr);
    return out;
}

ItemKit::Matrix matrixOf(int rows, int cols, const QVector<double> &values)
{
    ItemKit::Matrix m(rows, QVector<double>(cols, 0.0));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m[i][j] = values.value(i * cols + j);
    return m;
}

std::unique_ptr<Calculus> makeItem(const QString &keyword)
{
    return std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(keyword, false));
}

QString checkFailureKeepingLabels(const ItemKit::Outcome &out, const QString &rowLabel, const QString &colLabel,
                                  const QString &message)
{
    // The checks run in order and the first mismatch is the one reported.
    if (!out.error)
        return QStringLiteral("error flag not set");
    if (out.rows != 0 || out.cols != 0)
        return QStringLiteral("value is %1 x %2, expected 0 x 0").arg(out.rows).arg(out.cols);
    if (out.sRows != rowLabel || out.sCols != colLabel)
        return QStringLiteral("size labels %1, %2, expected %3, %4").arg(out.sRows, out.sCols, rowLabel, colLabel);
    if (out.toolTip != message)
        return QStringLiteral("tool tip \"%1\", expected \"%2\"").arg(out.toolTip, message);
    return QString();
}
