/*
 * Shows one Graph in a graphics view and turns mouse, key and timer events into edits of it. The
 * constructor makes an item for every possible vertex and pair once; refresh() then copies the
 * model's best graph, positions and decorations into them, so nothing is created or deleted as the
 * graph changes. Edits go to the model's current graph and reach the screen after changeBest()
 * publishes them and signal_display_changed runs refresh(). The vertex being dragged, or marked as
 * the first end of an edge, is held in Node and shared by all boards, so it is looked up in this
 * board's own list before use.
 */
#include "graphboard.h"

#include "common/dialogseam.h"
#include "common/printjob.h"
#include "common/writefailure.h"
#include "edge.h"
#include "graph.h"
#include "node.h"
#include "utils.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStyleOptionGraphicsItem>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

GraphBoard::GraphBoard(Graph *graph, QWidget *parent)
    : QGraphicsView(parent), model(graph)
{
    QVN_ASSERT_GUI_THREAD();
    Node::initColors();
    boardScene = new QGraphicsScene(this);
    selectionRect = new QGraphicsRectItem;
    selectionRect->hide();
    selectionRect->setBrush(QBrush(Qt::yellow));
    selectionRect->setPen(QPen(Qt::red, 1));
    selectionRect->setZValue(1000);
    selectionRect->setOpacity(0.5);
    boardScene->addItem(selectionRect);
    setScene(boardScene);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setCacheMode(CacheBackground);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QBrush(Qt::white));
    // Without tracking, moves would arrive only while a button is down, and the hover cursor and
    // the model's last mouse position would go stale.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    edgeItems.fill(QVector<Edge *>(QVN_MAX_NODES, nullptr), QVN_MAX_NODES);
    for (int i = 0; i < QVN_MAX_NODES; ++i) {
        const VertexData &d = model->node(i);
        Node *v = new Node(d.x, d.y, d.name, true);
        boardScene->addItem(v);
        nodes.append(v);
        // Pairing i only with smaller j means nodes[j] already exists and each pair gets one item,
        // 496 for 32 vertices. Both cells of the table point to it, so either index order finds
        // the same edge; the diagonal stays null.
        for (int j = 0; j < i; ++j) {
            Edge *e = new Edge(v, nodes[j]);
            boardScene->addItem(e);
            edgeItems[i][j] = e;
            edgeItems[j][i] = e;
            e->resetVisible(true);
            v->addENeighbor(e);
            nodes[j]->addENeighbor(e);
        }
    }
    connect(model, &Graph::signal_display_changed, this, &GraphBoard::refresh);
    refresh();
}

GraphBoard::~GraphBoard() = default;

// Returns null for an index out of range and also for i == j, so callers with unchecked indices
// must test the result.
Edge *GraphBoard::edgeItem(int i, int j) const
{
    if (i < 0 || j < 0 || i >= QVN_MAX_NODES || j >= QVN_MAX_NODES)
        return nullptr;
    return edgeItems[i][j];
}

// Compares pointers only; the cast merely matches the list's element type. The answer -1 covers
// both a null pointer and a vertex of another board.
int GraphBoard::indexOf(const Node *v) const
{
    return v ? nodes.indexOf(const_cast<Node *>(v)) : -1;
}

