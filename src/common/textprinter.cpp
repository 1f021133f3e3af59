#include "common/textprinter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QVector>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>

// The screen resolution Qt's text layout scales frame margins from, to the
// paint device's.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
// What a run takes, scaled (tests make runs small).
double runScale = 1;

// What a run of pages takes of the source at first: its characters, and as
// much again for each paragraph, so that short lines count as lines. About
// twenty pages of the report's relations.
constexpr qint64 RUN_UNITS = 60000;
constexpr qint64 PARAGRAPH_UNITS = 60;
// What a piece lays out of a run taller than a few pages: some pages.
constexpr qint64 SLICE_UNITS = 30000;

// Nothing scrolls on paper: a word wider than the line breaks where the line
// ends, whatever the view on screen does.
QTextOption paperOption(QTextOption option)
{
    if (option.wrapMode() != QTextOption::WrapAnywhere)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Preformatted paragraphs keep their lines on screen; on paper a line wider
// than the page wraps rather than run off it.
void breakLongLines(QTextDocument *document)
{
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat format = b.blockFormat();
        if (format.nonBreakableLines()) {
            format.setNonBreakableLines(false);
            QTextCursor(b).setBlockFormat(format);
        }
    }
}

// What a run takes past its last table or frame at the least: two pages of
// text or so.
constexpr qint64 PAST_FRAME_UNITS = 6000;
// Cells of a long table a run lays out at most: the layout of a table is one
// piece of work, some 0.15 s a thousand rows of three cells.
constexpr int RUN_CELLS = 4500;
// Paragraphs, and items of lists, a part of the text copied when Print is
// pressed holds at most: joining a part's items to their list takes time in
// proportion to the list's items.
constexpr int PART_BLOCKS = 2000;
constexpr int PART_ITEMS = 40;
// Device pixels past which Qt's print draws nothing: a list, which no run
// begins within, is printed whole as long as Qt can draw it.
constexpr double QT_DRAWS = 1 << 23;
// Fonts a table may use and still be measured before it is laid out.
constexpr int MEASURED_FONTS = 16;

// How tall a table of `rows` rows of one empty cell in `font` is on the page:
// the least a row of that table format can be.
double probeHeight(const QTextDocument &source, const QTextTableFormat &format, const QFont &font, int rows,
                   QPagedPaintDevice *device, QSizeF page, const QTextFrameFormat &root)
{
    QTextDocument probe;
    probe.setUndoRedoEnabled(false);
    probe.setDefaultFont(source.defaultFont());
    probe.setUseDesignMetrics(source.useDesignMetrics());
    probe.rootFrame()->setFrameFormat(root);
    probe.documentLayout()->setPaintDevice(device);
    probe.setPageSize(page);
    QTextCharFormat look;
    look.setFont(font);
    QTextCursor c(&probe);
    QTextTable *table = c.insertTable(rows, 1, format);
    for (int r = 0; r < rows; ++r) {
        QTextCursor cell = table->cellAt(r, 0).firstCursorPosition();
        cell.setBlockCharFormat(look);
        cell.setCharFormat(look);
    }
    return probe.documentLayout()->frameBoundingRect(table).height();
}

// The least height, in device pixels, `table` is laid out at: every row
// that holds a cell of that row alone is at least as tall as a row of one
// empty cell in the smallest font of the table, which a probe of its format
// measures (a row whose cells all span others may be less). 0 when a row
// may be less than that (line heights, paddings or borders of its own,
// pictures, more fonts than are worth measuring).
double leastHeight(const QTextTable *table, const QTextDocument &source, QPagedPaintDevice *device, QSizeF page,
                   const QTextFrameFormat &root)
{
    int full = 0; // rows with a cell of their own
    // Each format is looked at once: a long table has few.
    QSet<int> seen;
    for (int r = 0; r < table->rows(); ++r) {
        bool own = false;
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            own = own || (cell.row() == r && cell.rowSpan() == 1);
            if (seen.contains(cell.tableCellFormatIndex()))
                continue;
            seen.insert(cell.tableCellFormatIndex());
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            for (int p : {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                          QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder})
                if (f.hasProperty(p))
                    return 0;
        }
        full += own;
    }
    if (full == 0)
        return 0;
    QHash<QString, QFont> fonts;
    const QFont base = source.defaultFont();
    QSet<int> blockFormats, charFormats;
    const auto add = [&fonts, &base, &charFormats](int index, const QTextCharFormat &f) {
        charFormats.insert(index);
        const QFont font = f.font().resolve(base);
        fonts.insert(font.key(), font);
    };
    for (QTextBlock b = source.findBlock(table->firstPosition()); b.isValid() && b.position() <= table->lastPosition();
         b = b.next()) {
        if (!blockFormats.contains(b.blockFormatIndex())) {
            blockFormats.insert(b.blockFormatIndex());
            const QTextBlockFormat bf = b.blockFormat();
            if (bf.lineHeightType() != QTextBlockFormat::SingleHeight || bf.topMargin() < 0 || bf.bottomMargin() < 0)
                return 0;
        }
        if (!charFormats.contains(b.charFormatIndex()))
            add(b.charFormatIndex(), b.charFormat());
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (charFormats.contains(fragment.charFormatIndex()))
                continue;
            const QTextCharFormat f = fragment.charFormat();
            if (f.objectType() != QTextFormat::NoObject)
                return 0;
            add(fragment.charFormatIndex(), f);
        }
        if (fonts.size() > MEASURED_FONTS)
            return 0;
    }
    QTextTableFormat format = table->format();
    format.clearColumnWidthConstraints();
    format.setHeaderRowCount(0);
    double first = -1, each = -1;
    for (const QFont &font : qAsConst(fonts)) {
        const double one = probeHeight(source, format, font, 1, device, page, root);
        const double two = probeHeight(source, format, font, 2, device, page, root);
        first = first < 0 ? one : qMin(first, one);
        each = each < 0 ? two - one : qMin(each, two - one);
    }
    if (first <= 0 || each <= 0)
        return 0;
    // Short of the rounding of a pixel a row.
    return first + (full - 1) * (each - 1);
}

