/*
 * Supplies the steps that catalogue operators combine when they evaluate: test the arguments, set
 * the result's shape and labels, write the terms, and save the keyword as tool tip. The tests come
 * in pairs, one returning a problem text and one that also reports it through failWith. A caller
 * that must keep its labels can take the text and pass it to startNumberKeepingLabels instead.
 * Shape is set before terms are written, since the loops run over the item's own row and column
 * counts.
 */
#include "operators/catalogueoperator.h"

#include "graph/poweroftwo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

CatalogueOperator::~CatalogueOperator() = default;

void CatalogueOperator::setupOperator(const QString &keyword, const QString &latex, const QString &text,
                                      bool withDisplay)
{
    name = keyword;
    latexDoc = latex;
    textDoc = text;
    onBoard = withDisplay;
    setupBoard(NoProfile);
}

// Optional slots that are not linked are skipped without leaving a gap: with needed 1, listed 3
// and slots 1 and 3 linked, the text is keyword(f1,f3).
QString CatalogueOperator::prefixFormula(int needed, int listed)
{
    for (int k = 1; k <= needed; ++k)
        if (!getArg(k))
            return QStringLiteral("MISSING ARGUMENT");
    QString s = name + QLatin1Char('(');
    for (int k = 1; k <= qMax(needed, listed); ++k) {
        Calculus *arg = getArg(k);
        if (!arg)
            continue;
        // The comma depends on the slot number, which relies on slot 1 having been written; needed
        // should be at least 1.
        if (k > 1)
            s += QLatin1Char(',');
        s += arg->formula();
    }
    return s + QLatin1Char(')');
}

// Brackets keep the grouping visible when formulas nest, as in a - [b - c].
QString CatalogueOperator::infixFormula(bool bracketed)
{
    if (!argument1 || !argument2)
        return QStringLiteral("MISSING ARGUMENT");
    const QString s = argument1->formula() + QLatin1Char(' ') + name + QLatin1Char(' ') + argument2->formula();
    return bracketed ? QLatin1Char('[') + s + QLatin1Char(']') : s;
}

void CatalogueOperator::failKeepingLabels(const QString &message)
{
    // The labels are copied before failWith runs and put back afterwards, so its effect on them
    // does not last.
    const QString rows = sRows;
    const QString cols = sCols;
    failWith(message);
    sRows = rows;
    sCols = cols;
}

bool CatalogueOperator::startNumberKeepingLabels(const QString &problem)
{
    if (!problem.isEmpty()) {
        failKeepingLabels(problem);
        return false;
    }
    saveTooltip(name);
    // The labels are not set here; a caller that succeeds fills them in itself if it needs to.
    nbRows = nbCols = 1;
    value[0][0] = 0.0;
    return true;
}

void CatalogueOperator::takeShapeOf(const Calculus *c)
{
    nbRows = c->nbRows;
    nbCols = c->nbCols;
    sRows = c->getSRows();
    sCols = c->getSCols();
}

void CatalogueOperator::setShape(int rows, int cols, const QString &rowLabel, const QString &colLabel)
{
    nbRows = rows;
    nbCols = cols;
    sRows = rowLabel;
    sCols = colLabel;
}

void CatalogueOperator::setResult(int rows, int cols, const QString &rowLabel, const QString &colLabel)
{
    setShape(rows, cols, rowLabel, colLabel);
    saveTooltip(name);
}

void CatalogueOperator::setNumber(double x)
{
    setResult(1, 1, QStringLiteral("1"), QStringLiteral("1"));
    value[0][0] = x;
}

int CatalogueOperator::position(double x, int count)
{
    // The negated comparisons also catch NaN, which fails both. With count 3, 2.9 gives 2 and 3.9
    // gives 3, while 0.9 and 4.0 give 0.
    if (!(x >= 1.0) || !(x < count + 1.0))
        return 0;
    return int(x);
}

QString CatalogueOperator::argumentsProblem(int needed, const QString &missingMessage) const
{
    // All slots are checked for presence before isEmpty reads one of them. A missing slot 2 is
    // thus reported even when slot 1 is empty.
    for (int k = 1; k <= needed; ++k)
        if (!getArg(k))
            return missingMessage;
    // Every argument read is tested, not only the first.
    for (int k = 1; k <= needed; ++k)
        if (isEmpty(getArg(k)))
            return QStringLiteral("Argument error");
    return QString();
}

bool CatalogueOperator::argumentsReady(int needed, const QString &missingMessage)
{
    const QString problem = argumentsProblem(needed, missingMessage);
    if (!problem.isEmpty())
        failWith(problem);
    return problem.isEmpty();
}