void GraphBoard::refresh()
{
    QVN_ASSERT_GUI_THREAD();
    if (!model)
        return;
    // One snapshot serves the whole pass, so the vertex count and the edges belong to the same
    // graph even if a search publishes another one meanwhile.
    const GraphSnapshot best = model->bestSnapshot();
    const double radius = model->getNodeRadius();
    for (int i = 0; i < QVN_MAX_NODES; ++i) {
        const VertexData &d = model->node(i);
        Node *v = nodes[i];
        v->setRadius(radius);
        // Both the stored coordinates and the item's scene position are compared, so a vertex that
        // already agrees with the model is not moved again.
        if (v->getCoordX() != d.x || v->getCoordY() != d.y || v->getCoordZ() != d.z || v->pos() != QPointF(d.x, d.y))
            v->setPosition(d.x, d.y, d.z);
        if (v->nodeName() != d.name)
            v->setNodeName(d.name);
        v->setLabel(d.label);
        v->colorIndex = d.colorIndex;
        v->selected = d.selected;
        v->hilighted = d.hilighted;
        // Vertices past the order are hidden, not removed: with best.n = 5, items 0 to 4 show and
        // 5 to 31 wait for a larger graph.
        v->visible = i < best.n;
        v->exists = v->visible;
        v->updateVisible();
    }
    for (int i = 0; i < QVN_MAX_NODES; ++i)
        for (int j = 0; j < i; ++j) {
            Edge *e = edgeItems[i][j];
            // The decoration is read from the cell with the larger index first; a value set only
            // in the mirrored cell would not show.
            const EdgeData &d = model->edgeData(i, j);
            e->setLabel(d.label);
            e->hilighted = d.hilighted;
            e->resetVisible(best.edge(i, j));
        }
    // This must follow the vertex loop, because the frame is measured from the item positions just
    // set.
    if (frameSide > 0)
        frameDrawing(best.n, radius);
    // The brush is replaced only when the flag flips, since setting it discards the cached
    // background and forces a full repaint.
    if (model->isViolated() != shownViolated) {
        shownViolated = model->isViolated();
        setBackgroundBrush(QBrush(shownViolated ? Qt::gray : Qt::white));
        viewport()->update();
    }
}

void GraphBoard::scaleView(double f)
{
    const double w = transform().scale(f, f).mapRect(QRectF(0, 0, 1, 1)).width();
    if (w < 0.07 || w > 100)
        return;
    scale(f, f);
}

void GraphBoard::setFrameSide(double side)
{
    frameSide = side;
    fitFrame();
    refresh();
}

void GraphBoard::fitFrame()
{
    // Smaller, never larger, than the frame's own size; two pixels of slack keep
    // the scroll bars away while the drawing stays inside the frame.
    const QSize room = maximumViewportSize();
    // The shorter side decides. For a frame of 600 and room of 452 by 500, k is 450 / 600 = 0.75;
    // with 1002 by 1002 the ratio exceeds 1 and is cut to 1. Room of two pixels or less gives no
    // positive factor, and the old transform stays. Otherwise setTransform replaces any zoom made
    // by scaleView().
    const double k = std::min(1.0, (std::min(room.width(), room.height()) - 2) / frameSide);
    if (k > 0)
        setTransform(QTransform::fromScale(k, k));
}

void GraphBoard::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (frameSide > 0)
        fitFrame();
}

// Keeps the scene rectangle a square centred on the origin, at least frameSide wide, and grows it
// when a vertex reaches outside. With frameSide 600 and radius 20, a vertex at x = -310 needs 310
// + 20 + 3 = 333, so the square becomes 666 wide. Only the first n vertices count, so hidden ones
// cannot widen it.
void GraphBoard::frameDrawing(int n, double radius)
{
    double half = frameSide / 2;
    for (int i = 0; i < n; ++i) {
        // The disc and its outline, as the vertex item bounds it.
        const double reach = std::max(std::fabs(nodes[i]->x()), std::fabs(nodes[i]->y())) + radius + 3;
        half = std::max(half, reach);
    }
    const QRectF square(-half, -half, 2 * half, 2 * half);
    if (sceneRect() != square)
        setSceneRect(square);
}

void GraphBoard::setEdgeEditMode(bool b)
{
    // Dropping the held vertex keeps a drag from one mode from becoming the first end of an edge
    // in the other.
    Node::setNodeUnderMouse(nullptr);
    edgeEditMode = b;
}

// Returns the shared vertex only if it belongs to this board, so a drag begun on another board
// moves nothing here.
Node *GraphBoard::grabbed() const
{
    Node *v = Node::nodeUnderMouse();
    return indexOf(v) >= 0 ? v : nullptr;
}

// Lists the vertices under a scene point, topmost first; edges and the selection band are filtered
// out, so empty background gives an empty list.
QList<Node *> GraphBoard::nodesAt(QPointF scenePos) const
{
    QList<Node *> out;
    const QList<QGraphicsItem *> items = boardScene->items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, transform());
    for (QGraphicsItem *item : items)
        if (Node *v = qgraphicsitem_cast<Node *>(item))
            out.append(v);
    return out;
}

