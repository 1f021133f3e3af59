#ifndef QVN_GRAPHBOARD_H
#define QVN_GRAPHBOARD_H

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QVector>

class Edge;
class Graph;
class Node;
class QGraphicsRectItem;
class QPaintDevice;
class QPainter;

// The board that draws a Graph's best graph and edits it with mouse and keys.
// It owns the scene with the 32 vertex items and 496 edge items, reads the model
// only on the GUI thread and redraws on the model's signal_display_changed.
class GraphBoard : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphBoard(Graph *graph, QWidget *parent = nullptr);
    ~GraphBoard() override;

    Graph *graph() const { return model; }
    Node *nodeItem(int i) const { return nodes.value(i); }
    Edge *edgeItem(int i, int j) const;
    QGraphicsRectItem *getSelectionRect() const { return selectionRect; }
    int indexOf(const Node *v) const;

    void scaleView(double f);
    // Gives the board a square of its own, `side` wide around the scene origin
    // where the model centres its drawing: the view shows that square, grown to
    // hold every drawn vertex, shrunk to the view when the view is smaller.
    // Without it the view shows all that the scene's items ever covered, hidden
    // ones included, at the scale the keys set.
    void setFrameSide(double side);
    void setEdgeEditMode(bool b);
    bool getEdgeEditMode() const { return edgeEditMode; }
    bool isSelecting() const { return selecting; }

    void toggleAnim();
    void optimizationStarts();
    void optimizationStops();

    // Draws the graph inside the square from (x, y) to (x + size, y + size),
    // with its vertex centres 50 units inside it, or further when a label
    // would otherwise cross the square's side.
    void print(QPainter *p, double size, double x, double y);
    void print(QPainter *p, double size) { print(p, size, 0, 0); }

    // Rotation step of the arrow keys and the animation, in radians.
    static constexpr double rotationStep = 0.04908738515625;

public slots:
    // Carries the model's shown state (best graph, vertex data, decorations) to the items.
    void refresh();
    void slot_print();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void plainKey(int key);
    void controlKey(int key);
    // The vertex under the mouse when it is one of this board's, else null.
    Node *grabbed() const;
    QList<Node *> nodesAt(QPointF scenePos) const;
    void frameDrawing(int n, double radius);
    void fitFrame();
    // How far inside the printed square the vertex centres stay.
    double printMargin(const QPaintDevice *device) const;

    // The radius of every vertex disc while it is printed.
    static constexpr double PRINTED_RADIUS = 40;

    QPointer<Graph> model;
    QGraphicsScene *boardScene = nullptr;
    QGraphicsRectItem *selectionRect = nullptr;
    QVector<Node *> nodes;
    QVector<QVector<Edge *> > edgeItems;
    bool altDown = false;
    bool ctrlDown = false;
    bool selecting = false;
    bool moved = false;
    bool edgeEditMode = false;
    bool shownViolated = false;
    double frameSide = 0;
    QPoint lastMousePos;
    QPointF pressPos;
    int refreshTimer = 0;
    int refreshPeriod = 200;
    int animTimer = 0;
    int animPeriod = 500;
};

#endif
