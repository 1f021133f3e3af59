#ifndef QVN_TEST_PRINTKIT_H
#define QVN_TEST_PRINTKIT_H

#include "common/pageplan.h"
#include "common/textcopy.h"
#include "common/textprinter.h"
#include "hanglimit.h"
#include "pdfpage.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <functional>
#include <memory>

// Texts the tests of the printer print, and their prints read back from the
// PDF written, by TextPrinter or by Qt's own print of the same text.
using Build = std::function<void(QTextDocument &)>;
Q_DECLARE_METATYPE(Build)

namespace PrintKit {
inline QTextCharFormat look(int size, bool bold)
{
    QTextCharFormat f;
    f.setFontFamily(QStringLiteral("Times"));
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

inline void paragraph(QTextCursor &c, const QString &text, const QTextCharFormat &format)
{
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    if (!c.document()->isEmpty())
        c.insertBlock(justified, format);
    else
        c.setBlockFormat(justified);
    c.insertText(text, format);
}

// Words of numbered lengths, none alike, so that a word lost, doubled or
// moved shows.
inline QString words(int first, int count)
{
    QString out;
    for (int i = first; i < first + count; ++i)
        out += QStringLiteral("w%1%2 ").arg(i).arg(QString(i % 7, QLatin1Char('x')));
    out.chop(1);
    return out;
}

// A page of the size and orientation named, with the margins a print
// dialog gives.
inline QPageLayout page(const QString &name = QStringLiteral("A4"))
{
    const QPageSize size(name.startsWith(QLatin1String("Letter")) ? QPageSize::Letter
                         : name.startsWith(QLatin1String("A5")) ? QPageSize::A5
                                                                 : QPageSize::A4);
    return QPageLayout(size, name.endsWith(QLatin1String("landscape")) ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

// What `paint` paints at `dpi` on `sheet`.
inline QByteArray onPage(int dpi, const QPageLayout &sheet, const std::function<void(QPdfWriter &)> &paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageLayout(sheet);
        paint(writer);
    }
    return buffer.data();
}

// What `paint` paints at `dpi` on A4.
inline QByteArray onA4(int dpi, const std::function<void(QPdfWriter &)> &paint)
{
    return onPage(dpi, page(), paint);
}

// The pages of `document` printed by TextPrinter or by Qt's own print.
inline QByteArray printed(const QTextDocument &document, int dpi, bool byQt, bool *ok = nullptr,
                   const QPageLayout &sheet = page())
{
    return onPage(dpi, sheet, [&](QPdfWriter &writer) {
        if (byQt) {
            document.print(&writer);
        } else {
            const bool done = TextPrinter::print(&writer, document);
            if (ok)
                *ok = done;
        }
    });
}

// A printer to the PDF file `path`, which holds "older" meanwhile.
inline std::unique_ptr<QPrinter> olderPdf(const QString &path)
{
    FileKit::write(path, "older");
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

inline QTextDocument *numberedLines(int count)
{
    auto *document = new QTextDocument;
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    document->setPlainText(lines.join(QLatin1Char('\n')));
    return document;
}

// Each page's lines; with `tops`, first the height of its first line, so
// that a page that begins lower or higher shows.
inline QVector<QStringList> pageLines(const QByteArray &pdf, bool tops = false)
{
    QVector<QStringList> out;
    bool ok = false;
    for (const PdfPage &p : PdfPage::readAll(pdf, &ok)) {
        QStringList lines = p.lines();
        if (tops) {
            double top = -1;
            for (const PdfPage::Mark &m : p.marks)
                if (m.glyph)
                    top = qMax(top, m.origin.y());
            lines.prepend(QStringLiteral("top %1").arg(top, 0, 'f', 2));
        }
        out.append(lines);
    }
    return ok ? out : QVector<QStringList>();
}

// What TextPrinter prints of `document` at `dpi` with `plan`, and why it
// failed, if it did: also when it does not end.
inline QByteArray printedPdfWith(const QTextDocument &document, const PagePlan &plan, QString *why, int dpi = 1200,
                          const QPageLayout &sheet = page())
{
    return onPage(dpi, sheet, [&](QPdfWriter &writer) {
        TextPrinter printer(document);
        printer.setPlan(plan);
        QPainter painter(&writer);
        printer.begin(&writer, &painter);
        QElapsedTimer clock;
        clock.start();
        while (printer.paintNext()) {
            if (clock.elapsed() > HangLimit::ms) {
                *why = QStringLiteral("the print did not end");
                return;
            }
        }
        *why = printer.failure();
    });
}

// The pages TextPrinter prints of `document` at `dpi` with `plan`, and why
// it failed, if it did.
inline QVector<QStringList> printedWith(const QTextDocument &document, const PagePlan &plan, QString *why, int dpi = 1200,
                                 bool tops = false, const QPageLayout &sheet = page())
{
    return pageLines(printedPdfWith(document, plan, why, dpi, sheet), tops);
}

// The seeds QVN_PRINT_SEEDS names ("9001-9300"), each with its resolution
// out of `resolutions` and its page (A4, Letter or A5 landscape) by turns,
// so that a run of the generators takes new inputs; none where it is not
// set, and the fixed cases run.
struct Drawn
{
    quint32 seed;
    int dpi;
    QString page;
};
inline QVector<Drawn> seedsAsked(const QVector<int> &resolutions)
{
    const QStringList range = qEnvironmentVariable("QVN_PRINT_SEEDS").split(QLatin1Char('-'));
    QVector<Drawn> out;
    const QStringList pages = {QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("A5 landscape")};
    const quint32 first = range.value(0).toUInt();
    for (quint32 seed = first; first > 0 && seed <= range.value(1, range.value(0)).toUInt(); ++seed)
        out.append({seed, resolutions.at(int(seed % uint(resolutions.size()))),
                    pages.at(int(seed / uint(resolutions.size()) % 3))});
    return out;
}

// A run of seeds asked says each document's pages, for its figures.
inline void tellPages(int pages)
{
    if (qEnvironmentVariableIsSet("QVN_PRINT_SEEDS"))
        qInfo("pages: %d", pages);
}

// Whether a glyph or a line (a table's border) of the print runs past the
// paper's right-hand edge.
inline bool pastTheEdge(const QByteArray &pdf)
{
    for (const PdfPage &page : PdfPage::readAll(pdf))
        for (const PdfPage::Mark &m : page.marks)
            if ((m.glyph ? m.origin.x() + m.advance : m.box.right()) > page.mediaBox.right() + 0.01)
                return true;
    return false;
}

// Adds a row for each seed asked: its seed, resolution and page.
inline void addSeedsAsked(const QVector<int> &resolutions)
{
    for (const Drawn &d : seedsAsked(resolutions))
        QTest::addRow("seed %u, %d dpi, %s", d.seed, d.dpi, qPrintable(d.page)) << d.seed << d.dpi << d.page;
}

// The characters of the pages but blanks, in order, each page's number (its
// last line) taken off and checked; a note instead when a number is wrong.
inline QString charactersOf(const QVector<QStringList> &pages)
{
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList &lines = pages.at(p);
        if (lines.isEmpty() || lines.last() != QString::number(p + 1))
            return QStringLiteral("page %1 numbered %2").arg(p + 1).arg(lines.value(lines.size() - 1));
        out += lines.mid(0, lines.size() - 1).join(QString());
    }
    return out.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The document's characters but blanks and the marks that stand for pictures.
inline QString charactersOf(const QTextDocument &document)
{
    return document.toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))).remove(QChar::ObjectReplacementCharacter);
}

// The first page Qt prints of the document's start.
inline QStringList firstPageByQt(const QTextDocument &document, int dpi)
{
    std::unique_ptr<QTextDocument> head(document.clone());
    QTextCursor c(head.get());
    c.setPosition(qMin(5000, head->characterCount() - 1));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return pageLines(printed(*head, dpi, true)).value(0);
}

// A table of `rows` rows of two cells ("r<row>c<column>"), in the looks a row
// asks for.
inline void table(QTextCursor &c, int rows, const QString &looks)
{
    QTextTableFormat format;
    if (looks == QLatin1String("bare")) {
        format.setBorder(0);
        format.setCellSpacing(0);
        format.setCellPadding(0);
    } else if (looks == QLatin1String("collapsed borders")) {
        format.setBorderCollapse(true);
        format.setBorder(2);
    } else if (looks == QLatin1String("header row")) {
        format.setHeaderRowCount(1);
    }
    QTextTable *t = c.insertTable(rows, 2, format);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 2; ++k) {
            QTextCursor cell = t->cellAt(r, k).firstCursorPosition();
            // Some rows in a smaller font: the least row is theirs.
            cell.insertText(QStringLiteral("r%1c%2").arg(r).arg(k),
                            looks == QLatin1String("small rows") && r % 2 ? look(7, false) : look(12, false));
        }
}

