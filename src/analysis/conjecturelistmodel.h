#ifndef QVN_CONJECTURELISTMODEL_H
#define QVN_CONJECTURELISTMODEL_H

#include "conjecture.h"

#include <QAbstractListModel>
#include <QString>
#include <QVector>

// The relations of a conjecture list, one row each in list order: what the
// row shows (the formula, the graphs on which it is tight, their count, the
// error) and which of those graphs it shows now. A row is a plain value whose
// text and graph list are shared with the conjecture it was made from, so a
// list costs a few dozen bytes a relation beyond its conjectures, and is made
// or dropped in one pass. GUI thread only, like the view that shows it.
class ConjectureListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NumberRole = Qt::UserRole + 1, // the graph shown, numbered from 1; "-" without graphs
        FiguresRole                    // the error, a TAB, the number of touching graphs
    };

    struct Row {
        QString formula;
        QVector<int> graphs;
        int touching = 0;
        double sumErr = 0.0;
        int position = 0; // index in graphs of the graph shown
    };

    static Row row(const Conjecture &conjecture);
    static QString numberText(const Row &row);
    static QString figuresText(const Row &row);
    static QString errorText(const Row &row) { return QString::number(row.sumErr, 'g', 6); }
    static QString countText(const Row &row) { return QString::number(row.touching); }
    // What the figures count, for the row's tool tip.
    static QString toolTipText(const Row &row);

    explicit ConjectureListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const Row &at(int i) const { return rows.at(i); }
    void append(const Row &row);
    void setRows(QVector<Row> list);
    void clear();
    // Moves row i on to its next graph, back to the first after the last,
    // and gives that graph's number; -1, and no move, for a row without graphs.
    int step(int i);
    // Every formula followed by a line feed, in list order.
    QString formulas() const;

private:
    Q_DISABLE_COPY(ConjectureListModel)

    QVector<Row> rows;
};

Q_DECLARE_TYPEINFO(ConjectureListModel::Row, Q_MOVABLE_TYPE);

#endif
