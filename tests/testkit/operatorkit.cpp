/*
 * Turns argument texts into fixed items, links them to an operator, computes it on a graph and
 * compares the outcome with an expected text. checkKeyword() goes the whole way: runBoth() makes
 * the item twice and calls run() on each, then check() judges the bare item's outcome. The
 * comparing functions return a description of the first mismatch, or an empty string, so that a
 * test can print what went wrong.
 */
#include "operatorkit.h"

#include "chainkit.h"

#include "items/buildcalculus.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace OperatorKit {

namespace {
double term(const QString &s)
{
    const QString t = s.trimmed();
    if (t == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (!ok)
        qWarning("bad term %s", qPrintable(t));
    return x;
}

// The message of a success: the keyword, but for a few items a word of their own.
QString successMessage(const QString &keyword)
{
    static const QHash<QString, QString> own = {
        {"EIGENVALUES", "Eigenvalues"}, {"EIGENVECTORS", "Eigenvectors"}, {"INERTIA", "Inertia"},
        {"CHOLESKY", "Cholesky"},       {"LAPLACIANOF", "LaplacianOf"},
    };
    return own.value(keyword, keyword);
}

// Values are compared at tolerance 0, so the two items get no allowance for rounding.
bool sameOutcome(const ItemKit::Outcome &a, const ItemKit::Outcome &b)
{
    return a.error == b.error && a.rows == b.rows && a.cols == b.cols && a.sRows == b.sRows && a.sCols == b.sCols
           && a.toolTip == b.toolTip && ItemKit::compare(a.value, b.value, 0.0).isEmpty();
}
} // namespace

// "1,2;3,4|n|1" splits at the bars into three parts: the terms, giving 2 rows and 2 columns, and
// the labels "n" and "1". With any other number of parts the labels stay "NA". The column count is
// that of the first row, so rows should be equally long.
Value parse(const QString &text)
{
    Value v;
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() == 3) {
        v.sRows = parts[1];
        v.sCols = parts[2];
    }
    // Comes after the labels are set, so "|n|1" is an empty value that still has its labels.
    if (parts[0].trimmed().isEmpty())
        return v;
    for (const QString &line : parts[0].split(QLatin1Char(';'))) {
        QVector<double> r;
        for (const QString &t : line.split(QLatin1Char(',')))
            r << term(t);
        v.terms << r;
    }
    v.rows = v.terms.size();
    v.cols = v.terms[0].size();
    return v;
}

FixedValue::FixedValue(const Value &v)
    : fixed(v)
{
    name = QStringLiteral("FIXED");
}

FixedValue::~FixedValue() = default;

// Copies the terms into `value` in place; nothing here resizes it, so it must already have room
// for them.
void FixedValue::recompute()
{
    for (int i = 0; i < fixed.rows; ++i)
        for (int j = 0; j < fixed.cols; ++j)
            value[i][j] = fixed.terms[i][j];
    nbRows = fixed.rows;
    nbCols = fixed.cols;
    sRows = fixed.sRows;
    sCols = fixed.sCols;
}

// The arguments are owned here and only lent to op. An argument "-" puts a null pointer in
// `values`, which keeps index k in step with slot k + 1.
ItemKit::Outcome run(Calculus &op, const QStringList &args, const QString &graphName)
{
    std::unique_ptr<Graph> g = ItemKit::makeGraph(graphName);
    std::vector<std::unique_ptr<FixedValue> > values;
    for (int k = 0; k < args.size(); ++k) {
        values.emplace_back(args[k] == QLatin1String("-") ? nullptr : new FixedValue(parse(args[k])));
        if (values.back()) {
            values.back()->setGraph(g.get());
            values.back()->compute(true);
            op.setArgSlot(k + 1, values.back().get());
        }
    }
    ItemKit::Outcome out = ItemKit::computeOn(op, *g);
    // op belongs to the caller and outlives the graph and the arguments, which are destroyed on
    // return; without these steps it would be left with pointers to them.
    op.setGraph(nullptr);
    for (int k = 0; k < args.size(); ++k)
        if (values[k])
            op.setArgSlot(k + 1, nullptr);
    return out;
}

