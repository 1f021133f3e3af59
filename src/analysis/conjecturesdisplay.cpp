/*
 * Turns conjectures into measured rows and shows them in a list view whose formulas respond like
 * push buttons. Rows take one of two paths: addConjecture() puts them in the model one at a time
 * until rebuild() shows the list, while stage() gathers them aside with their column widths until
 * showStaged() swaps in the whole list. The listing flag and a zero timer span the gap between a
 * staged list appearing and signal_listed() going out; whichever of the timer, empty() or
 * dropStaged() ends that gap sends the signal. A non-empty line in earlier makes the rows inert.
 */
#include "conjecturesdisplay.h"

#include "common/guithread.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimerEvent>

ConjecturesDisplay::ConjecturesDisplay()
    : QWidget(nullptr), layout(new QGridLayout(this)), relations(new QLabel(QStringLiteral("Relations"), this)),
      view(new QListView(this)), model(new ConjectureListModel(this)), rowPainter(new SimpleDisplay(view))
{
    QVN_ASSERT_GUI_THREAD();
    layout->setVerticalSpacing(0);
    // A long line when the list is of an earlier table: across the window.
    relations->setWordWrap(true);
    layout->addWidget(relations, 0, 0, 1, 2);
    layout->addWidget(view, 1, 0, 1, 2);
    setMinimumWidth(400);
    // Room for a screenful of rows; the view's own wish would be the whole list.
    const int line = fontMetrics().height();
    // A line height of 16 gives 576 by 384 pixels; the floor of 400 takes over for lines of 11
    // pixels or less, where 36 of them make at most 396.
    resize(qMax(400, 36 * line), 24 * line);
    // Every row has the size of the widest: the view then lays out a list of
    // any length without asking each row.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->setBackgroundRole(QPalette::Window);
    view->setItemDelegate(rowPainter);
    view->setModel(model);
    // Mouse events arrive at the viewport and key events at the view itself, so eventFilter() has
    // to watch both.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    view->hide(); // until a list is shown
}

void ConjecturesDisplay::addConjecture(const Conjecture &conjecture)
{
    const ConjectureListModel::Row row = ConjectureListModel::row(conjecture);
    // The columns are fitted and set before the append, so that the row enters the model with
    // columns that already take it into account.
    SimpleDisplay::Columns columns = rowPainter->getColumns();
    rowPainter->fit(columns, row);
    rowPainter->setColumns(columns);
    model->append(row);
}

void ConjecturesDisplay::rebuild()
{
    showList();
}

void ConjecturesDisplay::showList()
{
    view->show();
    // A new list starts at its first row and left edge, wherever the previous one was scrolled to.
    view->scrollToTop();
    view->horizontalScrollBar()->setValue(0);
    fitWidth();
}

void ConjecturesDisplay::fitWidth()
{
    // Wide enough for every column of the rows, the counts at their end
    // included, as far as the screen allows; never narrower than it is.
    const QMargins margins = layout->contentsMargins();
    // Room for the vertical scroll bar is counted even if the list is too short to need one. A row
    // of 700, a frame of 1, a bar of 16 and margins of 9 each want 700 + 2 + 16 + 18 = 736.
    int wanted = rowPainter->rowWidth() + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width()
                 + margins.left() + margins.right();
    if (const QScreen *shown = screen())
        wanted = qMin(wanted, shown->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted > width())
        resize(wanted, height());
}

void ConjecturesDisplay::stage(const Conjecture &conjecture)
{
    staging.append(ConjectureListModel::row(conjecture));
    // Measured into columns of their own, so the list still on show keeps its widths.
    rowPainter->fit(stagingColumns, staging.last());
}

void ConjecturesDisplay::showStaged(const QVector<int> &order)
{
    Q_ASSERT(!listing);
    if (listing)
        return;
    // Has to come before the new columns are set, because it resets those of the painter. It
    // leaves staging alone, so the rows can still be picked below: A, B, C staged with order 2, 0,
    // 1 become C, A, B.
    empty();
    QVector<ConjectureListModel::Row> rows;
    rows.reserve(order.size());
    for (int i : order)
        rows.append(staging.at(i));
    staging = QVector<ConjectureListModel::Row>();
    rowPainter->setColumns(stagingColumns);
    stagingColumns = SimpleDisplay::Columns();
    model->setRows(std::move(rows));
    showList();
    listing = true;
    // Fires once control is back in the event loop, so the caller can finish, setFoundOn()
    // included, before anyone hears signal_listed().
    listedTimer = startTimer(0);
}

