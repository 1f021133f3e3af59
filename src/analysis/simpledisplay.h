#ifndef QVN_SIMPLEDISPLAY_H
#define QVN_SIMPLEDISPLAY_H

#include "conjecturelistmodel.h"

#include <QFont>
#include <QStyledItemDelegate>
#include <QVector>

class QAbstractItemView;

// Draws each row of the conjecture list: the number (from 1) of the graph the
// row shows, in red; the inequality as a flat push button, sunken while held
// down; the error, and the touching count ending where every count ends. The
// cells line up in columns as wide as the widest entry of the whole list,
// which the list measures row by row as it takes them, so that drawing and
// laying out never walk the list: the view asks only for the rows it shows.
class SimpleDisplay : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // What a list needs of its columns: the digits of its largest graph
    // number and the text widths of its widest formula, error and count.
    struct Columns {
        int digits = 0;
        int formula = 0;
        int error = 0;
        int count = 0;
    };

    explicit SimpleDisplay(QAbstractItemView *view);

    // Widens the columns to take the row.
    void fit(Columns &columns, const ConjectureListModel::Row &row);
    // The columns of the rows the view shows; set before the rows reach the model.
    void setColumns(const Columns &list) { columns = list; }
    const Columns &getColumns() const { return columns; }
    // The row whose formula is held down, -1 for none.
    void setPressed(int row) { pressed = row; }
    int getPressed() const { return pressed; }
    // Rows whose graphs cannot be loaded: drawn as disabled.
    void setInert(bool inert) { inertRows = inert; }
    // Where the button of the formula drawn in rowRect lies.
    QRect formulaRect(const QRect &rowRect, const QString &formula) const;
    // The width of a row, every column in.
    int rowWidth() const { return geometry().width(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Q_DISABLE_COPY(SimpleDisplay)

    bool inertRows = false;

    struct Geometry {
        int spacing = 0;
        int number = 0;
        int button = 0;
        int buttonHeight = 0;
        int error = 0;
        int count = 0;
        int height = 0;
        int width() const { return number + button + error + count + 5 * spacing; }
    };
    Geometry geometry() const;
    QRect formulaRect(const QRect &rowRect, const QString &formula, const Geometry &g) const;
    QSize buttonSize(int textWidth) const;
    qreal estimate(const QString &text);

    QAbstractItemView *view;
    QFont estimated;             // the font of the advances below
    QVector<qreal> asciiAdvance; // of each character below 128
    Columns columns;
    int pressed = -1;
};

#endif
