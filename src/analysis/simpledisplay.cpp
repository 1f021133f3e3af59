/*
 * Draws a row of the conjecture list as a number, a flat button bearing the formula, an error and
 * a count, without a widget per row. Column widths are gathered by fit() row by row; geometry()
 * turns the delegate's widths into pixels, and painting, the formula's rectangle and the size hint
 * all start from it, so they agree on where things lie. Measuring and drawing both use the view's
 * font.
 */
#include "simpledisplay.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int ROW_MARGIN = 2; // above and below the button

// Counts decimal digits by repeated division: 9 gives 1, 10 gives 2, and 0 still takes one digit.
int digits(int n)
{
    int count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

constexpr int TEXT_FLAGS = Qt::TextSingleLine | Qt::TextExpandTabs;
} // namespace

// The view is also the QObject parent, so it deletes the delegate with itself.
SimpleDisplay::SimpleDisplay(QAbstractItemView *view) : QStyledItemDelegate(view), view(view)
{
}

// Adds up the advances of single characters, without kerning, from a table kept until the view's
// font changes. A character outside ASCII gives -1, which tells fit() to measure the text
// properly.
qreal SimpleDisplay::estimate(const QString &text)
{
    // The empty test covers the first call, when the stored font could already equal the view's.
    if (asciiAdvance.isEmpty() || estimated != view->font()) {
        estimated = view->font();
        const QFontMetricsF metrics(estimated);
        asciiAdvance.resize(128);
        for (int c = 0; c < 128; ++c)
            asciiAdvance[c] = metrics.horizontalAdvance(QChar(c));
    }
    qreal width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 128)
            return -1;
        width += asciiAdvance.at(c.unicode());
    }
    return width;
}

// Widths only grow here, so rows may come in any order, but a wide row that goes away does not
// narrow its column.
void SimpleDisplay::fit(Columns &columns, const ConjectureListModel::Row &row)
{
    int largest = 0;
    // Graphs are counted from 1 for the width: index 9 stands as 10 and needs two digits.
    for (int graph : row.graphs)
        largest = qMax(largest, graph + 1);
    if (!row.graphs.isEmpty())
        columns.digits = qMax(columns.digits, digits(largest));
    const QFontMetrics metrics(view->font());
    // Laying out a formula costs some microseconds, a search lists hundreds
    // of thousands: only one whose characters' widths come near the widest
    // (kerning moves a text by far less than the margin) is laid out.
    const qreal guess = estimate(row.formula);
    // With a widest formula of 200 pixels, a guess of 178 gives 199.8 and is skipped, while 179
    // gives 200.9 and is measured.
    if (guess < 0 || guess + 0.1 * guess + 4 >= columns.formula)
        columns.formula = qMax(columns.formula, metrics.horizontalAdvance(row.formula));
    columns.error = qMax(columns.error, metrics.horizontalAdvance(ConjectureListModel::errorText(row)));
    columns.count = qMax(columns.count, metrics.horizontalAdvance(ConjectureListModel::countText(row)));
}

SimpleDisplay::Geometry SimpleDisplay::geometry() const
{
    const QFontMetrics metrics(view->font());
    QStyle *style = view->style();
    Geometry g;
    g.spacing = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, view);
    // A style may answer with a negative value when it has no single spacing to give.
    if (g.spacing < 0)
        g.spacing = 6;
    int digitWidth = 0;
    // Digits can differ in width, so the widest one is reserved for each place. The dash sets the
    // least width, even while no digits have been counted.
    for (char d = '0'; d <= '9'; ++d)
        digitWidth = qMax(digitWidth, metrics.horizontalAdvance(QLatin1Char(d)));
    g.number = qMax(metrics.horizontalAdvance(QLatin1Char('-')), columns.digits * digitWidth);
    const QSize widest = buttonSize(columns.formula);
    g.button = widest.width();
    g.buttonHeight = widest.height();
    g.error = columns.error;
    g.count = columns.count;
    g.height = qMax(g.buttonHeight, metrics.height()) + 2 * ROW_MARGIN;
    return g;
}

QSize SimpleDisplay::buttonSize(int textWidth) const
{
    // As a push button with the text would size itself.
    QStyleOptionButton button;
    button.initFrom(view);
    button.features = QStyleOptionButton::Flat;
    button.text = QStringLiteral("X");
    const QSize text(textWidth, QFontMetrics(view->font()).height());
    return view->style()->sizeFromContents(QStyle::CT_PushButton, &button, text, view).expandedTo(QApplication::globalStrut());
}

QRect SimpleDisplay::formulaRect(const QRect &rowRect, const QString &formula) const
{
    return formulaRect(rowRect, formula, geometry());
}

// Capped at the column's width, so that a formula wider than those fitted does not run into the
// error column. With a spacing of 6 and a number column of 20, the button starts 32 pixels from
// the row's left edge.
QRect SimpleDisplay::formulaRect(const QRect &rowRect, const QString &formula, const Geometry &g) const
{
    // At the left of the formula column, as wide as the formula asks, so
    // that the formulas read from the same place whatever their lengths.
    const int width = qMin(g.button, buttonSize(QFontMetrics(view->font()).horizontalAdvance(formula)).width());
    return QRect(rowRect.left() + 2 * g.spacing + g.number, rowRect.top() + (rowRect.height() - g.buttonHeight) / 2,
                 width, g.buttonHeight);
}

void SimpleDisplay::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Geometry g = geometry();
    const QRect r = option.rect;
    const QRect number(r.left() + g.spacing, r.top(), g.number, r.height());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect formula = formulaRect(r, text, g);
    // Placed after the full button column and not after this row's own button, so the errors line
    // up whatever the formula's length.
    const QRect error(r.left() + 3 * g.spacing + g.number + g.button, r.top(), g.error, r.height());
    // QRect::right() is the last pixel inside the rectangle, hence the 1 before the spacing.
    const QRect count(error.right() + 1 + g.spacing, r.top(), g.count, r.height());

    painter->save();
    painter->setFont(view->font());
    painter->setPen(inertRows ? option.palette.color(QPalette::Disabled, QPalette::WindowText) : QColor(Qt::red));
    painter->drawText(number, Qt::AlignRight | Qt::AlignVCenter | TEXT_FLAGS, index.data(ConjectureListModel::NumberRole).toString());

    QStyleOptionButton button;
    button.initFrom(view);
    // initFrom() copies the state of the whole view; without this, its focus or hover would show
    // on all rows. Focus is then given back to the current row alone.
    button.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (inertRows)
        button.state &= ~QStyle::State_Enabled;
    if (view->hasFocus() && view->currentIndex() == index)
        button.state |= QStyle::State_HasFocus;
    button.state |= index.row() == pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    button.features = QStyleOptionButton::Flat;
    button.rect = formula;
    button.text = text;
    view->style()->drawControl(QStyle::CE_PushButton, &button, painter, view);

    painter->setPen(option.palette.color(QPalette::WindowText));
    // The figures as the model gives them: the error, a TAB, the count.
    const QString figures = index.data(ConjectureListModel::FiguresRole).toString();
    const int tab = figures.indexOf(QLatin1Char('\t'));
    painter->drawText(error, Qt::AlignLeft | Qt::AlignVCenter | TEXT_FLAGS, figures.left(tab));
    painter->drawText(count, Qt::AlignRight | Qt::AlignVCenter | TEXT_FLAGS, figures.mid(tab + 1));
    painter->restore();
}

// Depends on the fitted widths, font and style, not on the index, so all rows get the same size.
QSize SimpleDisplay::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const Geometry g = geometry();
    return QSize(g.width(), g.height);
}
