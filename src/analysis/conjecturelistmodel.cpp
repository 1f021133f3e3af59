/*
 * Holds relations as plain rows and serves them to a view through Qt's list model calls. row()
 * turns a conjecture into a Row, append() and setRows() store rows between the begin and end calls
 * that tell a view of the change, and data() builds a role's text whenever it is asked. step()
 * alters a stored row in place: it moves position, which numberText() reads.
 */
#include "conjecturelistmodel.h"

#include "common/guithread.h"

#include <utility>

ConjectureListModel::ConjectureListModel(QObject *parent) : QAbstractListModel(parent)
{
    QVN_ASSERT_GUI_THREAD();
}

ConjectureListModel::Row ConjectureListModel::row(const Conjecture &conjecture)
{
    Row r;
    r.formula = conjecture.getFormula();
    r.graphs = conjecture.getSupport();
    r.touching = conjecture.getTouching();
    r.sumErr = conjecture.getSumErr();
    return r;
}

QString ConjectureListModel::numberText(const Row &row)
{
    // position indexes graphs, so an empty list must be caught before at(). The stored number is
    // shown plus one: graphs {4, 7} at position 1 give "8".
    return row.graphs.isEmpty() ? QStringLiteral("-") : QString::number(row.graphs.at(row.position) + 1);
}

QString ConjectureListModel::figuresText(const Row &row)
{
    return errorText(row) + QLatin1Char('\t') + countText(row);
}

QString ConjectureListModel::toolTipText(const Row &row)
{
    return QStringLiteral("%1: the number of graphs whose own values lie on the bound, that is on which the "
                          "relation, as written, holds with equality; graphs with the same values count each.\n%2: "
                          "the sum of the squared gaps by which the other rows stay inside the bound, each distinct "
                          "row of values once.")
        .arg(row.touching)
        .arg(QString::number(row.sumErr, 'g', 6));
}

int ConjectureListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

QVariant ConjectureListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const Row &r = rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.formula;
    case NumberRole:
        return numberText(r);
    case FiguresRole:
        return figuresText(r);
    case Qt::ToolTipRole:
        return toolTipText(r);
    default:
        return QVariant();
    }
}

Qt::ItemFlags ConjectureListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ConjectureListModel::append(const Row &row)
{
    // First and last are both the size before the append: with 3 rows stored, the new one is row
    // 3. The call must come before rows changes.
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.append(row);
    endInsertRows();
}

void ConjectureListModel::setRows(QVector<Row> list)
{
    beginResetModel();
    rows = std::move(list);
    endResetModel();
}

void ConjectureListModel::clear()
{
    setRows({});
}

int ConjectureListModel::step(int i)
{
    Row &r = rows[i];
    if (r.graphs.isEmpty())
        return -1;
    r.position = (r.position + 1) % r.graphs.size();
    const QModelIndex changed = index(i);
    // Formula, figures and tool tip do not depend on position, so the view need only ask for the
    // number again.
    emit dataChanged(changed, changed, {NumberRole});
    return r.graphs.at(r.position);
}

QString ConjectureListModel::formulas() const
{
    int length = 0;
    for (const Row &r : rows)
        length += r.formula.size() + 1;
    QString text;
    text.reserve(length);
    for (const Row &r : rows) {
        text += r.formula;
        text += QLatin1Char('\n');
    }
    return text;
}