// The top-level table holding `at`, or null.
QTextTable *tableAt(const QTextDocument &source, int at)
{
    QTextFrame *frame = source.frameAt(at);
    auto *table = qobject_cast<QTextTable *>(frame);
    return table && frame->parentFrame() == source.rootFrame() ? table : nullptr;
}

// Rows of `table` a run takes at most, `grow` times the rows of RUN_CELLS
// cells or `cap` rows (0: none), which is less: 0 when the table is short
// enough to be laid out whole.
int rowsARun(const QTextTable *table, qint64 grow = 1, int cap = 0)
{
    qint64 most = qMax<qint64>(1, qint64(RUN_CELLS * runScale) * grow / qMax(1, table->columns()));
    if (cap > 0)
        most = qMin(most, cap * grow);
    return table->rows() > most + table->format().headerRowCount() ? int(most) : 0;
}

// Whether a run of `table` may begin at `row`: no cell spans the rows
// above and below its top, or the rows a run copies would lose it.
bool rowBegins(const QTextTable *table, int row)
{
    for (int k = 0; k < table->columns(); ++k)
        if (table->cellAt(row, k).row() != row)
            return false;
    return true;
}

// Whether a run may begin at some row of `table` past its header: when
// none can, the table is laid out whole or not at all.
bool anyRowBegins(const QTextTable *table, const std::function<bool(int)> &inList)
{
    for (int r = table->format().headerRowCount() + 1; r < table->rows(); ++r)
        if (rowBegins(table, r) && !inList(table->cellAt(r, 0).firstPosition()))
            return true;
    return false;
}

// Where a part of `document` from `from` copied at once ends, before `to`:
// past `most` paragraphs or `mostItems` list items, past the first
// character of a paragraph of the root frame, so that the next part goes on
// within it and none begins with a list item, before which Qt would put an
// empty paragraph.
int partEnd(const QTextDocument &document, int from, int to, int most, int mostItems)
{
    int blocks = 0, items = 0;
    const QTextFrame *root = document.rootFrame();
    for (QTextBlock b = document.findBlock(from); b.isValid() && b.position() + 1 < to; b = b.next()) {
        ++blocks;
        items += b.textList() != nullptr;
        if ((blocks > most || items > mostItems) && b.position() > from && b.length() > 2
            && !b.text().at(0).isHighSurrogate() && document.frameAt(b.position()) == root)
            return b.position() + 1;
    }
    return to;
}

// Where a long table copied some rows a piece begins in the text: past the
// mark of its frame, which the paragraph before it ends with.
constexpr QChar FRAME_BEGINS(0xfdd0);

// Whether `table`, a table of the root frame, is copied some rows a piece:
// a long one whose lists each lie within one of its cells (a cell is copied
// whole, and a list across cells would be numbered anew in each).
bool takenInRows(const QTextDocument &document, const QTextTable *table, int cells)
{
    if (qint64(table->rows()) * table->columns() <= cells)
        return false;
    QSet<const QTextList *> seen;
    for (QTextBlock b = document.findBlock(table->firstPosition()); b.isValid() && b.position() <= table->lastPosition();
         b = b.next()) {
        const QTextList *list = b.textList();
        if (!list || seen.contains(list))
            continue;
        seen.insert(list);
        const QTextTableCell cell = table->cellAt(b.position());
        const int lastItem = list->item(list->count() - 1).position();
        if (list->item(0).position() < cell.firstPosition() || lastItem > cell.lastPosition())
            return false;
    }
    return true;
}

// Whether the cell is of paragraphs alone, which are copied one by one;
// other cells (lists, tables) are copied as a fragment.
bool plainCell(const QTextDocument &document, const QTextTable *table, const QTextTableCell &cell)
{
    for (QTextBlock b = document.findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
         b = b.next())
        if (b.textList() || document.frameAt(b.position()) != table)
            return false;
    return true;
}

// Where the text after a table copied in rows goes on, from `at` past the
// table: one character into its first paragraph that holds any (a
// surrogate pair whole), at the end, or at a frame that follows an empty
// paragraph. The table's last piece copies the paragraphs before.
int textAfter(const QTextDocument &document, int at)
{
    const int last = document.characterCount() - 1;
    for (QTextBlock b = document.findBlock(at); b.isValid(); b = b.next()) {
        if (b.length() > 1)
            return b.position() + (b.length() > 2 && b.text().at(0).isHighSurrogate() ? 2 : 1);
        if (b.position() >= last || document.characterAt(b.position()) == FRAME_BEGINS)
            return b.position();
    }
    return last;
}

// Inserts `text` at the end of `document`, its paragraphs in the lists
// `lists` names (-1: none), each list's items joined to the list `copies`
// holds for it (the first part of a list makes it): Qt makes a list of its
// own of a list's items in each part.
void appendJoined(QTextDocument *document, const QTextDocumentFragment &text, const QVector<int> &lists,
                  QHash<int, int> &copies)
{
    QTextCursor at(document);
    at.movePosition(QTextCursor::End);
    const int start = at.position();
    at.insertFragment(text);
    // A part goes on within the paragraph the one before ended in, where Qt
    // puts a paragraph break before a list item's text: it goes.
    // (A paragraph after a table begins with the table's end in its
    // character format, which deleteChar would keep.)
    if (start > 0 && document->characterAt(start) == QChar::ParagraphSeparator) {
        at.setPosition(start);
        at.setPosition(start + 1, QTextCursor::KeepAnchor);
        at.removeSelectedText();
    }
    QTextBlock b = document->findBlock(start);
    for (int i = 0; i < lists.size() && b.isValid(); ++i, b = b.next()) {
        const QTextList *list = b.textList();
        if (lists.at(i) < 0 || !list)
            continue;
        const auto it = copies.constFind(lists.at(i));
        if (it == copies.cend()) {
            copies.insert(lists.at(i), list->objectIndex());
        } else if (list->objectIndex() != *it) {
            QTextBlockFormat format = b.blockFormat();
            format.setObjectIndex(*it);
            QTextCursor(b).setBlockFormat(format);
        }
    }
}