void GraphBoard::mousePressEvent(QMouseEvent *event)
{
    if (!model)
        return;
    // Assumes a selection band until a branch below finds otherwise; the release handler relies on
    // this flag to tell a band from a click on a vertex.
    selecting = true;
    pressPos = mapToScene(event->pos());
    const QList<Node *> hits = nodesAt(pressPos);

    if (edgeEditMode) {
        for (Node *v : hits) {
            const int i = indexOf(v);
            // The mark may be on another board's vertex: that only moves the mark.
            const int j = indexOf(Node::nodeUnderMouse());
            // The second press toggles the edge and its vertex then becomes the new mark, so
            // pressing 1, 2, 3 in turn toggles 1-2 and 2-3. Pressing the marked vertex again
            // changes nothing, and pressing empty space keeps the mark.
            if (j >= 0 && j != i) {
                if (model->edge(i, j))
                    model->remEdge(i, j);
                else
                    model->addEdge(i, j);
                // Publishing comes before display because refresh() draws the best graph; backup()
                // then records the result for undo.
                model->changeBest();
                model->update_display();
                model->backup();
            }
            Node::setNodeUnderMouse(v);
        }
        selecting = false;
        return;
    }

    // A vertex held by an earlier press whose release went elsewhere (the
    // context menu takes a right press's) must not follow this one.
    Node::setNodeUnderMouse(nullptr);
    moved = false;
    // Stores where each selected vertex stands, so that a drag of one of them can carry the others
    // along at fixed distances.
    for (int k = 0; k < QVN_MAX_NODES; ++k)
        if (model->isSelected(k))
            nodes[k]->setMousePressPos(nodes[k]->pos());
    for (Node *v : hits) {
        const int i = indexOf(v);
        // A plain press takes only the topmost vertex and returns at once, so overlapping vertices
        // below it are left alone and no band starts.
        if (!altDown) {
            viewport()->setCursor(Qt::ClosedHandCursor);
            Node::setNodeUnderMouse(v);
            model->setLastClickedNode(i);
            selecting = false;
            v->update();
            return;
        }
        // Alt-click joins the vertex to the selection and makes it the selection.
        for (int j = 0; j < QVN_MAX_NODES; ++j)
            if (j != i && model->isSelected(j))
                model->addEdge(i, j);
        // The selection is replaced only after the edges are added, because the loop above reads
        // the old one. With 1 and 2 selected, Alt-click on 5 adds 1-5 and 2-5 and leaves just 5
        // selected.
        for (int j = 0; j < QVN_MAX_NODES; ++j)
            model->setSelected(j, j == i);
        model->changeBest();
        model->update_display();
    }
    if (event->button() != Qt::LeftButton) {
        selecting = false;
        return;
    }
    selectionRect->setRect(QRectF(pressPos, QSizeF(0, 0)));
    selectionRect->show();
}

void GraphBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (edgeEditMode || !model)
        return;
    lastMousePos = event->pos();
    const QPointF p = mapToScene(lastMousePos);
    model->setLastMousePos(p);
    // With mouse tracking, moves come without a button too: only the left
    // button held drags a vertex or the band.
    const bool held = event->buttons() & Qt::LeftButton;
    if (selecting && held)
        selectionRect->setRect(QRectF(pressPos, p).normalized());
    if (Node *g = held ? grabbed() : nullptr) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        const int gi = indexOf(g);
        if (model->isSelected(gi)) {
            // The stored positions advance with every move, so d is the step since the last one.
            // If the held vertex is at (10, 10), another at (40, 10) and the mouse at (15, 12), d
            // is (5, 2): they go to (15, 12) and (45, 12), and the next step is measured from
            // there. The held vertex's centre thus lands on the mouse.
            const QPointF d = p - g->getMousePressPos();
            for (int k = 0; k < QVN_MAX_NODES; ++k) {
                if (!model->isSelected(k))
                    continue;
                const QPointF to = nodes[k]->getMousePressPos() + d;
                nodes[k]->setMousePressPos(to);
                model->setNodePosition(k, to.x(), to.y(), 0);
            }
        } else {
            model->setNodePosition(gi, p.x(), p.y(), 0);
        }
        // Tells the release handler that this was a drag, so that it does not also toggle the
        // selection.
        moved = true;
    } else {
        viewport()->setCursor(nodesAt(p).isEmpty() ? Qt::ArrowCursor : Qt::OpenHandCursor);
    }
    model->update_display();
}

