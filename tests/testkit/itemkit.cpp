/*
 * Runs white-board items on fixture graphs and turns the results into data a test can compare.
 * Graph makers feed computeOn, which forces a computation and copies the item's state into an
 * Outcome; the checking functions return an empty string on success and a description of the first
 * difference otherwise. CountingItem and SumOperator are items with predictable values, and they
 * fail in the form checkErrorState expects. Items refer to a graph without owning it, so they must
 * be detached or destroyed before the graph goes.
 */
#include "itemkit.h"

#include "graphfixtures.h"

#include "graph/graph.h"
#include "items/link.h"

#include <cmath>

namespace ItemKit {

std::unique_ptr<Graph> makeGraph(const QString &name)
{
    std::unique_ptr<Graph> g(new Graph(QStringLiteral("test"), false));
    if (!GraphFixtures::load(*g, name))
        return nullptr;
    return g;
}

std::unique_ptr<Graph> makeComplementGraph(const QString &name)
{
    int order = 0;
    QVector<QPair<int, int> > e;
    if (!GraphFixtures::edges(name, order, e))
        return nullptr;
    QVector<QPair<int, int> > complement;
    // An edge may be listed in either direction, so both are looked up. Edges 0-1 and 1-2 on three
    // vertices give the complement 0-2.
    for (int i = 0; i < order; ++i)
        for (int j = i + 1; j < order; ++j)
            if (!e.contains({i, j}) && !e.contains({j, i}))
                complement.append({i, j});
    std::unique_ptr<Graph> g(new Graph(QStringLiteral("test"), false));
    // set changes the current graph alone; best_backup then makes it the best graph as well, as
    // load does for makeGraph.
    GraphFixtures::set(*g, order, complement);
    g->best_backup();
    return g;
}

// The item stays attached to g on return, so the caller must detach it if g goes first.
Outcome computeOn(Calculus &item, Graph &g, bool complement)
{
    item.setInvertGraph(complement);
    item.setGraph(&g);
    g.changeBest();
    const bool computed = item.compute(true);
    return outcomeOf(item, computed);
}

Outcome outcomeOf(const Calculus &item, bool computed)
{
    Outcome out;
    out.computed = computed;
    out.error = item.getError();
    out.rows = item.getNbRows();
    out.cols = item.getNbCols();
    out.value = item.getValueMatrix();
    out.sRows = item.getSRows();
    out.sCols = item.getSCols();
    out.toolTip = item.getToolTipText();
    return out;
}

Outcome computeOn(Calculus &item, const QString &graphName, bool complement)
{
    std::unique_ptr<Graph> g = makeGraph(graphName);
    if (!g) {
        Outcome failed;
        failed.error = true;
        return failed;
    }
    Outcome out = computeOn(item, *g, complement);
    // The outcome is already a copy. Without this the item would keep a pointer to the graph
    // destroyed on return.
    item.setGraph(nullptr);
    return out;
}

Matrix number(double x)
{
    return Matrix{QVector<double>{x}};
}

// An empty v gives no rows (0 x 0), whereas row gives one empty row (1 x 0), and compare treats
// these as different shapes.
Matrix column(const QVector<double> &v)
{
    Matrix m;
    for (double x : v)
        m.append(QVector<double>{x});
    return m;
}

Matrix row(const QVector<double> &v)
{
    return Matrix{v};
}

namespace {
// NaN is unequal even to itself, and the difference of two equal infinities is NaN, so neither
// case can go through the tolerance test. The tolerance is absolute, not relative to the size of
// the values.
bool same(double a, double b, double tol)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= tol;
}
} // namespace