// Copies rows `first` to `last` (not included) of `table`, in its format, to
// the end of `at`'s document; the copy.
QTextTable *rowsOf(const QTextTable *table, int first, int last, QTextCursor &at)
{
    QTextCursor selection(table->document());
    selection.setPosition(table->cellAt(first, 0).firstPosition());
    selection.setPosition(table->cellAt(last - 1, table->columns() - 1).lastPosition(), QTextCursor::KeepAnchor);
    at.movePosition(QTextCursor::End);
    at.insertFragment(selection.selection());
    auto *copy = qobject_cast<QTextTable *>(at.document()->rootFrame()->childFrames().last());
    copy->setFormat(table->format());
    return copy;
}
} // namespace

// A run of pages: the source's text from `from` to `to`, laid out alone.
// Pictures come from the source, which holds those added by hand (none for
// the source itself).
class TextPrinter::Run : public QTextDocument
{
public:
    explicit Run(const QTextDocument *source) : source(source) {}

    int from = 0;
    int pages = 0;   // pages printed from this run
    int printed = 0; // of which painted

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        return source ? source->resource(type, name) : QTextDocument::loadResource(type, name);
    }

private:
    const QTextDocument *source;
};

// The text is copied into the source in the first pieces, a part of some
// paragraphs at a time (a copy at once blocks the window a second for
// 60,000 lines), each first copied out of the text in a piece of its own and
// joined to the source in the next: a piece so does half the work of
// QTextDocument::clone for its part, and none copies much of a list. A
// long table of paragraphs alone is a part of its own, copied some rows a
// piece. Here only the settings and the pictures added to the document are
// taken, with where the parts end.
TextPrinter::TextPrinter(const QTextDocument &document)
    : source(new Run(nullptr)), origin(const_cast<QTextDocument *>(&document)), watch(new QObject)
{
    source->setUndoRedoEnabled(false);
    source->setDefaultFont(document.defaultFont());
    source->setDefaultTextOption(document.defaultTextOption());
    source->setUseDesignMetrics(document.useDesignMetrics());
    source->setIndentWidth(document.indentWidth());
    source->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());
    for (const QTextFormat &format : document.allFormats())
        if (format.isImageFormat()) {
            const QUrl name(format.toImageFormat().name());
            const QVariant picture = document.resource(QTextDocument::ImageResource, name);
            if (picture.isValid())
                source->addResource(QTextDocument::ImageResource, name, picture);
        }
    const int most = qMax(1, int(PART_BLOCKS * runScale));
    const int mostItems = qMax(1, int(PART_ITEMS * runScale));
    const int cells = qMax(1, int(cellsTakenAPiece * runScale));
    const auto textTo = [&](int from, int to) {
        while (from < to) {
            const int end = partEnd(document, from, to, most, mostItems);
            parts.append({from, end, -1});
            from = end;
        }
    };
    // A long table is copied some rows a piece, straight into the source: a
    // part copied at once takes time in proportion to its cells.
    int from = 0;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        const auto *table = qobject_cast<const QTextTable *>(frame);
        if (!table || !takenInRows(document, table, cells))
            continue;
        textTo(from, table->firstPosition() - 1);
        const int rows = qMax(1, cells / table->columns());
        for (int r = 0; r < table->rows(); r += rows)
            parts.append({r, qMin(r + rows, table->rows()), table->firstPosition()});
        from = textAfter(document, table->lastPosition() + 1);
    }
    textTo(from, document.characterCount() - 1);
    if (parts.isEmpty())
        parts.append({0, 0, -1});
    QObject::connect(origin, &QTextDocument::contentsChanged, watch.get(), [this] { changed = true; });
}

void TextPrinter::takeText()
{
    if (!origin || changed) {
        why = QStringLiteral("the text changed before it was copied");
        return;
    }
    const Part &at = parts.at(partsTaken);
    if (at.table >= 0) {
        takeRows(at.table, at.from, at.to);
    } else if (!copied) {
        QTextCursor selection(origin);
        selection.setPosition(at.from);
        selection.setPosition(at.to, QTextCursor::KeepAnchor);
        part = QTextDocumentFragment(selection);
        partLists.clear();
        // A part that ends before a table ends with the paragraph before it,
        // also an empty one.
        for (QTextBlock b = origin->findBlock(at.from); b.isValid() && b.position() <= at.to; b = b.next())
            partLists.append(b.textList() ? listId(b.textList()) : -1);
        copied = true;
        return;
    } else {
        appendJoined(source.get(), part, partLists, listCopies);
        part = QTextDocumentFragment();
        copied = false;
    }
    if (++partsTaken < parts.size())
        return;
    listCopies.clear();
    ids.clear();
    watch.reset();
    taken = true;
    end = source->characterCount() - 1;
    listSpans();
    if (onTaken)
        onTaken();
}

int TextPrinter::listId(const QTextList *list)
{
    return ids.insert(list, ids.value(list, ids.size())).value();
}

void TextPrinter::takeBlockFormat(const QTextBlock &block)
{
    QTextCursor at(source.get());
    at.movePosition(QTextCursor::End);
    QTextBlockFormat format = block.blockFormat();
    if (const QTextList *list = block.textList()) {
        const int id = listId(list);
        auto copy = listCopies.constFind(id);
        if (copy == listCopies.cend())
            copy = listCopies.insert(id, at.createList(list->format())->objectIndex());
        format.setObjectIndex(*copy);
    }
    at.setBlockFormat(format);
    at.setBlockCharFormat(block.charFormat());
}

