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
class QPagedPaintDevice;
class QPainter;

// Prints graphs four by six per page, each laid out by multidimensional
// scaling on a private graph and board; the board graph is never touched.
// A printer draws one graph at a time, so that a long list can be printed in
// slices between which the event loop runs.
class GraphPrinter : public PrintRun::Pages
{
public:
    // Graphs of order 2 or less go on a circle when `circleSmall`.
    GraphPrinter(const QVector<QString> &graphs, bool circleSmall);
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
    static int print(QPagedPaintDevice *device, const QVector<QString> &graphs, bool circleSmall);

    void begin(QPagedPaintDevice *device, QPainter *painter) override;
    // Draws the next graph that loads, on a new page when the current one is
    // full; false when none is left.
    bool paintNext() override;
    int pagesDone() const override { return pages; }
    int pagesToDo() const override { return pagesFor(graphs.size()); }

private:
    Q_DISABLE_COPY(GraphPrinter)

    QVector<QString> graphs;
    bool circleSmall;
    std::unique_ptr<Graph> graph;
    std::unique_ptr<GraphBoard> board;
    QPainter *painter = nullptr;
    QPagedPaintDevice *device = nullptr;
    QSizeF page;
    double cell = 0;
    int next = 0;   // next graph of the list
    int printed = 0;
    int pages = 0;  // pages begun
};

#endif
