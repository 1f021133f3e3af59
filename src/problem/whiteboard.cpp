/*
 * Turns mouse, wheel and key input into selection, movement, zoom and commands on a problem's
 * scene, and prints the view. A left press records the press point and either holds a board item
 * or starts the rubber band; moves then drag or stretch, and the release settles the selection and
 * resets that state. The held item is kept through static functions of Calculus, not in the view.
 * The problem sits in a QPointer that clears itself when the problem is destroyed, so code that
 * needs it tests it first.
 */
#include "whiteboard.h"

#include "common/dialogseam.h"
#include "common/pageplan.h"
#include "common/printjob.h"
#include "graph/utils.h"
#include "items/calculus.h"
#include "problem.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPair>
#include <QPrinter>
#include <QTextDocument>
#include <QToolTip>
#include <QVector>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <map>

WhiteBoard::WhiteBoard(Problem *problem, QWidget *parent)
    : QGraphicsView(parent), model(problem)
{
    QVN_ASSERT_GUI_THREAD();
    Q_ASSERT(problem && problem->getScene());
    rubberBand = new QGraphicsRectItem;
    rubberBand->hide();
    rubberBand->setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
    rubberBand->setPen(QPen(QColor(Qt::red)));
    rubberBand->setZValue(1000);
    rubberBand->setOpacity(0.5);
    // From here the scene owns the band. Hit tests on the scene can return it, and
    // boardItemsAmong() filters it out.
    problem->getScene()->addItem(rubberBand);
    setScene(problem->getScene());
    setContextMenuPolicy(Qt::CustomContextMenu);
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
    problem->setDialogParent(this);
}

WhiteBoard::~WhiteBoard()
{
    // The scene belongs to the problem and may outlive the view.
    if (model) {
        // The scene deletes its items when it goes, so the band may be deleted here only while the
        // problem still lives.
        delete rubberBand;
        model->setDialogParent(nullptr);
    }
}

bool WhiteBoard::isBoardItem(const QGraphicsItem *item) const
{
    if (!model || !item)
        return false;
    for (const Calculus *c : model->allItems())
        if (c == item)
            return true;
    return false;
}

// The downcast is valid only because isBoardItem() has matched the address with one of the
// problem's Calculus objects. The order of the input is kept, which mousePressEvent() relies on to
// find the lowest item.
QList<Calculus *> WhiteBoard::boardItemsAmong(const QList<QGraphicsItem *> &items) const
{
    QList<Calculus *> out;
    for (QGraphicsItem *item : items)
        if (isBoardItem(item))
            out.append(static_cast<Calculus *>(item));
    return out;
}

QList<Calculus *> WhiteBoard::boardItemsAt(const QPointF &p) const
{
    return boardItemsAmong(scene()->items(p, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform()));
}

QList<Calculus *> WhiteBoard::boardItemsIn(const QRectF &r) const
{
    return boardItemsAmong(scene()->items(r, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform()));
}

Calculus *WhiteBoard::grabbed() const
{
    // The static pointer is not tied to a view, so it may name an item of another board; such an
    // item counts as nothing held.
    Calculus *c = Calculus::calculusUnderMouse();
    return isBoardItem(c) ? c : nullptr;
}

void WhiteBoard::scaleView(double s)
{
    // The width of a mapped unit square is the scale that the step would give. At scale 90 a step
    // of 1.1 gives 99 and is applied; the next would give 108.9 and is dropped.
    const double f = transform().scale(s, s).mapRect(QRectF(0, 0, 1, 1)).width();
    if (f < 0.07 || f > 100)
        return;
    scale(s, s);
}

void WhiteBoard::update_display()
{
    if (model)
        model->update_display();
}

void WhiteBoard::timerEvent(QTimerEvent *)
{
    update_display();
}

// Only the left button holds an item or starts a band: the context menu takes
// the release of a right press, and a held item would then follow the next
// click or drag on an empty spot.
void WhiteBoard::mousePressEvent(QMouseEvent *event)
{
    if (!model || event->button() != Qt::LeftButton)
        return;
    rubberBanding = true;
    pressPoint = mapToScene(event->pos());
    dragDistance = 0;
    Calculus::setCalculusUnderMouse(nullptr);
    // The last hit is the lowest of overlapping items: that one is pressed.
    const QList<Calculus *> hits = boardItemsAt(pressPoint);
    for (Calculus *c : hits)
        Calculus::setCalculusUnderMouse(c);
    if (!hits.isEmpty()) {
        // Start positions are stored once per press, so each move works from a fixed base and
        // offsets do not add up from event to event.
        for (Calculus *c : model->allItems())
            if (c->getSelected())
                c->setMousePressPos(c->pos());
        rubberBanding = false;
        return;
    }
    rubberBand->setRect(QRectF(pressPoint, QSizeF(0, 0)));
    rubberBand->show();
}

void WhiteBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!model)
        return;
    lastMousePos = event->pos();
    const QPointF p = mapToScene(lastMousePos);
    const bool held = event->buttons() & Qt::LeftButton;
    if (rubberBanding && held)
        rubberBand->setRect(QRectF(pressPoint, p).normalized());
    Calculus *c = held ? grabbed() : nullptr;
    if (c) {
        const QPointF d = p - pressPoint;
        // This is the square of the farthest distance from the press point, in scene units: (3, 3)
        // gives 18 and is still a click, (4, 4) gives 32 and drags. Keeping the maximum means that
        // a drag brought back to its start does not turn into a click.
        dragDistance = qMax(dragDistance, d.x() * d.x() + d.y() * d.y());
        if (dragDistance > 25) {
            if (c->getSelected()) {
                // The offset puts the held item's own position on the mouse and keeps the
                // selection's layout. With the held item pressed at (10, 10), another at (30, 10)
                // and the mouse at (50, 40), the offset is (40, 30) and they land on (50, 40) and
                // (70, 40).
                const QPointF offset = p - c->getMousePressPos();
                for (Calculus *s : model->allItems())
                    if (s->getSelected())
                        s->setPos(s->getMousePressPos() + offset);
            } else {
                c->setPos(p);
            }
        }
    }
    update_display();
}

void WhiteBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!model || event->button() != Qt::LeftButton)
        return;
    // The band's rect serves as scene coordinates because the band item stays at position (0, 0).
    // It is the area of the last move, and select(true) leaves items that were already selected as
    // they are.
    if (rubberBanding)
        for (Calculus *c : boardItemsIn(rubberBand->rect()))
            c->select(true);
    rubberBanding = false;
    rubberBand->hide();
    Calculus *c = grabbed();
    if (dragDistance < 25 && c)
        c->toggleSelect();
    Calculus::setCalculusUnderMouse(nullptr);
    update_display();
    dragDistance = 0;
}

// Qt sends press, release, double click, release. The first release has cleared the held item, so
// the last one toggles no selection, and ending the band here keeps it from selecting. Unlike a
// press, this acts on all board items at the point, not just the lowest.
void WhiteBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!model)
        return;
    rubberBanding = false;
    pressPoint = mapToScene(event->pos());
    for (Calculus *c : boardItemsAt(pressPoint))
        c->toggleDisplay();
    rubberBand->setRect(QRectF(pressPoint, QSizeF(0, 0)));
    rubberBand->hide();
    dragDistance = 0;
}

void WhiteBoard::wheelEvent(QWheelEvent *event)
{
    // One usual wheel notch is 120, so a positive notch scales by 2 to the power -0.5, about 0.71,
    // and two notches halve the view.
    scaleView(std::pow(2.0, -event->angleDelta().y() / 240.0));
}

void WhiteBoard::keyPressEvent(QKeyEvent *event)
{
    if (!model)
        return;
    const int key = event->key();
    if (key == Qt::Key_Alt)
        model->setAltPressed(true);
    else if (key == Qt::Key_Control)
        model->setCtrlPressed(true);
    else
        runKey(key, model->isCtrlPressed());
    // The model is tested again because the command just run, such as printing with its dialog,
    // may have outlasted the problem.
    if (model)
        model->slot_refresh();
}

// The arrow keys move the selected items, or with Control all of them.
bool WhiteBoard::arrowKey(int key, bool control)
{
    const QPointF step = key == Qt::Key_Up ? QPointF(0, -5)
                         : key == Qt::Key_Down ? QPointF(0, 5)
                         : key == Qt::Key_Right ? QPointF(5, 0)
                         : key == Qt::Key_Left ? QPointF(-5, 0) : QPointF();
    // A null step doubles as the sign that the key is no arrow, which lets runKey() go on to its
    // tables.
    if (step.isNull())
        return false;
    if (control)
        model->slot_move_all(step.x(), step.y());
    else
        model->slot_move_selected(step.x(), step.y());
    return true;
}