void GraphBoard::mouseReleaseEvent(QMouseEvent *)
{
    if (edgeEditMode || !model)
        return;
    Node *g = grabbed();
    // A press and release on a vertex with no drag between them toggles its selection.
    if (!selecting && g && !moved) {
        const int i = indexOf(g);
        model->setSelected(i, !model->isSelected(i));
        g->selected = model->isSelected(i);
        g->update();
    }
    moved = false;
    if (selecting) {
        // The band selects each vertex whose shape it touches and only adds to the selection;
        // vertices outside keep their state.
        const QList<QGraphicsItem *> items = boardScene->items(selectionRect->rect(), Qt::IntersectsItemShape, Qt::DescendingOrder, transform());
        for (QGraphicsItem *item : items)
            if (Node *v = qgraphicsitem_cast<Node *>(item))
                model->setSelected(indexOf(v), true);
    }
    selecting = false;
    selectionRect->hide();
    Node::setNodeUnderMouse(nullptr);
    viewport()->setCursor(Qt::OpenHandCursor);
    model->update_display();
}

// Qt delivers this event in place of the second press, so no drag or band starts here and the
// release that follows finds nothing held.
void GraphBoard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (edgeEditMode || !model)
        return;
    // The new vertex goes where the double click is, which is where the mouse was last seen.
    lastMousePos = event->pos();
    model->setLastMousePos(mapToScene(lastMousePos));
    switch (model->getAddMode()) {
    case Graph::AddClique:
        model->addK();
        break;
    case Graph::AddBipartite:
        model->addBip();
        break;
    case Graph::AddTail:
        model->addTail();
        break;
    default:
        break;
    }
}

void GraphBoard::keyPressEvent(QKeyEvent *event)
{
    if (!model)
        return;
    // Start from what the board shows, even while a search publishes.
    model->best_restore();
    const int key = event->key();
    // Modifiers are remembered as flags until their release or a loss of focus clears them. With
    // both held, Control decides and the control command runs.
    if (key == Qt::Key_Alt)
        altDown = true;
    else if (key == Qt::Key_Control)
        ctrlDown = true;
    else if (ctrlDown)
        controlKey(key);
    else
        plainKey(key);
    // Even a key bound to nothing ends here. A command can open a dialog and let other events run,
    // so the model is tested again first.
    if (model)
        model->slot_update();
}

void GraphBoard::plainKey(int key)
{
    const double t = rotationStep;
    switch (key) {
    // Alt is read only by the Left and Right arrows, where it moves the rotation from the second
    // angle to the third.
    case Qt::Key_Right:
        if (altDown)
            model->rotate(0, 0, t);
        else
            model->rotate(0, t, 0);
        break;
    case Qt::Key_Left:
        if (altDown)
            model->rotate(0, 0, -t);
        else
            model->rotate(0, -t, 0);
        break;
    case Qt::Key_Up:
        model->rotate(t, 0, 0);
        break;
    case Qt::Key_Down:
        model->rotate(-t, 0, 0);
        break;
    case Qt::Key_Minus:
        scaleView(1 / 1.1);
        break;
    case Qt::Key_Plus:
        scaleView(1.1);
        break;
    case Qt::Key_R:
        // The board raises the model's own signal; starting the search is up to whoever is
        // connected to it.
        emit model->signal_start_vns();
        break;
    case Qt::Key_H:
        emit model->signal_stop_vns();
        break;
    case Qt::Key_Space:
        emit model->signal_load_next();
        break;
    case Qt::Key_Backspace:
        model->slot_reme();
        break;
    case Qt::Key_T:
        model->addTail();
        break;
    case Qt::Key_B:
        model->addBip();
        break;
    case Qt::Key_K:
        model->addK();
        break;
    case Qt::Key_M:
        emit model->signal_place_graph();
        break;
    default:
        break;
    }
}