QString compare(const Matrix &got, const Matrix &expected, double tol)
{
    // The width is taken from the first row, so both matrices must be rectangular. Shapes are
    // settled before any entry is read, which keeps the indexes into expected in range.
    const int gotCols = got.isEmpty() ? 0 : got[0].size();
    const int expCols = expected.isEmpty() ? 0 : expected[0].size();
    if (got.size() != expected.size() || gotCols != expCols)
        return QStringLiteral("shape %1 x %2, expected %3 x %4")
            .arg(got.size()).arg(gotCols).arg(expected.size()).arg(expCols);
    for (int i = 0; i < got.size(); ++i)
        for (int j = 0; j < got[i].size(); ++j)
            if (!same(got[i][j], expected[i][j], tol))
                return QStringLiteral("entry [%1][%2] is %3, expected %4")
                    .arg(i).arg(j).arg(got[i][j], 0, 'g', 12).arg(expected[i][j], 0, 'g', 12);
    return QString();
}

QString checkErrorState(const Calculus &item, const QString &message)
{
    if (!item.getError())
        return QStringLiteral("error flag not set");
    if (item.getNbRows() != 0 || item.getNbCols() != 0)
        return QStringLiteral("value is %1 x %2, expected 0 x 0").arg(item.getNbRows()).arg(item.getNbCols());
    if (item.getSRows() != QLatin1String("NA") || item.getSCols() != QLatin1String("NA"))
        return QStringLiteral("size labels %1, %2, expected NA, NA").arg(item.getSRows(), item.getSCols());
    if (item.getToolTipText() != message)
        return QStringLiteral("tool tip \"%1\", expected \"%2\"").arg(item.getToolTipText(), message);
    return QString();
}

// make is called twice and must return a new item each time, as both are owned and deleted here.
// The items are declared after the graphs and therefore destroyed before them, also on the early
// returns.
QString checkComplement(const std::function<Calculus *()> &make, const QString &graphName, double tol)
{
    std::unique_ptr<Graph> g = makeGraph(graphName);
    std::unique_ptr<Graph> gbar = makeComplementGraph(graphName);
    if (!g || !gbar)
        return QStringLiteral("unknown graph ") + graphName;
    std::unique_ptr<Calculus> onComplement(make());
    std::unique_ptr<Calculus> plain(make());

    onComplement->setInvertGraph(true);
    onComplement->setGraph(g.get());
    g->changeBest();
    // Taken after changeBest, which moves the counter itself; any later difference comes from
    // compute.
    const GraphSnapshot before = g->snapshot();
    const int counter = g->getID();
    onComplement->compute(true);
    const GraphSnapshot after = g->snapshot();
    if (g->getID() != counter)
        return QStringLiteral("the change counter moved");
    if (after.n != before.n)
        return QStringLiteral("the order changed");
    // Scans both i-j and j-i, so a change that leaves the matrix asymmetric is found too.
    for (int i = 0; i < before.n; ++i)
        for (int j = 0; j < before.n; ++j)
            if (after.edge(i, j) != before.edge(i, j))
                return QStringLiteral("the graph changed at %1-%2").arg(i).arg(j);

    // The reference value: an item without the option on a graph that really is the complement.
    const Outcome expected = computeOn(*plain, *gbar, false);
    if (onComplement->getError() != expected.error)
        return QStringLiteral("error flag %1 on the complement option, %2 on the complement graph")
            .arg(onComplement->getError()).arg(expected.error);
    const QString diff = compare(onComplement->getValueMatrix(), expected.value, tol);
    onComplement->setGraph(nullptr);
    plain->setGraph(nullptr);
    return diff;
}

Link *link(Calculus *producer, Calculus *consumer, int k)
{
    return Link::join(producer, consumer, k, false);
}

} // namespace ItemKit

// Raised in the constructor and lowered in the destructor, so a test can check that items are
// deleted by comparing the count before and after.
std::atomic<int> CountingItem::alive{0};

CountingItem::CountingItem(bool withDisplay, Shape s)
    : valueShape(s)
{
    name = QStringLiteral("COUNT");
    latexDoc = QStringLiteral("Counting test item, $m$.");
    textDoc = QStringLiteral("Counting test item, m.");
    // The label is n in each dimension that grows with the order, so ColumnValue is labelled n by
    // 1 and RowValue 1 by n.
    sRows = s == ColumnValue || s == MatrixValue ? QStringLiteral("n") : QStringLiteral("1");
    sCols = s == RowValue || s == MatrixValue ? QStringLiteral("n") : QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(s == NumberValue ? ScalarProfile : s == ColumnValue ? VertexProfile : MatrixProfile);
    ++alive;
}