// A table of `rows` rows of `columns` cells ("t<table>r<row>c<column>").
inline void longTable(QTextCursor &c, int id, int rows, int columns, int header)
{
    QTextTableFormat format;
    format.setHeaderRowCount(header);
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    QTextTable *t = c.insertTable(rows, columns, format);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            t->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("t%1r%2c%3").arg(id).arg(r).arg(k),
                                                             look(12, false));
    c.movePosition(QTextCursor::End);
}

// Items that are told apart by their numbers and lengths, as pasted in the
// report: "item00001 relation text here SIZE <= ORDER".
inline QString item(int i)
{
    return QStringLiteral("item%1 relation text here SIZE <= ORDER%2").arg(i, 5, 10, QLatin1Char('0')).arg(QString(i % 5, QLatin1Char('x')));
}

inline void list(QTextCursor &c, int first, int count, QTextListFormat::Style style)
{
    QTextBlockFormat plain;
    c.insertBlock(plain, look(12, false));
    QTextList *l = c.createList(style);
    for (int i = first; i < first + count; ++i) {
        if (i > first) {
            c.insertBlock();
            l->add(c.block());
        }
        c.insertText(item(i), look(12, false));
    }
}

// A table whose cell (row, column) reads "r<row>c<column>", or "r<row>c<column> "
// and `words` words where `tall` asks for it; in a small font where the
// columns are many.
inline QTextTable *cells(QTextCursor &c, int rows, int columns, const std::function<int(int, int)> &tall = nullptr)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    QTextTable *t = c.insertTable(rows, columns, format);
    const QTextCharFormat small = look(columns > 8 ? 6 : 12, false);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            QString text = columns > 8 ? QStringLiteral("%1 %2").arg(r).arg(k) : QStringLiteral("r%1c%2").arg(r).arg(k);
            if (tall && tall(r, k) > 0)
                text += QLatin1Char(' ') + words(100 * r + k, tall(r, k));
            t->cellAt(r, k).firstCursorPosition().insertText(text, small);
        }
    c.movePosition(QTextCursor::End);
    return t;
}

