/*
 * Lays out a list of graphs one after another and draws them into a grid of cells, page by page.
 * begin must come first: it takes the page size and makes the graph and board that paintNext
 * reuses for every entry. Each paintNext call does one piece of work, either a layout step, the
 * start of a layout or a drawing, and its result says whether to call again. Cells are given out
 * by the count of graphs drawn, not by list position.
 */
#include "analysis/graphprinter.h"

#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/mds.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {
constexpr int COLUMNS = 4;
constexpr int ROWS = 6;
// Bytes of PDF per graph, vertex, edge and page.
constexpr double GRAPH_BYTES = 100;
constexpr double VERTEX_BYTES = 400;
constexpr double EDGE_BYTES = 60;
constexpr double PAGE_BYTES = 200;

double columnWidth(QSizeF page)
{
    // 210 is the three gaps of 70 between four columns; cellCorner steps by the same 70, so change
    // both together.
    return (page.width() - 210) * 0.25;
}

double rowHeight(QSizeF page)
{
    // 500 is the five gaps of 100 between six rows, again matched in cellCorner.
    return (page.height() - 500) / ROWS;
}
} // namespace

GraphPrinter::GraphPrinter(const QVector<QString> &graphs) : graphs(graphs) {}

// Defined here, where the types held by the unique_ptr members are complete.
GraphPrinter::~GraphPrinter() = default;

double GraphPrinter::cellSize(QSizeF page)
{
    return qMin(columnWidth(page), rowHeight(page));
}

QPointF GraphPrinter::cellCorner(int k, QSizeF page, int *pageNo)
{
    // With 24 cells a page, k = 29 is cell 5 of page 1: column 1, row 1.
    const int onPage = k % (COLUMNS * ROWS);
    if (pageNo)
        *pageNo = k / (COLUMNS * ROWS);
    const int col = onPage % COLUMNS;
    const int row = onPage / COLUMNS;
    return QPointF((70 + columnWidth(page)) * col, (100 + rowHeight(page)) * row);
}

int GraphPrinter::pagesFor(qint64 graphs)
{
    // Rounds up: 24 graphs give 47 / 24 = 1 page, 25 give 2, none give 0.
    return int((graphs + COLUMNS * ROWS - 1) / (COLUMNS * ROWS));
}

// A drawn graph costs about a fixed part, a part per vertex and a part per
// edge (measured on Qt's PDF writer); a sample of up to 1000 graphs spread
// over the list stands for all of them.
qint64 GraphPrinter::estimatedBytes(const QVector<QString> &graphs)
{
    const int n = graphs.size();
    if (n == 0)
        return 0;
    const int step = qMax(1, n / 1000);
    double sampleBytes = 0;
    int sampled = 0;
    for (int i = 0; i < n; i += step, ++sampled) {
        const QString &s = graphs.at(i);
        const int blank = s.indexOf(QLatin1Char(' '));
        // The order is the number before the first blank, and each '1' after it counts as an edge:
        // "3 101" adds 100 + 3 * 400 + 2 * 60 = 1420 bytes.
        const int order = s.leftRef(blank < 0 ? s.size() : blank).toInt();
        const int edges = blank < 0 ? 0 : s.midRef(blank + 1).count(QLatin1Char('1'));
        sampleBytes += GRAPH_BYTES + VERTEX_BYTES * order + EDGE_BYTES * edges;
    }
    return qint64(sampleBytes / sampled * n) + PAGE_BYTES * pagesFor(n);
}

int GraphPrinter::print(QPagedPaintDevice *device, const QVector<QString> &graphs)
{
    QPainter painter;
    if (!painter.begin(device))
        return -1;
    GraphPrinter printer(graphs);
    printer.begin(device, &painter);
    while (printer.paintNext()) {
    }
    return painter.end() ? printer.pagesDone() : -1;
}

void GraphPrinter::begin(QPagedPaintDevice *d, QPainter *p)
{
    device = d;
    painter = p;
    const QRect r = device->pageLayout().paintRectPixels(device->logicalDpiX());
    page = QSizeF(r.width(), r.height());
    cell = cellSize(page);
    graph.reset(new Graph(QStringLiteral("print"), true));
    board.reset(new GraphBoard(graph.get()));
}

bool GraphPrinter::paintNext()
{
    if (layout) {
        // True means the layout has work left, so nothing is drawn yet.
        if (layout->step(layoutWork))
            return true;
        layout.reset();
        graph->update_display();
        draw();
        return true;
    }
    while (next < graphs.size()) {
        // A string that fails to load uses up no cell, so fewer pages may be begun than pagesToDo
        // tells.
        if (!graph->loadqvn(graphs.at(next++), true))
            continue;
        if (graph->getNbNodes() > 2 && graph->getNbEdges() >= 2) {
            layout.reset(new MDS(graph.get(), 200.0, 2, MDS::InSteps));
            // The first step waits for the next call.
            return true;
        }
        graph->place_circle(200.0);
        draw();
        return true;
    }
    return false;
}

void GraphPrinter::draw()
{
    int pageNo = 0;
    const QPointF corner = cellCorner(printed++, page, &pageNo);
    // The painter starts on an open page, so the first graph calls no newPage; graph 24 gives
    // pageNo 1 with one page begun and does.
    if (pageNo >= pages) {
        if (pages > 0)
            device->newPage();
        pages = pageNo + 1;
    }
    board->print(painter, cell, corner.x(), corner.y());
}

int GraphPrinter::progressDone() const
{
    // next has already moved past the graph still being laid out, so that one is taken off.
    return next - (layout ? 1 : 0);
}

QString GraphPrinter::progressFormat() const
{
    return QStringLiteral("%v of %m graphs");
}

int GraphPrinter::perPage()
{
    return COLUMNS * ROWS;
}