void GraphBoard::controlKey(int key)
{
    // Letters are independent of the plain ones: K alone adds a joined vertex, while Control and K
    // calls slot_remcut().
    switch (key) {
    case Qt::Key_P:
        slot_print();
        break;
    case Qt::Key_X:
        model->slot_remv();
        break;
    case Qt::Key_K:
        model->slot_remcut();
        break;
    case Qt::Key_Minus:
        model->slot_unselect_all();
        break;
    case Qt::Key_E:
        model->slot_adde();
        break;
    case Qt::Key_V:
        model->slot_addv();
        break;
    case Qt::Key_C:
        model->slot_complement();
        break;
    case Qt::Key_A:
        model->slot_select_all();
        break;
    case Qt::Key_I:
        model->slot_invert_selection();
        break;
    case Qt::Key_R:
        model->slot_update();
        break;
    case Qt::Key_Z:
        model->slot_undo();
        break;
    case Qt::Key_U:
        model->slot_redo();
        break;
    case Qt::Key_D:
        model->slot_duplicate();
        break;
    case Qt::Key_L:
        model->slot_duplicate_link();
        break;
    default:
        break;
    }
}

void GraphBoard::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt)
        altDown = false;
    else if (event->key() == Qt::Key_Control)
        ctrlDown = false;
}

void GraphBoard::focusOutEvent(QFocusEvent *event)
{
    // A modifier released while another widget has the focus must not stay
    // down here, or plain keys would run Control commands.
    altDown = false;
    ctrlDown = false;
    QGraphicsView::focusOutEvent(event);
}

// The timer id doubles as the on/off state: zero means stopped, which also holds if startTimer()
// fails and returns zero.
void GraphBoard::toggleAnim()
{
    if (animTimer) {
        killTimer(animTimer);
        animTimer = 0;
    } else {
        animTimer = startTimer(animPeriod, Qt::CoarseTimer);
    }
}

void GraphBoard::optimizationStarts()
{
    if (!model)
        return;
    emit model->signal_console(QStringLiteral("Graph Start timer ") + QString::number(refreshTimer), true, 0, Qt::gray);
    // A repeated start keeps the running timer; overwriting its id would leave a timer that
    // optimizationStops() could no longer kill.
    if (refreshTimer == 0) {
        refreshTimer = startTimer(refreshPeriod, Qt::CoarseTimer);
        emit model->signal_console(QStringLiteral("Timer ") + QString::number(refreshTimer) + QStringLiteral(" started."),
                                   true, 0, Qt::gray);
    }
}

void GraphBoard::optimizationStops()
{
    if (!model)
        return;
    emit model->signal_console(QStringLiteral("Graph Kill timer ") + QString::number(refreshTimer), true, 0, Qt::gray);
    if (refreshTimer)
        killTimer(refreshTimer);
    refreshTimer = 0;
}

// Serves both timers. An animation tick rotates the drawing first, and every tick then asks for a
// redraw, which is how graphs published during a search get shown.
void GraphBoard::timerEvent(QTimerEvent *event)
{
    if (!model)
        return;
    if (event->timerId() == animTimer)
        model->rotate(0, rotationStep, 0);
    model->update_display();
}

