/*
 * Fills an X-Y plot from two table columns, thinning the rows when memory is short. A fill empties
 * the view, works out how many points fit, builds them apart and hands them over in one step. The
 * view then keeps the points, and a warning tells how many rows were left out.
 */
#include "analysis/plotwidget.h"

#include "analysis/analyst.h"
#include "analysis/memorybudget.h"
#include "analysis/plotview.h"
#include "common/dialogseam.h"
#include "graph/utils.h"

#include <QGridLayout>

#include <new>

PlotWidget::PlotWidget() : view(new PlotView)
{
    QVN_ASSERT_GUI_THREAD();
    auto *layout = new QGridLayout(this);
    layout->addWidget(view, 1, 0, 10, 2);
}

PlotWidget::~PlotWidget() = default;

const QVector<PlotItem> &PlotWidget::getPoints() const
{
    return view->getPoints();
}

void PlotWidget::addItem(const PlotItem &item)
{
    view->addItem(item);
}

void PlotWidget::clear()
{
    view->clear();
}

qint64 PlotWidget::reserve() const
{
    const QSize area = window()->size();
    const qreal ratio = window()->devicePixelRatioF();
    // Four bytes a pixel, each side rounded up: 800 by 600 at ratio 1 counts 801 * 601 * 4 =
    // 1925604 bytes.
    const qint64 image = qint64(qMax(1, area.width()) * ratio + 1) * qint64(qMax(1, area.height()) * ratio + 1) * 4;
    return 2 * image + WINDOW_ROOM;
}

int PlotWidget::pointsThatFit(int rows, qint64 room, qint64 reserve)
{
    // Negative room means no limit could be read, so every row is kept.
    if (room < 0)
        return rows;
    return int(qBound<qint64>(0, (room - reserve) / PlotView::BYTES_PER_POINT, rows));
}

void PlotWidget::fill(Analyst *analyst, int xColumn, int yColumn, double xScale, double yScale, double radius)
{
    QVN_ASSERT_GUI_THREAD();
    // Emptied before the memory is measured, so the old points do not count against the new ones.
    clear();
    if (!analyst || xColumn == NO_COLUMN || yColumn == NO_COLUMN)
        return;
    const int rows = analyst->nbRows();
    const int kept = pointsThatFit(rows, MemoryBudget::available(), reserve());
    try {
        QVector<PlotItem> items;
        items.reserve(kept);
        // With 5 rows and 2 kept, i * 2 / 5 moves on only at rows 2 and 4. The 64-bit product
        // cannot overflow.
        for (int i = 0; i < rows; ++i) {
            // Row i is kept when it moves the count of kept rows on: `kept` rows
            // spread evenly, all of them when all fit.
            if (kept < rows && qint64(i + 1) * kept / rows == qint64(i) * kept / rows)
                continue;
            MemoryBudget::checkpoint();
            const double vx = analyst->value(i, xColumn);
            const double vy = analyst->value(i, yColumn);
            items.append(PlotItem(vx * xScale, vy * yScale, vx, vy, analyst->graphNo(i), radius));
        }
        view->setItems(std::move(items));
        // Needed on each fill, since clear() made the view forget its table.
        view->setTable(analyst);
    } catch (const std::bad_alloc &) {
        // The half-built items are already freed here, before the dialog needs memory.
        clear();
        DialogSeam::warning(this, tr("Warning"),
                            tr("Out of memory while drawing the plot of %1 rows: the plot is left empty.").arg(rows));
        return;
    }
    // An empty table also keeps 0 rows, but gets no warning.
    if (kept == 0 && rows > 0)
        DialogSeam::warning(this, tr("Warning"),
                            tr("Not enough memory to plot %1 rows: all %1 points were left out; the plot is empty.")
                                .arg(rows));
    else if (kept < rows)
        DialogSeam::warning(this, tr("Warning"),
                            tr("Not enough memory to plot all %1 rows: %2 points were left out. The plot shows %3 "
                               "rows spread evenly over the table.")
                                .arg(rows)
                                .arg(rows - kept)
                                .arg(kept));
}

void PlotWidget::slot_hilight(int n)
{
    view->hilight(n);
}