// Fills each cell of `t` that begins where it is found with its row and
// column.
inline void fill(QTextTable *t, const QString &what)
{
    for (int r = 0; r < t->rows(); ++r)
        for (int k = 0; k < t->columns(); ++k) {
            const QTextTableCell cell = t->cellAt(r, k);
            if (cell.row() == r && cell.column() == k)
                cell.firstCursorPosition().insertText(QStringLiteral("%1r%2c%3").arg(what).arg(r).arg(k), look(12, false));
        }
}

// A format's properties but the object index, which differs from copy to
// copy.
inline QString propertiesOf(QTextFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    QString out;
    QDebug(&out).nospace() << format.properties();
    return out;
}

// What `document` holds, object indices aside: each table's format, each
// paragraph's place (its table cell, span and cell format), its formats,
// list and fragments.
inline QStringList structureOf(const QTextDocument &document)
{
    QStringList out{propertiesOf(document.rootFrame()->frameFormat())};
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QString line;
        if (const auto *table = qobject_cast<const QTextTable *>(document.frameAt(b.position()))) {
            const QTextTableCell cell = table->cellAt(b.position());
            line += QStringLiteral("table %1x%2 %3 cell %4,%5 span %6x%7 %8 | ")
                        .arg(table->rows())
                        .arg(table->columns())
                        .arg(propertiesOf(table->format()))
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(cell.rowSpan())
                        .arg(cell.columnSpan())
                        .arg(propertiesOf(cell.format()));
        }
        if (const QTextList *list = b.textList())
            line += QStringLiteral("item %1 of %2 | ").arg(list->itemNumber(b)).arg(propertiesOf(list->format()));
        line += propertiesOf(b.blockFormat()) + QStringLiteral(" | ") + propertiesOf(b.charFormat());
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            line += QStringLiteral(" | ") + it.fragment().text() + QLatin1Char(' ') + propertiesOf(it.fragment().charFormat());
        out << line;
    }
    return out;
}