void WhiteBoard::runKey(int key, bool control)
{
    if (arrowKey(key, control))
        return;
    // The tables are built anew on each call and used before it returns, so the lambdas can hold
    // this raw pointer.
    Problem *p = model;
    using Table = std::map<int, std::function<void()> >;
    const Table controlTable = {
        {Qt::Key_P, [this] { slot_print(); }},
        {Qt::Key_X, [p] { p->slot_delete_items(); }},
        {Qt::Key_Minus, [p] { p->slot_unselect_all(); }},
        {Qt::Key_A, [p] { p->slot_select_all(); }},
        {Qt::Key_I, [p] { p->slot_invert_selection(); }},
    };
    const Table plainTable = {
        {Qt::Key_Minus, [this] { scaleView(0.9090909090909091); }},
        {Qt::Key_Plus, [this] { scaleView(1.1); }},
        {Qt::Key_1, [p] { p->slot_link1(); }},
        {Qt::Key_2, [p] { p->slot_link2(); }},
        {Qt::Key_3, [p] { p->slot_link3(); }},
        {Qt::Key_4, [p] { p->slot_link4(); }},
        {Qt::Key_Delete, [p] { p->slot_delete_items(); }},
        {Qt::Key_Backspace, [p] { p->slot_delete_items(); }},
        {Qt::Key_R, [p] { emit p->signal_start_vns(); }},
        {Qt::Key_H, [p] { emit p->signal_stop_vns(); }},
        {Qt::Key_X, [p] { p->slot_alignX(); }},
        {Qt::Key_Y, [p] { p->slot_alignY(); }},
        {Qt::Key_A, [p] { p->slot_spaceX(); }},
        {Qt::Key_V, [p] { p->slot_spaceY(); }},
    };
    // There is no fallback between the tables: Control with R does nothing, and X deletes with
    // Control but aligns without it.
    const Table &table = control ? controlTable : plainTable;
    const auto it = table.find(key);
    if (it != table.end())
        it->second();
}

void WhiteBoard::keyReleaseEvent(QKeyEvent *event)
{
    if (!model)
        return;
    if (event->key() == Qt::Key_Control)
        model->setCtrlPressed(false);
    else if (event->key() == Qt::Key_Alt)
        model->setAltPressed(false);
}

void WhiteBoard::focusOutEvent(QFocusEvent *event)
{
    // A modifier released while another widget has the focus must not stay
    // down here, or plain keys would run Control commands.
    if (model) {
        model->setCtrlPressed(false);
        model->setAltPressed(false);
    }
    QGraphicsView::focusOutEvent(event);
}

QString WhiteBoard::toolTipHtml(const QString &text)
{
    // QToolTip guesses whether a string is rich text, so the text is escaped into HTML first.
    // Normal white space lets long tips wrap.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// Item tool tips carry names and messages that may come from files: shown as
// plain text, never interpreted as rich text.
bool WhiteBoard::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !model)
        return QGraphicsView::viewportEvent(event);
    const QHelpEvent *help = static_cast<QHelpEvent *>(event);
    QString tip;
    // Items come topmost first, so the uppermost one that has a tip wins, even if an item without
    // a tip covers it.
    for (QGraphicsItem *item : scene()->items(mapToScene(help->pos()), Qt::IntersectsItemShape, Qt::DescendingOrder, transform())) {
        if (!item->toolTip().isEmpty()) {
            tip = item->toolTip();
            break;
        }
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), toolTipHtml(tip), viewport());
    return true;
}

// A cached item would reach the page as a picture of its cache: drawn
// itself, its names and values are text on the page. The caches come back
// for the screen.
bool WhiteBoard::printTo(QPagedPaintDevice *device, int copies)
{
    QPainter painter;
    // This return comes before any cache mode is changed, so there is nothing to restore.
    if (!painter.begin(device))
        return false;
    QVector<QPair<QGraphicsItem *, QGraphicsItem::CacheMode> > cached;
    for (QGraphicsItem *item : scene()->items())
        if (item->cacheMode() != QGraphicsItem::NoCache) {
            cached.append({item, item->cacheMode()});
            item->setCacheMode(QGraphicsItem::NoCache);
        }
    for (int copy = 0; copy < copies; ++copy) {
        // The painter starts on a fresh page, so a new one is asked for only between copies: three
        // copies need two calls.
        if (copy > 0)
            device->newPage();
        render(&painter);
    }
    for (const auto &c : qAsConst(cached))
        c.first->setCacheMode(c.second);
    return painter.end();
}

void WhiteBoard::slot_print()
{
    QPrinter printer(QPrinter::HighResolution);
    // One page, as many times as the copies the printer does not make.
    if (!DialogSeam::print(nullptr, &printer) || PrintJob::refused(this, printer, 1))
        return;
    const int copies = int(PagePlan::of(printer).count(1));
    if (PrintJob::run(this, &printer, [this, copies](QPagedPaintDevice *device) { return printTo(device, copies); }) && model)
        emit model->signal_console(PrintJob::doneLine(QStringLiteral("White board"), printer), false, 0, Qt::blue);
}