void ConjecturesDisplay::endListing()
{
    listing = false;
    if (listedTimer)
        killTimer(listedTimer);
    listedTimer = 0;
}

void ConjecturesDisplay::dropStaged()
{
    // Read before endListing() resets it. The signal goes out last, so that a slot asking
    // isListing() gets false; rows already in the model stay shown.
    const bool dropped = listing;
    endListing();
    staging = QVector<ConjectureListModel::Row>();
    stagingColumns = SimpleDisplay::Columns();
    if (dropped)
        emit signal_listed();
}

void ConjecturesDisplay::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != listedTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // A zero timer repeats until killed, so it is stopped before the signal is sent.
    endListing();
    emit signal_listed();
}

void ConjecturesDisplay::setFoundOn(int rows, const QDateTime &when)
{
    // empty() resets both and showStaged() calls it, so this belongs after the list is shown, not
    // before.
    foundRows = rows;
    foundWhen = when;
}

void ConjecturesDisplay::tableChanged()
{
    // isHidden() asks whether the view itself was hidden, so a closed window with a list in it is
    // still marked. A list already marked keeps its first line.
    if (view->isHidden() || model->rowCount() == 0 || !earlier.isEmpty())
        return;
    QString table = QStringLiteral("an earlier table");
    if (foundRows >= 0)
        table += QStringLiteral(" (%1 %2, searched %3)")
                     .arg(QLocale(QLocale::English).toString(foundRows))
                     .arg(foundRows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                     .arg(foundWhen.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    setEarlier(QStringLiteral("Relations found on %1, not on the one shown now.").arg(table));
}

void ConjecturesDisplay::setEarlier(const QString &line)
{
    earlier = line;
    relations->setText(line.isEmpty() ? QStringLiteral("Relations") : line);
    rowPainter->setInert(!line.isEmpty());
    // A button held down at this moment must not leave its row drawn as pressed.
    rowPainter->setPressed(-1);
    view->viewport()->update();
}

void ConjecturesDisplay::clear()
{
    empty();
    emit signal_cleared();
}

void ConjecturesDisplay::empty()
{
    const bool dropped = listing;
    endListing();
    setEarlier(QString());
    foundRows = -1;
    foundWhen = QDateTime();
    rowPainter->setPressed(-1);
    rowPainter->setColumns(SimpleDisplay::Columns());
    model->clear();
    view->hide();
    if (dropped)
        emit signal_listed();
}

QString ConjecturesDisplay::getConjectures() const
{
    return model->formulas();
}

QRect ConjecturesDisplay::formulaRect(int row)
{
    const QModelIndex index = model->index(row);
    // Scrolling comes first, since visualRect() answers in viewport coordinates that move with it.
    view->scrollTo(index);
    return rowPainter->formulaRect(view->visualRect(index), model->at(row).formula);
}

int ConjecturesDisplay::formulaAt(const QPoint &pos) const
{
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || !rowPainter->formulaRect(view->visualRect(index), model->at(index.row()).formula).contains(pos))
        return -1;
    return index.row();
}

void ConjecturesDisplay::press(int row)
{
    // Rows of an earlier table never look pressed, which also leaves the release with nothing to
    // click.
    if (!earlier.isEmpty())
        row = -1;
    const int before = rowPainter->getPressed();
    rowPainter->setPressed(row);
    if (before >= 0 && before < model->rowCount())
        view->update(model->index(before));
    if (row >= 0)
        view->update(model->index(row));
}

void ConjecturesDisplay::click(int row)
{
    // Its graph numbers are those of a table no longer shown.
    if (!earlier.isEmpty())
        return;
    const int graph = model->step(row);
    if (graph >= 0)
        slot_load_graph(graph);
}

bool ConjecturesDisplay::eventFilter(QObject *watched, QEvent *event)
{
    // A press and release of the left button on a formula, or Space on the
    // current row, steps the row to its next graph, as a push button would.
    if (watched == view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press; without this case every second
        // click of a fast series would be lost.
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                press(formulaAt(mouse->pos()));
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Read before press(-1) clears it. Releasing away from the formula that was pressed
            // cancels the click.
            const int held = rowPainter->getPressed();
            if (mouse->button() != Qt::LeftButton)
                break;
            press(-1);
            if (held >= 0 && formulaAt(mouse->pos()) == held)
                click(held);
            break;
        }
        default:
            break;
        }
    } else if (watched == view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && view->currentIndex().isValid()) {
            click(view->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