// Cells of a long table, each its row and column in bold and italic words,
// some of several paragraphs, one holding a picture; the first `header` rows
// a header.
inline QTextTable *richTable(QTextCursor &c, int rows, int columns, int header)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setHeaderRowCount(header);
    QTextTable *t = c.insertTable(rows, columns, format);
    QTextCharFormat bold = look(12, true);
    QTextCharFormat italic = look(11, false);
    italic.setFontItalic(true);
    QTextTableCellFormat padded;
    padded.setPadding(4);
    padded.setBackground(Qt::lightGray);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            QTextTableCell cell = t->cellAt(r, k);
            if (r % 5 == 2)
                cell.setFormat(padded);
            QTextCursor in = cell.firstCursorPosition();
            in.insertText(QStringLiteral("r%1").arg(r), bold);
            in.insertText(QStringLiteral("c%1").arg(k), italic);
            if ((r + k) % 7 == 3) {
                QTextBlockFormat right;
                right.setAlignment(Qt::AlignRight);
                in.insertBlock(right, italic);
                in.insertText(QStringLiteral("more%1x%2").arg(r).arg(k), look(12, false));
            }
            if (r == 4 && k == 0)
                in.insertImage(QStringLiteral("pasted:cell"));
        }
    c.movePosition(QTextCursor::End);
    return t;
}

// A line, then a table of `rows` rows whose second cells are the items of
// one numbered list.
inline Build listThroughCells(int rows)
{
    return Build([rows](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        QTextTable *t = c.insertTable(rows, 2);
        QTextList *numbers = nullptr;
        for (int r = 0; r < t->rows(); ++r) {
            t->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("row%1").arg(r));
            QTextCursor in = t->cellAt(r, 1).firstCursorPosition();
            in.insertText(item(r));
            if (numbers)
                numbers->add(in.block());
            else
                numbers = in.createList(QTextListFormat::ListDecimal);
        }
    });
}

// Fills a table of `rows` rows of three cells that `merge` merges.
inline QTextTable *mergedTable(QTextCursor &c, int rows, const std::function<void(QTextTable *, int)> &merge)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    QTextTable *t = c.insertTable(rows, 3, format);
    for (int r = 0; r < rows; ++r)
        merge(t, r);
    fill(t, QStringLiteral("m"));
    c.movePosition(QTextCursor::End);
    return t;
}

// The cells of `table` and of every table within it.
inline int cellsWithin(const QTextTable *table)
{
    int cells = table->rows() * table->columns();
    for (QTextFrame *f : table->childFrames())
        if (const auto *t = qobject_cast<const QTextTable *>(f))
            cells += cellsWithin(t);
    return cells;
}

// A line, then a table of `rows` rows: the row's name, and a cell that
// `second` writes, as HTML pasted into the report.
inline Build pastedTable(int rows, const std::function<QString(int)> &second, bool header = false)
{
    return Build([rows, second, header](QTextDocument &d) {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted:cell")), image);
        QString html = QStringLiteral("<p>One line before the table.</p><table border=\"1\" cellspacing=\"0\">");
        if (header)
            html += QStringLiteral("<thead><tr><th>Name</th><th>Value</th></tr></thead>");
        for (int r = 0; r < rows; ++r)
            html += QStringLiteral("<tr><td>X%1</td><td>%2</td></tr>").arg(r, 5, 10, QLatin1Char('0')).arg(second(r));
        html += QStringLiteral("</table><p>After.</p>");
        QTextCursor(&d).insertHtml(html);
    });
}

inline QString twoParagraphs(int r)
{
    return QStringLiteral("<p>Y%1a</p><p>Y%1b</p>").arg(r, 5, 10, QLatin1Char('0'));
}