ItemKit::Outcome runBoth(const QString &keyword, const QStringList &args, const QString &graphName)
{
    std::unique_ptr<Calculus> bare(BuildCalculus::makeCalculus(keyword, false));
    std::unique_ptr<Calculus> board(BuildCalculus::makeCalculus(keyword, true));
    // qFail records the failure but does not leave the function, hence the return of a default
    // outcome.
    if (!bare || !board) {
        QTest::qFail(qPrintable(QStringLiteral("no item for ") + keyword), __FILE__, __LINE__);
        return ItemKit::Outcome();
    }
    const ItemKit::Outcome a = run(*bare, args, graphName);
    const ItemKit::Outcome b = run(*board, args, graphName);
    if (!sameOutcome(a, b))
        QTest::qFail("the board item computes otherwise than the bare one", __FILE__, __LINE__);
    return a;
}

QString compareValue(const ItemKit::Outcome &out, const QString &expected, double tol)
{
    const Value v = parse(expected);
    if (out.error)
        return QStringLiteral("error \"%1\"").arg(out.toolTip);
    const QString diff = ItemKit::compare(out.value, v.terms, tol);
    if (!diff.isEmpty())
        return diff;
    // Labels count only when the expected text has a bar, so a plain "1,2" accepts whatever labels
    // the outcome has.
    if (expected.contains(QLatin1Char('|')) && (out.sRows != v.sRows || out.sCols != v.sCols))
        return QStringLiteral("labels %1, %2, expected %3, %4").arg(out.sRows, out.sCols, v.sRows, v.sCols);
    return QString();
}

QString check(const ItemKit::Outcome &out, const QString &expected, double tol)
{
    if (!expected.startsWith(QLatin1Char('!')))
        return compareValue(out, expected, tol);
    // "!bad|n|1" asks for the message "bad" and the labels n and 1, while "!bad" alone asks for NA
    // and NA. A bar always separates, so a message cannot contain one.
    const QStringList parts = expected.mid(1).split(QLatin1Char('|'));
    const QString message = parts[0];
    const QString labels = parts.size() == 3 ? parts[1] + QLatin1Char(',') + parts[2] : QStringLiteral("NA,NA");
    if (!out.error)
        return QStringLiteral("no error, expected \"%1\"").arg(message);
    if (out.rows != 0 || out.cols != 0)
        return QStringLiteral("value %1 x %2 after an error").arg(out.rows).arg(out.cols);
    if (out.sRows + QLatin1Char(',') + out.sCols != labels)
        return QStringLiteral("labels %1, %2 after an error").arg(out.sRows, out.sCols);
    if (out.toolTip != message)
        return QStringLiteral("message \"%1\", expected \"%2\"").arg(out.toolTip, message);
    return QString();
}

QString checkKeyword(const QString &keyword, const QString &args, const QString &expected, double tol,
                     const QString &graphName)
{
    // An empty `args` still splits into one part, which is one argument with the empty value; an
    // unfilled slot has to be written "-".
    const ItemKit::Outcome out = runBoth(keyword, args.split(QStringLiteral(" & ")), graphName);
    const QString problem = check(out, expected, tol);
    if (problem.isEmpty() && !out.error && out.toolTip != successMessage(keyword))
        return QStringLiteral("message \"%1\" after a success").arg(out.toolTip);
    return problem;
}

bool allIntegers(const ItemKit::Matrix &m)
{
    for (const QVector<double> &row : m)
        for (double x : row)
            if (!(std::fabs(x) <= 9007199254740992.0 && std::floor(x) == x))
                return false;
    return true;
}

// Blocks (2) and (3) with p = {1, 0} give the diagonal 3, 2. p must be a permutation of 0 to n -
// 1. Signs of 1 or -1 flip entries off the diagonal only, since on it each sign meets itself.
ItemKit::Matrix directSum(const std::vector<ItemKit::Matrix> &blocks, const std::vector<int> &p, const std::vector<int> &signs)
{
    int n = 0;
    for (const ItemKit::Matrix &b : blocks)
        n += b.size();
    ItemKit::Matrix d(n, QVector<double>(n, 0.0));
    int at = 0;
    for (const ItemKit::Matrix &b : blocks) {
        for (int i = 0; i < b.size(); ++i)
            for (int j = 0; j < b.size(); ++j)
                d[at + i][at + j] = b[i][j];
        at += b.size();
    }
    ItemKit::Matrix m(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = (signs.empty() ? 1 : signs[size_t(i)] * signs[size_t(j)]) * d[p[size_t(i)]][p[size_t(j)]];
    return m;
}

} // namespace OperatorKit
