#include "analysis/graphprinter.h"

#include "graph/graph.h"
#include "graph/graphboard.h"
#include "graph/mds.h"

#include <QPainter>
#include <QPagedPaintDevice>

namespace {
constexpr int COLUMNS = 4;
constexpr int ROWS = 6;

double columnWidth(QSizeF page)
{
    return (page.width() - 210) * 0.25;
}

double rowHeight(QSizeF page)
{
    return (page.height() - 500) / ROWS;
}
} // namespace

double GraphPrinter::cellSize(QSizeF page)
{
    return qMin(columnWidth(page), rowHeight(page));
}

QPointF GraphPrinter::cellCorner(int k, QSizeF page, int *pageNo)
{
    const int onPage = k % (COLUMNS * ROWS);
    if (pageNo)
        *pageNo = k / (COLUMNS * ROWS);
    const int col = onPage % COLUMNS;
    const int row = onPage / COLUMNS;
    return QPointF((70 + columnWidth(page)) * col, (100 + rowHeight(page)) * row);
}

int GraphPrinter::print(QPagedPaintDevice *device, const QVector<QString> &graphs, bool circleSmall)
{
    const QRect r = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const QSizeF page(r.width(), r.height());
    const double c = cellSize(page);
    Graph g(QStringLiteral("print"), true);
    GraphBoard board(&g);
    QPainter painter;
    if (!painter.begin(device))
        return -1;
    int pages = 0;
    int k = 0;
    for (const QString &s : graphs) {
        if (!g.loadqvn(s, true))
            continue;
        int pageNo = 0;
        const QPointF corner = cellCorner(k++, page, &pageNo);
        if (pageNo >= pages) {
            if (pages > 0)
                device->newPage();
            pages = pageNo + 1;
        }
        if (g.getNbNodes() > 2) {
            MDS layout(&g, 200.0, 2);
            g.update_display();
        } else if (circleSmall) {
            g.place_circle(200.0);
        }
        board.print(&painter, c, corner.x(), corner.y());
    }
    return painter.end() ? pages : -1;
}
