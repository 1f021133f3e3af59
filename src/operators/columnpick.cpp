/*
 * Reduces a vector to one of its terms, or a matrix to one of its columns. recompute turns the
 * chosen place into an index and writes a number or an r x 1 column. termRead reports the same
 * index, so both rest on index().
 */
#include "operators/columnpick.h"

ColumnPick::ColumnPick(Which w)
    : ReductionOperator(1, 1), which(w)
{
}

ColumnPick::~ColumnPick() = default;

int ColumnPick::index(int count) const
{
    return which == First ? 0 : which == Second ? 1 : count - 1;
}

// Second with a count of 1 gives index 1, which is not below the count, so the answer is -1.
int ColumnPick::termRead(const Calculus *argument, int count) const
{
    // A column's term; of a matrix, a whole column.
    return argument == argument1 && count >= 1 && index(count) < count ? index(count) : -1;
}

void ColumnPick::recompute()
{
    if (!argumentsPresent(QStringLiteral("Missing argument")))
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    // A number has no second term: index(1) would give 1, a row past its only one.
    if (isEmpty(argument1) || (which == Second && r == 1 && c == 1)) {
        failKeepingLabels(QStringLiteral("Argument error"));
        return;
    }
    const QVector<QVector<double> > &a = argument1->value;
    if (c >= 2 && r >= 2) {
        const int q = index(c);
        setResult(r, 1, argument1->getSRows(), QStringLiteral("1"));
        for (int i = 0; i < r; ++i)
            value[i][0] = a[i][q];
    } else if (c >= 2) {
        setNumber(a[0][index(c)]);
    } else {
        setNumber(a[index(r)][0]);
    }
}