// The rows are copied cell by cell, paragraph by paragraph, fragment by
// fragment, within an edit block: a table's cells merged outside one take
// time in proportion to the table each.
void TextPrinter::takeRows(int at, int first, int last)
{
    const QTextTable *table = tableAt(*origin, at);
    // One edit block for the whole table: at its end Qt goes over the whole
    // document again, which each piece would otherwise do.
    QTextCursor edit(source.get());
    if (first == 0)
        edit.beginEditBlock();
    // The rows the cells of these rows span to.
    int reach = last;
    for (int r = first; r < last; ++r)
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() == r && cell.column() == k)
                reach = qMax(reach, r + cell.rowSpan());
        }
    if (first == 0) {
        // A table first in the text: the empty paragraph before it is no
        // part's.
        if (at == 1)
            takeBlockFormat(origin->begin());
        edit.movePosition(QTextCursor::End);
        rowsCopy = edit.insertTable(reach, table->columns(), table->format());
    } else if (reach > rowsCopy->rows()) {
        rowsCopy->appendRows(reach - rowsCopy->rows());
    }
    for (int r = first; r < last; ++r)
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() == r && cell.column() == k && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                rowsCopy->mergeCells(r, k, cell.rowSpan(), cell.columnSpan());
        }
    for (int r = first; r < last; ++r)
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() != r || cell.column() != k)
                continue;
            QTextTableCell copy = rowsCopy->cellAt(r, k);
            // The cell's format is its first paragraph's character format.
            copy.setFormat(cell.format());
            QTextCursor to = copy.firstCursorPosition();
            if (!plainCell(*origin, table, cell)) {
                takeCell(cell, to);
                continue;
            }
            for (QTextBlock b = origin->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
                 b = b.next()) {
                if (b.position() == cell.firstPosition())
                    to.setBlockFormat(b.blockFormat());
                else
                    to.insertBlock(b.blockFormat(), b.charFormat());
                for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                    to.insertText(it.fragment().text(), it.fragment().charFormat());
            }
        }
    if (last == table->rows()) {
        // The paragraphs after the table up to where the next part goes on
        // (Qt would not carry the first one's format, nor begin a list item
        // there): its first character too.
        const int resume = textAfter(*origin, table->lastPosition() + 1);
        for (QTextBlock b = origin->findBlock(table->lastPosition() + 1); b.isValid(); b = b.next()) {
            takeBlockFormat(b);
            edit.movePosition(QTextCursor::End);
            if (b.position() < resume && b.length() > 1) {
                edit.insertText(b.text().left(resume - b.position()), b.begin().fragment().charFormat());
                break;
            }
            if (b.position() >= resume)
                break;
            edit.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        rowsCopy = nullptr;
        edit.endEditBlock();
    }
}

// A cell of lists or tables, copied as a fragment: Qt puts a paragraph
// break before one that begins with a list item, which goes, and does not
// carry the first paragraph's format.
void TextPrinter::takeCell(const QTextTableCell &cell, QTextCursor &to)
{
    QTextCursor selection(origin);
    selection.setPosition(cell.firstPosition());
    selection.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    const int start = to.position();
    to.insertFragment(QTextDocumentFragment(selection));
    const QTextBlock first = origin->findBlock(cell.firstPosition());
    if (first.textList()) {
        if (source->characterAt(start) == QChar::ParagraphSeparator) {
            QTextCursor extra(source.get());
            extra.setPosition(start);
            extra.setPosition(start + 1, QTextCursor::KeepAnchor);
            extra.removeSelectedText();
        }
    } else {
        QTextCursor(source->findBlock(start)).setBlockFormat(first.blockFormat());
    }
}

TextPrinter::~TextPrinter() = default;

const QTextDocument &TextPrinter::textCopy() const
{
    return *source;
}

bool TextPrinter::print(QPagedPaintDevice *device, const QTextDocument &document, int first, int last)
{
    TextPrinter printer(document);
    if (first > 0)
        printer.setPageRange(first, last);
    printer.prepare(device);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    printer.begin(device, &painter);
    while (printer.paintNext()) {
    }
    return painter.end() && printer.failure().isEmpty();
}

void TextPrinter::setPageRange(int from, int to)
{
    first = qMax(1, from);
    last = qMax(0, to);
    plan.first = first;
    plan.last = last;
}

void TextPrinter::setPlan(const PagePlan &p)
{
    plan = p;
    setPageRange(p.first, p.last);
}

// As Qt prints a document without pages of its own: a page without margins
// gets 2 mm.
void TextPrinter::prepare(QPagedPaintDevice *device)
{
    const QMarginsF m = device->pageLayout().margins(QPageLayout::Millimeter);
    if (m.left() == 0 && m.right() == 0 && m.top() == 0 && m.bottom() == 0)
        device->setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
}

void TextPrinter::begin(QPagedPaintDevice *d, QPainter *p)
{
    device = d;
    painter = p;
    // 2 cm, given to the layout in screen pixels, which it scales to the
    // device's; the page number is placed in the device's.
    const int dpiy = device->logicalDpiY();
    margin = int((2 / 2.54) * qt_defaultDpiY());
    const double deviceMargin = margin * double(dpiy) / qt_defaultDpiY();
    body = QRectF(0, 0, device->width(), device->height());
    pageNumberAt = QPointF(body.width() - deviceMargin, body.height() - deviceMargin
                                                            + QFontMetrics(source->defaultFont(), device).ascent()
                                                            + 5 * dpiy / 72.0);
    end = source->characterCount() - 1;
    listSpans();
    grown.clear();
    budgets.clear();
    measured.clear();
    caps.clear();
    cuttables.clear();
    building.reset();
    laying.reset();
    next = 0;
    passed = 0;
    done = 0;
    layouts = 0;
    run.reset();
    why.clear();
}

