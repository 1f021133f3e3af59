#ifndef QVN_GRAPHPRINTER_H
#define QVN_GRAPHPRINTER_H

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QPagedPaintDevice;

// Prints graphs four by six per page, each laid out by multidimensional
// scaling on a private graph and board; the board graph is never touched.
class GraphPrinter
{
public:
    // Corner of the k-th graph's cell (counted from 0 over all pages) on its
    // page of `pageSize` device units, and that page's number.
    static QPointF cellCorner(int k, QSizeF pageSize, int *page);
    // Size of every cell: the smaller of the column width and the row height.
    static double cellSize(QSizeF pageSize);

    // Draws the graphs; graphs of order 2 or less go on a circle when
    // `circleSmall`. Returns the number of pages begun (0 without graphs), or
    // -1 when the device cannot be painted on or its painter fails to end.
    static int print(QPagedPaintDevice *device, const QVector<QString> &graphs, bool circleSmall);
};

#endif
