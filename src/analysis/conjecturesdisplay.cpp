#include "conjecturesdisplay.h"

#include "simpledisplay.h"
#include "graph/utils.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
// Work done per turn of the event loop while rows are staged or placed.
constexpr int SLICE_MS = 20;
} // namespace

ConjecturesDisplay::ConjecturesDisplay()
    : QWidget(nullptr), layout(new QGridLayout(this)), relations(new QLabel(QStringLiteral("Relations"), this))
{
    QVN_ASSERT_GUI_THREAD();
    layout->setVerticalSpacing(0);
    layout->addWidget(relations, 0, 0);
    setMinimumWidth(400);
}

ConjecturesDisplay::~ConjecturesDisplay()
{
    listing = false;
    forgetStaging();
    clear();
    qDeleteAll(retiring);
}

SimpleDisplay *ConjecturesDisplay::makeRow(const Conjecture &conjecture)
{
    auto *row = new SimpleDisplay(conjecture.getFormula(), conjecture.getSupport(), conjecture.getTouching(),
                                  conjecture.getSumErr());
    row->setMaximumHeight(40);
    connect(row, &SimpleDisplay::signal_load_graph, this, &ConjecturesDisplay::slot_load_graph);
    return row;
}

void ConjecturesDisplay::addConjecture(const Conjecture &conjecture)
{
    rows.append(makeRow(conjecture));
}

void ConjecturesDisplay::rebuild()
{
    dropScrollArea();
    makeFrame();
    for (SimpleDisplay *row : qAsConst(rows))
        place(row);
    if (block)
        showBlock();
    showFrame();
}

void ConjecturesDisplay::stage(const Conjecture &conjecture)
{
    staging.append(conjecture);
    staged.append(nullptr);
    updateTimer();
}

void ConjecturesDisplay::showStaged(const QVector<int> &list)
{
    Q_ASSERT(!listing);
    if (listing)
        return;
    clear();
    order = list;
    nextToPlace = 0;
    listing = true;
    makeFrame();
    column->setEnabled(false);
    listedBottom = 0;
    showFrame();
    // At its final width from the start, so that no row is laid out twice.
    const QMargins margins = column->contentsMargins();
    rowsFrame->resize(widest + margins.left() + margins.right(), margins.top() + margins.bottom());
    updateTimer();
}

void ConjecturesDisplay::dropStaged()
{
    const bool dropped = listing;
    listing = false;
    forgetStaging();
    if (dropped)
        emit signal_listed();
}

SimpleDisplay *ConjecturesDisplay::stagedRow(int index)
{
    if (!staged.at(index)) {
        SimpleDisplay *row = makeRow(staging.at(index));
        staged[index] = row;
        // Polished now, in idle time, so that the widest row is known before
        // the list is placed: a frame that widens later lays out every row.
        row->ensurePolished();
        // The width a layout gives the row (as QWidgetItem reckons it, which
        // counts a row without a parent as empty), with the margins its own
        // layout will have once it is a child rather than a window.
        const QSize hint = row->sizeHint().expandedTo(row->minimumSizeHint());
        const int width = hint.boundedTo(row->maximumSize()).expandedTo(row->minimumSize()).width();
        QStyle *style = row->style();
        const int asChild = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, relations)
                            + style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, relations);
        const int asWindow = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, row)
                             + style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, row);
        widest = qMax(widest, width + asChild - asWindow);
    }
    return staged.at(index);
}

void ConjecturesDisplay::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == sliceTimer)
        slice();
    else
        QWidget::timerEvent(event);
}

void ConjecturesDisplay::slice()
{
    QElapsedTimer clock;
    clock.start();
    while (!retiring.isEmpty() && clock.elapsed() < SLICE_MS)
        delete retiring.takeLast();
    if (!listing) {
        while (nextToMake < staged.size()) {
            stagedRow(nextToMake++);
            if (clock.elapsed() >= SLICE_MS)
                break;
        }
        updateTimer();
        return;
    }
    while (nextToPlace < order.size()) {
        const int index = order.at(nextToPlace++);
        rows.append(stagedRow(index));
        widen();
        staged[index] = nullptr; // the list's now
        place(rows.last());
        if (clock.elapsed() >= SLICE_MS)
            return;
    }
    if (block)
        showBlock();
    listing = false;
    forgetStaging();
    emit signal_listed();
}