// From the first item of each list to the end of its last, merged where
// they meet, in order.
void TextPrinter::listSpans()
{
    lists.clear();
    QHash<const QTextList *, QPair<int, int>> spans;
    for (QTextBlock b = source->begin(); b.isValid(); b = b.next())
        if (const QTextList *list = b.textList()) {
            const int stop = b.position() + b.length() - 1;
            auto it = spans.find(list);
            if (it == spans.end())
                spans.insert(list, qMakePair(b.position(), stop));
            else
                it->second = stop;
        }
    QVector<QPair<int, int>> sorted = spans.values().toVector();
    std::sort(sorted.begin(), sorted.end());
    for (const auto &span : qAsConst(sorted)) {
        if (!lists.isEmpty() && span.first <= lists.last().second + 1)
            lists.last().second = qMax(lists.last().second, span.second);
        else
            lists.append(span);
    }
}

bool TextPrinter::cuttable(const QTextTable *table)
{
    const auto known = cuttables.constFind(table->firstPosition());
    if (known != cuttables.cend())
        return *known;
    const bool plain = table->childFrames().isEmpty();
    cuttables.insert(table->firstPosition(), plain);
    return plain;
}

bool TextPrinter::inList(int at) const
{
    auto it = std::upper_bound(lists.cbegin(), lists.cend(), at,
                               [](int x, const QPair<int, int> &span) { return x < span.first; });
    return it != lists.cbegin() && at <= (it - 1)->second;
}

bool TextPrinter::listIn(int from, int to) const
{
    for (const auto &span : lists)
        if (span.first < to && span.second >= from)
            return true;
    return false;
}