CountingItem::~CountingItem()
{
    --alive;
}

void CountingItem::recompute()
{
    ++recomputes;
    const int n = graph->getNbNodes();
    // Recorded before the failure branch, so a test can see which graph a failing computation was
    // given.
    lastOrder = n;
    lastEdges = graph->getNbEdges();
    if (!failWith.isEmpty()) {
        error = true;
        nbRows = nbCols = 0;
        sRows = sCols = QStringLiteral("NA");
        saveTooltip(failWith);
        return;
    }
    switch (valueShape) {
    case NumberValue:
        nbRows = nbCols = 1;
        value[0][0] = lastEdges;
        break;
    case ColumnValue:
    case RowValue:
        for (int v = 0; v < n; ++v) {
            // The degree is the number of neighbours in row v. The path 0-1, 1-2 gives 1, 2, 1,
            // stored downwards for ColumnValue and across for RowValue.
            int d = 0;
            for (int u = 0; u < n; ++u)
                d += graph->edge(v, u) ? 1 : 0;
            if (valueShape == ColumnValue)
                value[v][0] = d;
            else
                value[0][v] = d;
        }
        nbRows = valueShape == ColumnValue ? n : 1;
        nbCols = valueShape == ColumnValue ? 1 : n;
        break;
    case MatrixValue:
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = graph->edge(i, j) ? 1.0 : 0.0;
        nbRows = nbCols = n;
        break;
    }
    saveTooltip(name);
}

std::atomic<int> SumOperator::alive{0};

SumOperator::SumOperator(bool withDisplay, int a)
    : arity(a)
{
    name = QStringLiteral("SUM+1");
    latexDoc = textDoc = QStringLiteral("Entry-wise sum of the arguments plus one.");
    onBoard = withDisplay;
    setupBoard(NoProfile);
    ++alive;
}

SumOperator::~SumOperator()
{
    --alive;
}

// Empty slots are skipped without a placeholder: with slots 1 and 3 filled, two formulas appear,
// separated by one comma.
QString SumOperator::formula()
{
    if (!argument1)
        return QStringLiteral("MISSING ARGUMENT");
    QString s = name + QStringLiteral("(") + argument1->formula();
    for (int k = 2; k <= 4; ++k)
        if (Calculus *arg = getArg(k))
            s += QStringLiteral(",") + arg->formula();
    return s + QStringLiteral(")");
}

void SumOperator::recompute()
{
    ++recomputes;
    // Leaves the full error state, so an operator fed by this one finds a 0 x 0 argument.
    auto fail = [this](const QString &message) {
        error = true;
        nbRows = nbCols = 0;
        sRows = sCols = QStringLiteral("NA");
        saveTooltip(message);
    };
    if (!argument1) {
        fail(QStringLiteral("Missing argument"));
        return;
    }
    const int r = argument1->nbRows, c = argument1->nbCols;
    // A failed argument has no rows or columns, so its error passes on to this item.
    if (r == 0 || c == 0) {
        fail(QStringLiteral("Argument error"));
        return;
    }
    // All shapes are checked before the first write, so the sum below reads no entry outside an
    // argument's block and a failure leaves no half-made sum.
    for (int k = 2; k <= 4; ++k) {
        Calculus *arg = getArg(k);
        if (arg && (arg->nbRows != r || arg->nbCols != c)) {
            fail(QStringLiteral("Argument error"));
            return;
        }
    }
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            // Starts at 1 for the "plus one": arguments holding 2 and 3 at an entry give 6.
            double s = 1.0;
            for (int k = 1; k <= 4; ++k)
                if (Calculus *arg = getArg(k))
                    s += arg->value[i][j];
            value[i][j] = s;
        }
    nbRows = r;
    nbCols = c;
    sRows = argument1->getSRows();
    sCols = argument1->getSCols();
    saveTooltip(name);
}
