#ifndef QVN_TEST_CONJECTUREREADING_H
#define QVN_TEST_CONJECTUREREADING_H

#include <QString>
#include <QStringList>
#include <QVector>

// A relation's text read as a researcher reads it, apart from the program's
// own parser: numbers as printed, a name in double quotes as one name, X^2
// and [X*Y] as the square and the product of the columns they name. Sums in
// long double; a row holds when it stands beyond the bound by no more than
// 1e-9 of the size of its terms, and is on the bound within the same.
struct ConjectureReading {
    bool parsed = false;
    QString failure;         // why it did not read or does not hold
    int falseRows = 0;       // rows on which it is false
    int touching = 0;        // graphs with a row on the bound
    QVector<int> support;    // those graphs, in row order

    // rows over the base names, every row of the table, with their graph
    // numbers.
    static ConjectureReading read(const QString &formula, const QStringList &names,
                                  const QVector<QVector<double> > &rows, const QVector<int> &graphs);
};

#endif