// A random text of the structures prints have broken on: paragraphs,
// lists nested, tables with spans, header rows, pictures and cells of
// several paragraphs or a list, page breaks; `size` long ones among them.
// With `more`, also tables in cells and in a one-cell table, tables of a
// width asked for, and preformatted text (a seed without gives the text it
// always gave).
inline QString randomText(quint32 seed, int size, bool more = false)
{
    QRandomGenerator random(seed);
    const auto pick = [&random](int n) { return int(random.bounded(n)); };
    int word = 0;
    const auto text = [&](int count) {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QStringLiteral("w%1%2 ").arg(word++).arg(QString(pick(6), QLatin1Char('x')));
        return out.trimmed();
    };
    std::function<QString(int)> list = [&](int depth) {
        const bool ordered = pick(2);
        const char *styles[] = {"decimal", "lower-alpha", "upper-roman", "disc", "square"};
        QString out = ordered ? QStringLiteral("<ol style=\"list-style-type:%1\">").arg(QLatin1String(styles[pick(3)]))
                              : QStringLiteral("<ul>");
        const bool long_ = size > 0 && depth == 0 && pick(3) == 0;
        const int items = long_ ? size : 1 + pick(8);
        for (int i = 0; i < items; ++i) {
            out += QStringLiteral("<li>") + text(1 + pick(20));
            if (!long_ && depth < 3 && pick(6) == 0)
                out += list(depth + 1);
            out += QStringLiteral("</li>");
        }
        return out + (ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>"));
    };
    std::function<QString(int)> table;
    // A table in a cell only where the whole stays narrower than a page.
    const auto cell = [&](const QString &tag, bool nest) {
        const int kind = pick(more ? 11 : 8);
        if (kind == 8 && nest)
            return QStringLiteral("<%1>%2%3</%1>").arg(tag, text(1), table(1));
        if (kind == 9)
            return QStringLiteral("<%1>%2<br>%3</%1>").arg(tag, text(1 + pick(3)), text(1 + pick(3)));
        switch (kind) {
        case 0:
            return QStringLiteral("<%1><p>%2</p><p>%3</p></%1>").arg(tag, text(1 + pick(4)), text(1 + pick(4)));
        case 1:
            return QStringLiteral("<%1>%2</%1>").arg(tag, list(2));
        case 2:
            return QStringLiteral("<%1>%2<img src=\"pasted:picture\" width=\"%3\" height=\"%4\"></%1>")
                .arg(tag, text(1))
                .arg(20 + pick(60))
                .arg(10 + pick(80));
        default:
            return QStringLiteral("<%1>%2</%1>").arg(tag, text(1 + pick(6)));
        }
    };
    table = [&](int depth) {
        const int columns = 1 + pick(depth > 0 ? 2 : 4);
        const bool long_ = size > 0 && depth == 0 && pick(3) == 0;
        const int rows = long_ ? size : 1 + pick(12);
        QString out = QStringLiteral("<table border=\"%1\" cellspacing=\"%2\" cellpadding=\"%3\"")
                          .arg(pick(3))
                          .arg(pick(3))
                          .arg(pick(5));
        if (more && pick(3) == 0)
            out += QStringLiteral(" width=\"%1%\"").arg(30 + 10 * pick(7));
        out += QLatin1Char('>');
        if (pick(3) == 0) {
            out += QStringLiteral("<thead><tr>");
            for (int k = 0; k < columns; ++k)
                out += QStringLiteral("<th>%1</th>").arg(text(1));
            out += QStringLiteral("</tr></thead>");
        }
        // Where a cell spans from above, its column is left out.
        QVector<int> covered(columns, 0);
        for (int r = 0; r < rows; ++r) {
            out += QStringLiteral("<tr>");
            for (int k = 0; k < columns;) {
                if (covered[k] > 0) {
                    --covered[k];
                    ++k;
                    continue;
                }
                const int down = pick(6) == 0 ? 1 + pick(qMin(4, rows - r)) : 1;
                int across = 1;
                if (pick(8) == 0)
                    while (k + across < columns && covered[k + across] == 0 && across < 2)
                        ++across;
                for (int j = k; j < k + across; ++j)
                    covered[j] = down - 1;
                QString one = long_ && pick(4) > 0 ? QStringLiteral("<td>%1</td>").arg(text(1 + pick(3)))
                                                    : cell(QStringLiteral("td"), depth == 0 && columns <= 2);
                one.insert(3, QStringLiteral(" rowspan=\"%1\" colspan=\"%2\"").arg(down).arg(across));
                out += one;
                k += across;
            }
            out += QStringLiteral("</tr>");
        }
        return out + QStringLiteral("</table>");
    };
    QString html;
    const int parts = 2 + pick(10);
    for (int i = 0; i < parts; ++i) {
        switch (pick(more ? 8 : 6)) {
        case 0:
            html += list(0);
            break;
        case 1:
            html += table(0);
            break;
        case 6:
            html += QStringLiteral("<pre>%1\n%2\n\n    %3</pre>").arg(text(1 + pick(5)), text(1 + pick(5)), text(1 + pick(3)));
            break;
        case 7:
            html += QStringLiteral("<table border=\"1\"><tr><td>%1</td></tr></table>").arg(table(0));
            break;
        case 2:
            html += QStringLiteral("<p style=\"page-break-before:always\">%1</p>").arg(text(1 + pick(30)));
            break;
        case 3:
            html += QStringLiteral("<p>%1<img src=\"pasted:picture\" width=\"%2\" height=\"%3\">%4</p>")
                        .arg(text(3))
                        .arg(50 + pick(300))
                        .arg(20 + pick(400))
                        .arg(text(3));
            break;
        default:
            html += QStringLiteral("<h%1>%2</h%1><p>%3</p>").arg(1 + pick(3)).arg(text(3)).arg(text(5 + pick(200)));
        }
    }
    return html;
}

// A text that is mostly one table, its rows made tall by their cells'
// padding so that the table passes 2^25 pixels (where Qt's fixed-point
// positions wrap round) at `dpi` with a few hundred rows: rows "R<row>C<k>",
// header rows "H<row>C<k>", the table alone or in a one-cell table, a line
// before and after or not, as `seed` draws.
inline void tallTable(QTextDocument &d, quint32 seed, int dpi, int *rowsOut)
{
    QRandomGenerator random(seed);
    const int columns = 1 + int(random.bounded(4));
    const int header = int(random.bounded(3));
    const bool nested = random.bounded(3) == 0;
    const bool around = random.bounded(2) == 0;
    const int rows = 250 + int(random.bounded(250));
    // Some 2.05 to 2.85 times 2^25 pixels in all: a height that wraps
    // round to a positive one.
    const double times = 2.05 + random.bounded(0.8);
    const double padding = times * 33554432.0 * 96 / (double(dpi) * rows);
    QTextCursor c(&d);
    if (around)
        c.insertText(QStringLiteral("Before"), look(12, false));
    if (nested) {
        c.insertTable(1, 1, QTextTableFormat());
    }
    QTextTableFormat format;
    format.setHeaderRowCount(header);
    format.setBorder(1);
    format.setCellPadding(1 + int(random.bounded(3)));
    QTextTable *t = c.insertTable(header + rows, columns, format);
    QTextTableCellFormat tall;
    tall.setBottomPadding(padding);
    for (int r = 0; r < header + rows; ++r)
        for (int k = 0; k < columns; ++k) {
            QTextTableCell cell = t->cellAt(r, k);
            if (r >= header)
                cell.setFormat(tall);
            cell.firstCursorPosition().insertText(r < header ? QStringLiteral("H%1C%2").arg(r).arg(k)
                                       : QStringLiteral("R%1C%2").arg(r - header).arg(k),
                            look(10, false));
        }
    if (around) {
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        c.insertText(QStringLiteral("After"), look(12, false));
    }
    *rowsOut = rows;
}

// The rows of a generator's test: seeds 1 to 6, each at one of
// `resolutions` in turn.
inline void seedsAt(const QVector<int> &resolutions)
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("page");
    addSeedsAsked(resolutions);
    for (quint32 seed = 1; seed <= 6 && seedsAsked(resolutions).isEmpty(); ++seed)
        QTest::addRow("seed %u", seed) << seed << resolutions[seed % 3] << QStringLiteral("A4");
}

// The threads of this process.
inline int threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}


// A cursor in the one cell of a table in the one cell of another, `depth`
// tables deep from `c` (itself at no depth), each cell's text beginning
// with a line.
inline QTextCursor tablesDeep(QTextCursor &c, int depth)
{
    QTextCursor in = c;
    for (int d = 1; d <= depth; ++d) {
        in = in.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
        paragraph(in, QStringLiteral("Depth %1").arg(d), look(12, false));
    }
    return in;
}

// The frames of `frame` at any depth, each with its kind and format.
inline QString framesOf(const QTextFrame *frame)
{
    QString out = qobject_cast<const QTextTable *>(frame) ? QStringLiteral("table(") : QStringLiteral("frame(");
    const QTextFrameFormat format = frame->frameFormat();
    out += QStringLiteral("%1 %2 %3 ").arg(format.border()).arg(format.margin()).arg(format.padding());
    for (const QTextFrame *child : frame->childFrames())
        out += framesOf(child);
    return out + QLatin1Char(')');
}
} // namespace PrintKit

#endif
