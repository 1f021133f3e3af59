#ifndef QVN_GRAPHPRINTER_H
#define QVN_GRAPHPRINTER_H

#include "common/printrun.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>

class Graph;
class GraphBoard;
class MDS;
class QPagedPaintDevice;
class QPainter;

// Prints graphs four by six per page, each laid out on a private graph and
// board as the board's Place lays it out: by multidimensional scaling, or on
// a circle when it has fewer than 2 edges or 3 vertices (loading puts all its
// vertices on one point). The board graph is never touched.
// A printer draws one graph at a time and lays it out in pieces of bounded
// work, so that a long list, or a graph slow to lay out, can be printed in
// slices between which the event loop runs.
class GraphPrinter : public PrintRun::Pages
{
public:
    explicit GraphPrinter(const QVector<QString> &graphs);
    ~GraphPrinter() override;

    // Corner of the k-th graph's cell (counted from 0 over all pages) on its
    // page of `pageSize` device units, and that page's number.
    static QPointF cellCorner(int k, QSizeF pageSize, int *page);
    // Size of every cell: the smaller of the column width and the row height.
    static double cellSize(QSizeF pageSize);
    // Pages that `graphs` graphs fill, and graphs on a full page.
    static int pagesFor(qint64 graphs);
    static int perPage();
    // About how many bytes of PDF the graphs make, from a sample of them.
    static qint64 estimatedBytes(const QVector<QString> &graphs);

    // Draws the graphs. Returns the number of pages begun (0 without graphs),
    // or -1 when the device cannot be painted on or its painter fails to end.
    static int print(QPagedPaintDevice *device, const QVector<QString> &graphs);

    void begin(QPagedPaintDevice *device, QPainter *painter) override;
    // Goes on with the layout of the next graph that loads, for at most
    // layoutWork units of it, and draws the graph once it is laid out, on a
    // new page when the current one is full; false when none is left.
    bool paintNext() override;
    int pagesDone() const override { return pages; }
    int pagesToDo() const override { return pagesFor(graphs.size()); }
    // The progress counts graphs: a page of large graphs takes long to lay out.
    int progressDone() const override;
    int progressToDo() const override { return graphs.size(); }
    QString progressFormat() const override;

    // Work units of a layout (MDS::step) in one piece: about a millisecond
    // for a graph of 32 vertices.
    static constexpr int layoutWork = 200;

private:
    Q_DISABLE_COPY(GraphPrinter)

    void draw();

    QVector<QString> graphs;
    std::unique_ptr<Graph> graph;
    std::unique_ptr<GraphBoard> board;
    std::unique_ptr<MDS> layout; // of the graph loaded, while it runs
    QPainter *painter = nullptr;
    QPagedPaintDevice *device = nullptr;
    QSizeF page;
    double cell = 0;
    int next = 0;   // next graph of the list
    int printed = 0;
    int pages = 0;  // pages begun
};

#endif