int TextPrinter::itemsIn(int from, int to) const
{
    int items = 0;
    for (QTextBlock b = source->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        items += b.textList() != nullptr;
    return items;
}

bool TextPrinter::copyPart(int from, int to)
{
    if (!building || building->from != from || buildTo != to) {
        building.reset(new Run(source.get()));
        building->setUndoRedoEnabled(false);
        building->from = from;
        buildTo = to;
        buildAt = from;
        buildCopies.clear();
    }
    const int stop = partEnd(*source, buildAt, to, qMax(1, int(PART_BLOCKS * runScale)),
                             qMax(1, int(PART_ITEMS * runScale)));
    QVector<int> ids;
    for (QTextBlock b = source->findBlock(buildAt); b.isValid() && b.position() < stop; b = b.next())
        ids.append(b.textList() ? b.textList()->objectIndex() : -1);
    QTextCursor selection(source.get());
    selection.setPosition(buildAt);
    selection.setPosition(stop, QTextCursor::KeepAnchor);
    appendJoined(building.get(), QTextDocumentFragment(selection), ids, buildCopies);
    buildAt = stop;
    if (buildAt < to)
        return false;
    buildCopies.clear();
    return true;
}

bool TextPrinter::layStep(qint64 slice)
{
    qint64 units = 0;
    QTextBlock b = laying->findBlock(layAt);
    for (; b.isValid(); b = b.next()) {
        units += b.length() + PARAGRAPH_UNITS;
        if (units >= slice)
            break;
    }
    // The rest is laid out with the page count.
    if (!b.isValid() || !b.next().isValid())
        return true;
    laying->documentLayout()->blockBoundingRect(b);
    layAt = b.position() + b.length();
    return false;
}

void TextPrinter::setRunScale(double scale)
{
    runScale = scale;
}

int TextPrinter::estimate(int pages, int at) const
{
    if (at < end && at > 0)
        pages += int(std::ceil(double(pages) / at * (end - at)));
    return pages;
}

int TextPrinter::pagesToDo() const
{
    if (planned()) {
        if (!known && !run)
            return done;
        const int pages = known ? counted : estimate(spans.isEmpty() ? run->pages : counted, next);
        return int(qBound<qint64>(done, plan.count(pages), std::numeric_limits<int>::max()));
    }
    if (!run)
        return done;
    int total = passed - run->printed + run->pages;
    if (next < end && next > 0)
        total += int(std::ceil(double(total) / next * (end - next)));
    if (last > 0)
        total = qMin(total, last);
    return qMax(done, total - first + 1);
}

bool TextPrinter::pagesKnown() const
{
    if (planned())
        return known;
    return run && (next >= end || (last > 0 && passed - run->printed + run->pages >= last));
}

bool TextPrinter::paintNext()
{
    if (!taken) {
        takeText();
        return why.isEmpty();
    }
    if (planned())
        return paintPlanned();
    if (!why.isEmpty())
        return false;
    if (last > 0 && passed >= last)
        return false;
    // A run's layout is a piece of its own, the first one too: the progress
    // shows before it, and the event loop may run between it and the pages.
    if (!run || run->printed == run->pages) {
        if (run && next >= end)
            return ended();
        return layOut(next);
    }
    const int index = run->printed++;
    // Pages before the range are laid out and passed over, one a piece.
    if (++passed < first)
        return true;
    paintPage(index, passed);
    return true;
}

bool TextPrinter::ended()
{
    if (done == 0)
        why = plan.nothingIn(passed);
    return false;
}

bool TextPrinter::paintPlanned()
{
    if (!why.isEmpty())
        return false;
    if (!known) {
        if (spans.isEmpty()) {
            if (!layOut(0))
                return false;
            if (!run)
                return true;
            spans.append({0, 1, run->pages});
            counted = run->pages;
            shown = 0;
            return true;
        }
        if (next < end && (last == 0 || counted < last)) {
            const int from = next;
            if (!layOut(from))
                return false;
            if (!run)
                return true;
            spans.append({from, counted + 1, run->pages});
            counted += run->pages;
            shown = spans.size() - 1;
            return true;
        }
        known = true;
        passed = counted;
        why = plan.nothingIn(counted);
        if (!why.isEmpty())
            return false;
    }
    if (sent >= plan.count(counted))
        return false;
    const int number = plan.at(sent, counted);
    int s = spans.size() - 1;
    while (spans.at(s).number > number)
        --s;
    if (s != shown) {
        shown = -1;
        if (!layOut(spans.at(s).from))
            return false;
        // A run copied in parts takes some pieces.
        if (!run)
            return true;
        shown = s;
    }
    ++sent;
    paintPage(number - spans.at(s).number, number);
    return true;
}

void TextPrinter::paintPage(int index, int number)
{
    if (done > 0)
        device->newPage();
    // QTextDocument::print's page: the layout is drawn from the page's top,
    // the page number in the document's font at the foot.
    painter->save();
    painter->translate(body.left(), body.top() - index * body.height());
    const QRectF view(0, index * body.height(), body.width(), body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    painter->setClipRect(view);
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    run->documentLayout()->draw(painter, context);
    painter->setClipping(false);
    painter->setFont(QFont(source->defaultFont()));
    ++done;
    const QString text = QString::number(number);
    painter->drawText(qRound(pageNumberAt.x() - painter->fontMetrics().horizontalAdvance(text)),
                      qRound(pageNumberAt.y() + view.top()), text);
    painter->restore();
}

// A run that ends with a table or other frame, or within a list, has no page
// past it that begins with a line it can be cut at: the run goes on for some
// pages' worth of text past its last frame or list (or to the end), or it
// would be laid out only to be laid out again with more.
int TextPrinter::pastFrames(int from, int to) const
{
    const QTextFrame *root = source->rootFrame();
    int frameEnd = -1;
    for (const QTextFrame *frame : root->childFrames())
        if (frame->firstPosition() >= from && frame->firstPosition() < to)
            frameEnd = qMax(frameEnd, frame->lastPosition());
    // So does a run that ends within a list.
    for (const auto &span : lists)
        if (span.first < to && span.second >= to)
            frameEnd = qMax(frameEnd, span.second);
    if (frameEnd < 0)
        return to;
    qint64 units = 0;
    const qint64 pastFrame = qint64(PAST_FRAME_UNITS * runScale);
    for (QTextBlock b = source->findBlock(frameEnd + 1); b.isValid(); b = b.next()) {
        if (QTextCursor(b).currentFrame() != root)
            continue;
        const int stop = b.position() + b.length() - 1;
        if (units + (stop - b.position()) + PARAGRAPH_UNITS >= pastFrame) {
            int past = int(qMin<qint64>(stop, b.position() + qMax<qint64>(pastFrame - units, 1)));
            if (past < stop && source->characterAt(past).isLowSurrogate())
                ++past;
            return qMax(to, past);
        }
        units += (stop - b.position()) + PARAGRAPH_UNITS;
    }
    return end;
}

bool TextPrinter::tablesFit(int from, int to, int safePages, bool &measuredNow)
{
    QTextFrameFormat root = source->rootFrame()->frameFormat();
    root.setMargin(margin);
    for (QTextFrame *frame : source->rootFrame()->childFrames()) {
        if (frame->firstPosition() < from || frame->firstPosition() >= to || measured.contains(frame->firstPosition()))
            continue;
        const auto *table = qobject_cast<const QTextTable *>(frame);
        if (!table)
            continue;
        measured.insert(frame->firstPosition());
        measuredNow = true;
        const double least = leastHeight(table, *source, device, body.size(), root);
        if (least > safePages * body.height()) {
            // A table that a run may end within is laid out some rows a
            // run, fewer than would fill one.
            if (!cuttable(table) || !anyRowBegins(table, [this](int at) { return inList(at); })) {
                why = QStringLiteral("a table or frame of the text is taller than %1 pages").arg(safePages);
                return false;
            }
            const int cap = int(table->rows() * (safePages * body.height() / least) / 2);
            caps.insert(frame->firstPosition(), qMax(1, cap));
        }
    }
    return true;
}

bool TextPrinter::layOut(int from)
{
    const QTextFrame *root = source->rootFrame();
    const auto topLevel = [root](const QTextBlock &b) { return QTextCursor(b).currentFrame() == root; };
    const double pageHeight = body.height();
    const int safePages = qMax(1, int(tallestRun / pageHeight) - 1);
    const int qtPages = qMax(safePages, int(QT_DRAWS / pageHeight) - 1);
    // A run that goes on within a long table begins at the first cell of a
    // row: it lays out that row and those after it (and the header rows).
    QTextTable *within = tableAt(*source, from);
    const int row0 = within ? within->cellAt(from).row() : 0;
    const int textFrom = within ? within->lastPosition() + 1 : from;
    int laidTo = -1;
    // A long table's rows a run takes, in RUN_CELLS cells: more when no row
    // of those laid out can begin the next run.
    qint64 grow = grown.value(from, 1);
    const auto rowsOfRun = [this, &grow](const QTextTable *table) {
        return cuttable(table) ? rowsARun(table, grow, caps.value(table->firstPosition())) : 0;
    };
    for (qint64 budget = budgets.value(from, qint64(RUN_UNITS * runScale));; budget *= 2) {
        // Where the run ends: past its budget, within a paragraph of the
        // root frame or at its end, never within a table or other frame.
        int to = end;
        qint64 units = 0;
        for (QTextBlock b = source->findBlock(textFrom); b.isValid(); b = b.next()) {
            const int start = qMax(textFrom, b.position());
            const int stop = b.position() + b.length() - 1;
            if (units + (stop - start) + PARAGRAPH_UNITS >= budget && topLevel(b)) {
                to = int(qMin<qint64>(stop, start + qMax<qint64>(budget - units, 1)));
                // Never half of a pair of surrogates.
                if (to < stop && source->characterAt(to).isLowSurrogate())
                    ++to;
                break;
            }
            units += (stop - start) + PARAGRAPH_UNITS;
        }
        to = qMin(pastFrames(textFrom, to), end);
        // A long table is cut at a row: the run lays out some of its rows
        // and ends with them.
        QTextTable *cut = nullptr;
        if (within && rowsOfRun(within) && row0 + rowsOfRun(within) < within->rows()) {
            cut = within;
        } else {
            for (QTextFrame *frame : root->childFrames()) {
                auto *table = qobject_cast<QTextTable *>(frame);
                if (table && frame->firstPosition() >= textFrom && frame->firstPosition() < to
                    && rowsOfRun(table)) {
                    cut = table;
                    break;
                }
            }
        }
        const bool cutWithin = cut && cut == within;
        int row1 = 0;
        if (cut) {
            to = cut->lastPosition() + 1;
            row1 = qMin(cut->rows(), (cutWithin ? row0 : cut->format().headerRowCount()) + rowsOfRun(cut));
        } else {
            // A larger budget that ends the run where it ended (past a table
            // longer than the budget) would only lay the same pages out
            // again.
            if (to == laidTo)
                continue;
            laidTo = to;
        }

        if (cut) {
            // Rows that cannot begin a run are not worth a layout.
            bool any = false;
            for (int r = cutWithin ? row0 + 1 : cut->format().headerRowCount(); r < row1 && !any; ++r)
                any = rowBegins(cut, r) && !inList(cut->cellAt(r, 0).firstPosition());
            if (!any) {
                grow *= 2;
                continue;
            }
        }
        bool measuredNow = false;
        if (!tablesFit(textFrom, to, safePages, measuredNow)) {
            run.reset();
            return false;
        }
        // Measuring a long table takes as long as copying it (half a second
        // for 20,000 rows): the run is laid out at the next piece, from
        // where this one got to.
        if (measuredNow) {
            budgets.insert(from, budget);
            grown.insert(from, grow);
            run.reset();
            next = from;
            return true;
        }
        // A run of the whole text is the source laid out: a copy would take
        // as long again (a list's, in the square of its items). What the
        // run changes in it, later runs would change in their copies too.
        // Not with tables or frames: a long table laid out so took twice
        // as long as its copy did.
        const bool whole = from == 0 && to >= end && !cut && !within && root->childFrames().isEmpty();
        // A run with a long list is copied a part a piece, as the text was
        // when Print was pressed: Qt copies a list in the square of its
        // items.
        const bool staged = !whole && !cut && !within && itemsIn(from, to) > qMax(1, int(PART_ITEMS * runScale));
        // A run of more than some pages is laid out some paragraphs a piece
        // (a list of 20,000 items takes 0.7 s): Qt lays a document out
        // lazily, as far as a paragraph asked for. Not with tables or
        // frames: Qt lays a table out lazily two or three times over.
        const qint64 slice = qMax<qint64>(1, qint64(SLICE_UNITS * runScale));
        const auto frameIn = [root](int a, int b) {
            for (const QTextFrame *frame : root->childFrames())
                if (frame->firstPosition() >= a && frame->firstPosition() < b)
                    return true;
            return false;
        };
        const bool sliced = !cut && !within
                            && (to - from) + PARAGRAPH_UNITS * (source->findBlock(to).blockNumber()
                                                                 - source->findBlock(from).blockNumber())
                                   > 2 * slice
                            && !frameIn(from, to);
        const bool resumed = sliced && laying && laying->from == from && layingTo == to;
        const auto later = [this, from, budget, grow] {
            budgets.insert(from, budget);
            grown.insert(from, grow);
            run.reset();
            next = from;
            return true;
        };
        if (staged && !resumed && !copyPart(from, to))
            return later();
        int offset = from; // from a position in the run to the source's
        if (resumed) {
            run = laying;
            if (!layStep(slice))
                return later();
            laying.reset();
        } else {
            if (whole) {
                run = source;
            } else if (staged) {
                run = std::move(building);
            } else {
                run.reset(new Run(source.get()));
                run->setUndoRedoEnabled(false);
            }
            run->from = from;
            run->pages = 0;
            run->printed = 0;
            // The page, fonts and device first, then the text in one edit: Qt
            // lays the run out once, not again for each setting made after.
            run->setDefaultFont(source->defaultFont());
            run->setDefaultTextOption(paperOption(source->defaultTextOption()));
            run->setUseDesignMetrics(source->useDesignMetrics());
            run->setIndentWidth(source->indentWidth());
            QTextFrameFormat frame = source->rootFrame()->frameFormat();
            frame.setMargin(margin);
            run->rootFrame()->setFrameFormat(frame);
            if (!whole && !staged && !sliced) {
                run->documentLayout()->setPaintDevice(device);
                run->setPageSize(body.size());
            }
            QTextCursor edit(run.get());
            edit.beginEditBlock();
            if (cut || within) {
                // Of a long table, only the rows this run lays out (and the
                // header's), copied alone: a copy of the whole table would take
                // as long as its layout.
                QTextDocument part;
                part.setUndoRedoEnabled(false);
                QTextCursor at(&part);
                const auto text = [this, &at](int a, int b) {
                    if (a >= b)
                        return;
                    QTextCursor selection(source.get());
                    selection.setPosition(a);
                    selection.setPosition(b, QTextCursor::KeepAnchor);
                    at.movePosition(QTextCursor::End);
                    const bool fresh = at.block().length() == 1;
                    const int start = at.position();
                    at.insertFragment(selection.selection());
                    if (fresh && a > 0) {
                        const QTextBlock first = source->findBlock(a);
                        QTextCursor head(at.document()->findBlock(start));
                        head.setBlockFormat(first.blockFormat());
                        head.setBlockCharFormat(first.charFormat());
                    }
                };
                if (within) {
                    const int header = within->format().headerRowCount();
                    QTextTable *rest = rowsOf(within, header > 0 ? 0 : row0, cutWithin ? row1 : within->rows(), at);
                    if (header > 0 && row0 > header)
                        rest->removeRows(header, row0 - header);
                    offset = textFrom - (rest->lastPosition() + 1);
                }
                if (!cutWithin)
                    text(within ? textFrom : from, cut ? cut->firstPosition() - 1 : to);
                if (cut && !cutWithin)
                    rowsOf(cut, 0, row1, at);
                edit.insertFragment(QTextDocumentFragment(&part));
            } else if (!whole && !staged) {
                QTextCursor selection(source.get());
                selection.setPosition(from);
                selection.setPosition(to, QTextCursor::KeepAnchor);
                edit.insertFragment(selection.selection());
            }
            QTextCursor head(run.get());
            if (within) {
                // The rows go on at the top of a page, where Qt's own print has
                // no line before them.
                QTextBlockFormat none;
                none.setLineHeight(0, QTextBlockFormat::FixedHeight);
                head.setBlockFormat(none);
            } else {
                // The first paragraph as in the source; past the first page it
                // goes on at the top of a page, where the layout gives it no
                // space above, and after a cut within it, no first-line indent
                // nor list mark.
                const QTextBlock first = source->findBlock(from);
                QTextBlockFormat format = first.blockFormat();
                // The list the copy is in: lists are numbered apart in each
                // document.
                format.setObjectIndex(head.block().blockFormat().objectIndex());
                if (from > 0) {
                    if (!(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                        format.setTopMargin(0);
                    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
                }
                if (from > first.position()) {
                    format.setTextIndent(0);
                    if (const QTextList *list = first.textList())
                        format.setIndent(format.indent() + list->format().indent());
                }
                head.setBlockFormat(format);
                head.setBlockCharFormat(first.charFormat());
            }
            breakLongLines(run.get());
            edit.endEditBlock();
            if (whole || staged || sliced) {
                run->documentLayout()->setPaintDevice(device);
                run->setPageSize(body.size());
            }
            if (sliced) {
                laying = run;
                layingTo = to;
                layAt = 0;
                return later();
            }
        }
        const int count = run->pageCount();
        ++layouts;

        QAbstractTextDocumentLayout *layout = run->documentLayout();
        const auto pageOf = [pageHeight](double y) { return int(y / pageHeight); };
        if (cut) {
            // The run ends before the last page that begins with a row of
            // the cut table, all rows above it ended on the pages before,
            // and no cell nor list going on across its top; the next run
            // begins with that row, at the top of a page as in the whole.
            const auto *piece = qobject_cast<QTextTable *>(run->rootFrame()->childFrames().last());
            const int header = cut->format().headerRowCount();
            const int shift = cutWithin ? row0 - header : 0; // from a row of the piece to the source's
            int cutAt = -1;
            // The lowest line above the row: of the rows above, and of the
            // text before the table.
            double above = -1;
            if (!cutWithin)
                above = layout->blockBoundingRect(run->findBlock(piece->firstPosition() - 1)).bottom() - 1;
            for (int r = 0; r < piece->rows(); ++r) {
                const int row = r + shift;
                const QTextBlock b = piece->cellAt(r, 0).firstCursorPosition().block();
                const int p = pageOf(layout->blockBoundingRect(b).top());
                if (p > safePages)
                    break;
                if (r >= header && p >= 1 && (above < 0 || pageOf(above) < p) && rowBegins(cut, row)
                    && !inList(cut->cellAt(row, 0).firstPosition())) {
                    run->pages = p;
                    cutAt = row;
                }
                for (int k = 0; k < piece->columns(); ++k) {
                    const QTextTableCell cell = piece->cellAt(r, k);
                    if (cell.row() != r || cell.column() != k)
                        continue;
                    const QTextBlock lastBlock = run->findBlock(cell.lastPosition());
                    const QRectF box = layout->blockBoundingRect(lastBlock);
                    above = qMax(above, box.bottom() - 1);
                }
            }
            if (cutAt > (cutWithin ? row0 : header - 1)) {
                next = cut->cellAt(cutAt, 0).firstPosition();
                return true;
            }
            // No row of those can begin a run: the next piece lays out more
            // of them (so that no piece lays out more than twice a run's
            // rows), unless the pages are as many as a run can have.
            if (count <= safePages + 1) {
                grown.insert(from, grow * 2);
                run.reset();
                next = from;
                return true;
            }
            why = QStringLiteral("a table or frame of the text is taller than %1 pages").arg(safePages);
            run.reset();
            return false;
        }

        // A run that holds a list may be as tall as Qt draws: no run
        // begins within the list.
        const int most = listIn(from, to) ? qtPages : safePages;
        if (to >= end && count <= most) {
            run->pages = count;
            next = end;
            return true;
        }
        // Each page's first line, when it is a line of the root frame; the
        // run ends before the last page that has one, and the next run
        // begins with that line.
        QVector<int> starts(count, -1);
        for (QTextFrame::iterator it = run->rootFrame()->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                const QRectF r = layout->frameBoundingRect(const_cast<QTextFrame *>(child));
                for (int p = pageOf(r.top()); p <= pageOf(r.bottom()) && p < count; ++p)
                    if (starts[p] == -1)
                        starts[p] = 0;
                continue;
            }
            const QTextBlock block = it.currentBlock();
            const QTextLayout *lines = block.layout();
            const double top = lines->position().y();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const int p = pageOf(top + line.y());
                // Never within a list: the next run would number it anew.
                if (p < count && starts[p] == -1)
                    starts[p] = inList(offset + block.position() + line.textStart())
                                    ? 0
                                    : block.position() + line.textStart();
            }
        }
        for (int p = qMin(count - 1, most); p >= 1; --p) {
            if (starts[p] > 0) {
                run->pages = p;
                next = offset + starts[p];
                return true;
            }
        }
        // A frame fills every page after the first: the run grows to hold
        // it, as long as Qt can draw it.
        if (count > most || to >= end) {
            run.reset();
            // A table found too tall only now is laid out fewer rows a run.
            for (QTextFrame *frame : root->childFrames()) {
                const auto *table = qobject_cast<const QTextTable *>(frame);
                const int at = frame->firstPosition();
                if (!table || at < textFrom || at >= to || caps.value(at, table->rows()) < 2
                    || !cuttable(table) || !anyRowBegins(table, [this](int p) { return inList(p); }))
                    continue;
                caps.insert(at, caps.value(at, table->rows()) / 2);
                next = from;
                return true;
            }
            why = QStringLiteral("a table, list or frame of the text is taller than %1 pages").arg(most);
            return false;
        }
    }
}
