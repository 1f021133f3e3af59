#ifndef QVN_TEST_PDFPAGE_H
#define QVN_TEST_PDFPAGE_H

#include <QByteArray>
#include <QRectF>
#include <QVector>

// What one page of a PDF from Qt's PDF writer paints, in page points (y up):
// every painted path with its bounding box, and every glyph with its origin
// on the baseline and its font size, in drawing order. It reads the page's
// content stream (Flate-compressed or plain) and follows the transforms and
// the text operators the writer uses; it is no general PDF reader.
class PdfPage
{
public:
    struct Mark {
        bool glyph = false;
        bool curved = false; // a path with Bezier segments (an ellipse)
        QRectF box;          // a path's bounding box
        QPointF origin;      // a glyph's origin
        double size = 0;     // a glyph's font size
    };

    // False when the page or its content cannot be found.
    bool read(const QByteArray &pdf, int page = 0);

    QVector<Mark> marks;
    QRectF mediaBox;
};

#endif
