#ifndef QVN_WHITEBOARD_H
#define QVN_WHITEBOARD_H

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QPointer>

class Calculus;
class Problem;
class QGraphicsRectItem;
class QPagedPaintDevice;

// The white board: the view of a GUI Problem's scene. It handles every mouse,
// wheel and key event itself (none reaches the items or the scroll bars):
// left clicks toggle the selection of the lowest item under the mouse, left
// drags move it or the whole selection, a drag on empty board draws a rubber
// band that adds to the selection (other buttons hold nothing), keys call the problem's linking and arrangement
// slots, and every key press ends with the problem's full refresh.
class WhiteBoard : public QGraphicsView
{
    Q_OBJECT
public:
    explicit WhiteBoard(Problem *problem, QWidget *parent = nullptr);
    ~WhiteBoard() override;

    Problem *problem() const { return model; }
    QGraphicsRectItem *getRubberBand() const { return rubberBand; }
    bool isRubberBanding() const { return rubberBanding; }
    double getDragDistance() const { return dragDistance; }
    QPointF getPressPoint() const { return pressPoint; }
    QPoint getLastMousePos() const { return lastMousePos; }

    // Zooms by s unless the scale would leave [0.07, 100]; such a step is refused whole.
    void scaleView(double s);
    void update_display();
    // Renders the visible board onto the whole printable page, aspect kept,
    // on `copies` pages; false when the page cannot be painted on or its
    // painter fails to end.
    bool printTo(QPagedPaintDevice *device, int copies = 1);
    // What a tool tip shows for an item's text: always plain text.
    static QString toolTipHtml(const QString &text);

public slots:
    void slot_print();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool isBoardItem(const QGraphicsItem *item) const;
    // Board items whose shape contains (or meets) the area, topmost first.
    QList<Calculus *> boardItemsAmong(const QList<QGraphicsItem *> &items) const;
    QList<Calculus *> boardItemsAt(const QPointF &p) const;
    QList<Calculus *> boardItemsIn(const QRectF &r) const;
    // The item under the mouse when it is one of this board's, else null.
    Calculus *grabbed() const;
    // Looks the key up in the plain or the Control table.
    void runKey(int key, bool control);
    bool arrowKey(int key, bool control);

    QPointer<Problem> model;
    QGraphicsRectItem *rubberBand = nullptr;
    QPointF pressPoint;
    double dragDistance = 0;
    bool rubberBanding = false;
    QPoint lastMousePos;
};

#endif