// Handles three cases in order: a number on the right, a number on the left, then two values of
// equal shape. Two numbers fall into the first case. A zero divisor found midway stops the loop
// after some terms have been written, and failWith then decides the outcome.
bool CatalogueOperator::broadcast(Termwise op)
{
    if (!argumentsReady(2))
        return false;
    const auto f = [op](double x, double y) {
        switch (op) {
        case Termwise::Subtract:
            return x - y;
        case Termwise::Multiply:
            return x * y;
        default:
            return x / y;
        }
    };
    const bool divides = op == Termwise::Divide || op == Termwise::DivideTerms;
    // Divisors smaller than 1e-6 in size count as zero, so 5e-7 is refused. For subtraction and
    // multiplication the test is always false.
    const auto isZero = [divides](double divisor) { return divides && std::fabs(divisor) < 1e-6; };
    const QString zeroMessage = op == Termwise::Divide ? QStringLiteral("NUMERICAL ERROR: DIV by 0")
                                                       : QStringLiteral("Division by 0");
    const QVector<QVector<double> > &a = terms(argument1);
    const QVector<QVector<double> > &b = terms(argument2);
    if (isNumber(argument2)) {
        const double d = b[0][0];
        if (isZero(d)) {
            failWith(zeroMessage);
            return false;
        }
        takeShapeOf(argument1);
        for (int i = 0; i < nbRows; ++i) {
            const double *src = a[i].constData();
            double *dst = value[i].data();
            for (int j = 0; j < nbCols; ++j)
                dst[j] = f(src[j], d);
        }
    } else if (isNumber(argument1)) {
        // "./" divides the terms by the number; the others keep it on the left.
        const double s = a[0][0];
        // With 12 on the left and terms 3 and 4 on the right, Divide gives 4 and 3, while
        // DivideTerms gives 0.25 and about 0.33. Only the number needs a zero test in the second
        // form.
        const bool numberDivides = op == Termwise::DivideTerms;
        if (numberDivides && isZero(s)) {
            failWith(zeroMessage);
            return false;
        }
        takeShapeOf(argument2);
        for (int i = 0; i < nbRows; ++i) {
            const double *src = b[i].constData();
            double *dst = value[i].data();
            for (int j = 0; j < nbCols; ++j) {
                if (!numberDivides && isZero(src[j])) {
                    failWith(zeroMessage);
                    return false;
                }
                dst[j] = numberDivides ? f(src[j], s) : f(s, src[j]);
            }
        }
    } else if (sameShape(argument1, argument2)) {
        // Both shapes are equal here, so the choice affects only the labels: Divide takes those of
        // the divisor.
        takeShapeOf(op == Termwise::Divide ? argument2 : argument1);
        for (int i = 0; i < nbRows; ++i) {
            const double *x = a[i].constData();
            const double *y = b[i].constData();
            double *dst = value[i].data();
            for (int j = 0; j < nbCols; ++j) {
                if (isZero(y[j])) {
                    failWith(zeroMessage);
                    return false;
                }
                dst[j] = f(x[j], y[j]);
            }
        }
    } else {
        // Rows and columns are not stretched to fit: a 3 by 1 value against a 1 by 3 value ends
        // here.
        failWith(QStringLiteral("ARG SIZE DIFFER"));
        return false;
    }
    saveTooltip(name);
    return true;
}

QString CatalogueOperator::symmetricArgumentProblem(const QString &prefix, const QString &symmetricWord,
                                                    bool finiteOnly) const
{
    const QString problem = argumentsProblem(1);
    if (!problem.isEmpty())
        return problem;
    const int n = argument1->nbRows;
    if (n != argument1->nbCols)
        return prefix + QStringLiteral(" needs a square matrix");
    if (n <= 1)
        return prefix + QStringLiteral(" needs a matrix as argument");
    const QVector<QVector<double> > &m = terms(argument1);
    // Symmetric to 1e-6 of the largest finite entry: the same verdict for
    // the matrix times any power of two. The difference of two entries is
    // exact below the normal range, and so is scaling the largest difference
    // up to the largest entry's binade, where it is compared. One pass over
    // the pairs: it runs on every evaluation of a search.
    double largest = 0.0, apart = 0.0;
    bool finite = true;
    const auto take = [&largest, &finite](double x) {
        const double size = std::fabs(x);
        if (size <= DBL_MAX)
            largest = std::max(largest, size);
        else
            finite = false; // infinite or NaN
    };
    for (int i = 0; i < n; ++i) {
        const double *row = m[i].constData();
        // Diagonal entries have no mirror to compare but still raise the scale: a diagonal entry
        // of 1000 allows mirrored entries to differ by 0.001.
        take(row[i]);
        for (int j = i + 1; j < n; ++j) {
            const double mirror = m[j].constData()[i];
            take(row[j]);
            take(mirror);
            // NaN passes the symmetry test; no numerical routine gets it.
            apart = std::max(apart, std::fabs(row[j] - mirror));
        }
    }
    int binade = 0;
    // For a largest entry of 8, frexp gives 0.5 with binade 4, so the line is 5e-7. A difference
    // of 4e-6 scales to 2.5e-7 and passes; 1e-5 scales to 6.25e-7 and fails. An all-zero matrix
    // compares 0 with 0 and passes.
    const double line = 1e-6 * std::frexp(largest, &binade);
    if (timesPowerOfTwo(apart, -binade) > line)
        return prefix + QStringLiteral(" needs a ") + symmetricWord + QStringLiteral(" matrix");
    // A lone infinity has already failed as asymmetric, since its difference is infinite. Two
    // mirrored infinities of equal sign differ by NaN, which the maximum ignores, so they are
    // caught only here.
    if (finiteOnly && !finite)
        return prefix + QStringLiteral(" needs finite entries");
    return QString();
}

bool CatalogueOperator::symmetricArgumentReady(const QString &prefix, const QString &symmetricWord, bool finiteOnly)
{
    const QString problem = symmetricArgumentProblem(prefix, symmetricWord, finiteOnly);
    if (!problem.isEmpty())
        failWith(problem);
    return problem.isEmpty();
}
