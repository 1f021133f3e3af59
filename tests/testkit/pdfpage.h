#ifndef QVN_TEST_PDFPAGE_H
#define QVN_TEST_PDFPAGE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QRectF>
#include <QVector>

// What one page of a PDF from Qt's PDF writer paints, in page points (y up):
// every painted path with its bounding box, and every glyph with its origin
// on the baseline, its font size and the text it stands for (read through
// its font's ToUnicode map), in drawing order. It reads the page's content
// stream (Flate-compressed or plain) and follows the transforms and the text
// operators the writer uses; it is no general PDF reader.
class PdfObjects;
struct PdfFonts;

class PdfPage
{
public:
    struct Mark {
        bool glyph = false;
        bool curved = false; // a path with Bezier segments (an ellipse)
        QRectF box;          // a path's bounding box
        QPointF origin;      // a glyph's origin
        double size = 0;     // a glyph's font size
        double advance = 0;  // a glyph's width, from its font's widths
        QString text;        // a glyph's characters
    };

    // False when the page or its content cannot be found.
    bool read(const QByteArray &pdf, int page = 0);
    // Every page, in one pass over the file; `ok` is false when one of them
    // or its content cannot be found.
    static QVector<PdfPage> readAll(const QByteArray &pdf, bool *ok = nullptr);

    // The texts of the glyphs in drawing order, run together; a glyph painted
    // again over itself (a bold made up by the writer) counts once.
    QString text() const;
    // The texts of the glyphs on the page (their origins in the media box)
    // line by line: one line per baseline, top to bottom, each left to right.
    QStringList lines() const;
    // The words on the page, in drawing order: glyphs drawn one after the
    // other on one baseline, each where the one before it ends. A blank, or
    // a glyph drawn anywhere else (on another line, past a gap: another
    // cell's, a list's number), begins another word, though lines() may run
    // the two together.
    QStringList words() const;

    // The first glyph that lies outside the path drawn just before it (the
    // box it is written in), or outside the media box, told with both boxes;
    // empty when there is none. A glyph is taken as 0.5 of its size wide and
    // 0.9 high from 0.2 below its baseline: a digit and its descent.
    QString glyphOutsideItsBox() const;

    QVector<Mark> marks;
    QRectF mediaBox;

private:
    bool readAt(const PdfObjects &objects, int at, PdfFonts &cache);
};

#endif