// Paints the items straight onto p inside a square of the given size whose corner is at (x, y),
// without going through the scene. The vertices and edges drawn are those of the current graph.
void GraphBoard::print(QPainter *p, double size, double x, double y)
{
    if (!model)
        return;
    // Brings the labels into the items before printMargin() measures them; the second refresh()
    // below moves the items to the scaled positions.
    refresh();
    const double margin = printMargin(p->device());
    // Labels too wide for the page would make this negative, so it stops at zero.
    const double s = qMax(0.0, size - 2 * margin);
    // The stretched layout stays after printing, as on the board.
    model->scaleCoords(s, s);
    refresh();
    // Board coordinates are centred on the origin, page coordinates start at a corner. For size
    // 900 and margin 50, s is 800 and the origin lands at 450, the middle of the square.
    const QPointF offset(s / 2 + margin + x, s / 2 + margin + y);
    QStyleOptionGraphicsItem option;
    const int n = model->getNbNodes();
    // Edges go first so that the vertex discs cover their ends.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (!model->edge(i, j))
                continue;
            Edge *e = edgeItems[i][j];
            const QPointF t = e->pos() + offset;
            // paint() works in the item's own coordinates, so the painter is moved to the item and
            // back again each time.
            p->translate(t);
            e->paint(p, &option, nullptr);
            p->translate(-t);
        }
    for (int i = 0; i < n; ++i) {
        Node *v = nodes[i];
        const double radius = v->getRadius();
        const QPointF t = v->pos() + offset;
        p->translate(t);
        // The printed radius and small label are set just for this call and undone after it,
        // leaving the board's look unchanged.
        v->setRadius(PRINTED_RADIUS);
        v->setSmallLabel(true);
        v->paint(p, &option, nullptr);
        v->setRadius(radius);
        v->setSmallLabel(false);
        p->translate(-t);
    }
}

// The vertex centres keep 50 units from the square's sides, more when a
// label's box, outline included, reaches further from its vertex or from
// its edge's middle (which lies among the centres).
double GraphBoard::printMargin(const QPaintDevice *device) const
{
    double margin = 50;
    // Widens the margin to the furthest side of a box measured from its anchor point, plus the
    // outline. A box whose left side is at -70 with a pen of 3 raises the margin from 50 to 73.
    const auto reach = [&margin](const QRectF &box, double pen) {
        margin = std::max({margin, -box.left() + pen, box.right() + pen, -box.top() + pen, box.bottom() + pen});
    };
    // Text is measured for the target device, because its resolution, and so the size of the text,
    // can differ from the screen's.
    const QFontMetricsF metrics(Node::labelFont(PRINTED_RADIUS, true), device);
    const int n = model->getNbNodes();
    for (int i = 0; i < n; ++i)
        reach(Node::labelBox(nodes[i]->label, PRINTED_RADIUS, metrics), 3);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (!edgeItems[i][j]->label.isEmpty() && model->edge(i, j)) {
                // The box is recentred on zero so that its reach counts from the edge's middle: a
                // label 130 wide gives 65 + 3 = 68.
                const QRectF box = edgeItems[i][j]->labelRect();
                reach(box.translated(-box.center()), 3);
            }
    return margin;
}

void GraphBoard::slot_print()
{
    if (!model)
        return;
    const QString fileName = DialogSeam::getSaveFileName(this, QStringLiteral("Save  graphs as "), model->getWD(), QStringLiteral("*.pdf"));
    if (fileName.isEmpty())
        return;
    // The folder is remembered as soon as a name is chosen, even if writing then fails; a
    // cancelled dialog leaves it as it was.
    model->setWD(QFileInfo(fileName).absolutePath());
    // Written through a save file: a failed export leaves an older file intact.
    const auto setup = [](QPdfWriter &writer) {
        writer.setResolution(300);
        // Page margins are zero because print() computes its own; 80 mm at 300 dots per inch is
        // about 945 units a side.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(80, 80), QPageSize::Millimeter));
    };
    const auto paint = [this](QPagedPaintDevice *device) {
        QPainter painter;
        if (!painter.begin(device))
            return false;
        print(&painter, qMin(device->width(), device->height()));
        // print() leaves the model's coordinates at page size, so a rescale follows before the
        // board is used again.
        model->slot_rescale(true);
        // A painter that cannot begin or end properly makes the callback return false, which tells
        // the print job that painting failed.
        return painter.end();
    };
    QString why;
    if (PrintJob::writePdf(fileName, setup, paint, &why))
        emit model->signal_console(QStringLiteral("Graph ") + PrintJob::delivered(fileName) + QLatin1Char('.'), false, 0,
                                   Qt::blue);
    else
        DialogSeam::warning(this, QStringLiteral("Warning"), WriteFailure::sentence(fileName, why));
}