void ConjecturesDisplay::widen()
{
    // A row made only now may be wider than all before it: every block then
    // takes the new width, as the layout would.
    const QMargins margins = column->contentsMargins();
    const int width = widest + margins.left() + margins.right();
    if (width <= rowsFrame->width())
        return;
    rowsFrame->resize(width, rowsFrame->height());
    for (QObject *child : rowsFrame->children())
        if (auto *shown = qobject_cast<QWidget *>(child))
            if (shown != block)
                shown->resize(width - margins.left() - margins.right(), shown->height());
}

void ConjecturesDisplay::forgetStaging()
{
    for (SimpleDisplay *row : qAsConst(staged))
        delete row;
    staging.clear();
    staged.clear();
    order.clear();
    nextToMake = 0;
    nextToPlace = 0;
    widest = 0;
    updateTimer();
}

void ConjecturesDisplay::updateTimer()
{
    const bool work = listing || nextToMake < staged.size() || !retiring.isEmpty();
    if (work && !sliceTimer)
        sliceTimer = startTimer(0);
    else if (!work && sliceTimer) {
        killTimer(sliceTimer);
        sliceTimer = 0;
    }
}

void ConjecturesDisplay::makeFrame()
{
    rowsFrame = new QFrame;
    column = new QVBoxLayout(rowsFrame);
    block = nullptr;
}

void ConjecturesDisplay::place(SimpleDisplay *row)
{
    if (!block || block->layout()->count() == BLOCK_ROWS) {
        if (block)
            showBlock();
        block = new QWidget(rowsFrame);
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(column->spacing());
        column->addWidget(block);
        // Hidden until full, so that its rows are laid out and shown at once.
        block->hide();
    }
    block->layout()->addWidget(row);
    // Marked shown now rather than by a queued call per row from the layout.
    row->show();
}

void ConjecturesDisplay::showBlock()
{
    block->show();
    if (!listing)
        return;
    // While a list is placed its layout stays off (a layout pass touches
    // every row) and each block goes where the layout would put it, below
    // the last, at the frame's final width; the frame grows by the block.
    const QMargins margins = column->contentsMargins();
    const int top = listedBottom ? listedBottom + column->spacing() : margins.top();
    const int width = rowsFrame->width() - margins.left() - margins.right();
    block->setGeometry(margins.left(), top, width, block->sizeHint().height());
    listedBottom = top + block->height();
    rowsFrame->resize(rowsFrame->width(), listedBottom + margins.bottom());
}

void ConjecturesDisplay::showFrame()
{
    scrollArea = new QScrollArea(this);
    scrollArea->setWidget(rowsFrame);
    scrollArea->setWidgetResizable(false);
    layout->addWidget(scrollArea, 1, 0, 1, 2);
}

void ConjecturesDisplay::dropScrollArea()
{
    // The rows stay ours: take them out of the frame before it goes.
    for (SimpleDisplay *row : qAsConst(rows))
        if (rowsFrame && rowsFrame->isAncestorOf(row))
            row->setParent(nullptr);
    delete scrollArea; // owns the frame
    scrollArea = nullptr;
    rowsFrame = nullptr;
    column = nullptr;
    block = nullptr;
}

void ConjecturesDisplay::clear()
{
    const bool dropped = listing;
    if (listing) {
        listing = false;
        forgetStaging();
    }
    for (SimpleDisplay *row : qAsConst(rows)) {
        disconnect(row, &SimpleDisplay::signal_load_graph, this, &ConjecturesDisplay::slot_load_graph);
        if (!rowsFrame || !rowsFrame->isAncestorOf(row))
            delete row;
    }
    rows.clear();
    // The blocks leave the window now and are deleted a few at a time: tens
    // of thousands of rows take seconds to delete.
    if (rowsFrame)
        for (QObject *child : rowsFrame->children())
            if (auto *old = qobject_cast<QWidget *>(child)) {
                old->hide();
                retiring.append(old);
            }
    for (QWidget *old : qAsConst(retiring))
        if (old->parent())
            old->setParent(nullptr);
    dropScrollArea();
    updateTimer();
    if (dropped)
        emit signal_listed();
}

QString ConjecturesDisplay::getConjectures() const
{
    QString text;
    for (const SimpleDisplay *row : rows)
        text += row->getFormula() + QLatin1Char('\n');
    if (listing)
        for (int k = nextToPlace; k < order.size(); ++k)
            text += staging.at(order.at(k)).getFormula() + QLatin1Char('\n');
    return text;
}
