#ifndef QVN_ROWFILTER_H
#define QVN_ROWFILTER_H

#include <QVector>

// The row filters in force for one rebuild of a results table, as plain
// values copied from the filter panel, so that the threads computing the rows
// test them without touching its widgets. Without a panel every row passes.
class RowFilter
{
public:
    enum Operator { AtMost, Equal, AtLeast };
    struct Bound {
        int column;
        int op;
        double value;
        bool operator==(const Bound &o) const { return column == o.column && op == o.op && value == o.value; }
    };

    // A panel's filters: "Reject all", the number of columns a row must have
    // and the bounds of the rows in use, in panel order.
    RowFilter(bool rejectAll, int columns, QVector<Bound> bounds);
    // No panel.
    RowFilter() = default;

    bool accepts(const QVector<double> &values) const;

    bool operator==(const RowFilter &o) const;
    bool operator!=(const RowFilter &o) const { return !(*this == o); }

private:
    bool panel = false;
    bool rejectAll = false;
    int columns = 0;
    QVector<Bound> bounds;
};

#endif
