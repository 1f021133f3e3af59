#include "common/textprinter.h"

#include "common/threadstart.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QThread>
#include <QVector>

#include <atomic>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>

// The screen resolution Qt's text layout scales frame margins from, to the
// paint device's.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
// Thrown out of Qt's layout once the print is told to stop: Qt lays a table
// out in one call, which may run for many seconds.
struct LayoutHalted {
};

// What Qt's own frames hold when a layout is ended within them is never
// released (Qt is built without unwinding's cleanups): some kilobytes of the
// copy's formats and fonts a stopped print, which the leak checker is not to
// count. So the copy is made, and laid out, where it does not count.
#if defined(__SANITIZE_ADDRESS__)
using Uncounted = __lsan::ScopedDisabler;
#else
struct Uncounted {
    Uncounted() {}
};
#endif

// Nothing scrolls on paper: lines that the view on screen keeps wrap at
// blanks. Words stay whole, as Qt's print and the screen show them, also in
// the cells of a table, whose columns Qt makes as wide as their widest
// word (see breakWords).
QTextOption paperOption(QTextOption option)
{
    if (option.wrapMode() == QTextOption::NoWrap || option.wrapMode() == QTextOption::ManualWrap)
        option.setWrapMode(QTextOption::WordWrap);
    return option;
}

// How many times the page's width a layout of whole words needs (a word
// wider than a line, a table whose words side by side are), where it runs
// past the page's right-hand edge, or 0. What reaches into the margin stays
// on the paper, as in Qt's print (a table as wide as a line is laid out a
// pixel wider).
double pastThePage(QTextDocument *text)
{
    const QPaintDevice *device = text->documentLayout()->paintDevice();
    const double margin = text->rootFrame()->frameFormat().rightMargin()
                          * (device ? device->logicalDpiY() : qt_defaultDpiY()) / qt_defaultDpiY();
    const double page = text->pageSize().width();
    const double reach = text->documentLayout()->documentSize().width() - margin;
    if (text->defaultTextOption().wrapMode() != QTextOption::WordWrap || reach <= page + 0.5)
        return 0;
    // A page wider by this holds it to its right-hand edge.
    return (reach - margin) / (page - margin);
}

// Whole words are drawn at most this much smaller to fit the page: past
// it, words break where a line ends.
constexpr double MOST_WIDEN = 1.5;

// Words break where a line ends, so that nothing runs off the page.
void breakWords(QTextDocument *text)
{
    QTextOption option = text->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setDefaultTextOption(option);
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

// Paragraphs, and items of lists, a part of the text copied when Print is
// pressed holds at most: joining a part's items to their list takes time in
// proportion to the list's items.
constexpr int PART_BLOCKS = 2000;
constexpr int PART_ITEMS = 40;

// The top-level table holding `at`, or null.
QTextTable *tableAt(const QTextDocument &source, int at)
{
    QTextFrame *frame = source.frameAt(at);
    auto *table = qobject_cast<QTextTable *>(frame);
    return table && frame->parentFrame() == source.rootFrame() ? table : nullptr;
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

// The lists of `table` whose items lie in more than one of its cells: as
// its rows are copied, their items are joined to the list's copy.
QSet<const QTextList *> listsAcross(const QTextDocument &document, const QTextTable *table)
{
    QSet<const QTextList *> seen, across;
    for (QTextBlock b = document.findBlock(table->firstPosition()); b.isValid() && b.position() <= table->lastPosition();
         b = b.next()) {
        const QTextList *list = b.textList();
        if (!list || seen.contains(list))
            continue;
        seen.insert(list);
        const QTextTableCell cell = table->cellAt(b.position());
        const int lastItem = list->item(list->count() - 1).position();
        if (list->item(0).position() < cell.firstPosition() || lastItem > cell.lastPosition())
            across.insert(list);
    }
    return across;
}

// The cells of the tables of `frame` at any depth, itself too: what copying
// it at once takes time in proportion to.
qint64 cellsWithin(const QTextFrame *frame)
{
    const auto *table = qobject_cast<const QTextTable *>(frame);
    qint64 cells = table ? qint64(table->rows()) * table->columns() : 0;
    for (const QTextFrame *child : frame->childFrames())
        cells += cellsWithin(child);
    return cells;
}

// The frames of `frame` from `from` to `to` that are too long to copy at
// once, in order.
QVector<const QTextFrame *> longFrames(const QTextFrame *frame, int from, int to)
{
    QVector<const QTextFrame *> out;
    for (const QTextFrame *child : frame->childFrames())
        if (child->firstPosition() > from && child->lastPosition() < to
            && cellsWithin(child) > TextPrinter::cellsTakenAPiece)
            out.append(child);
    return out;
}

// The rows of a long table copied a piece each, from where to where: some
// cells a piece, and some items of lists across cells, which are joined to
// their list one by one.
QVector<QPair<int, int>> rowPieces(const QTextDocument &document, const QTextTable *table, int cells, int mostItems)
{
    const QSet<const QTextList *> across = listsAcross(document, table);
    QVector<int> items(table->rows(), 0);
    for (QTextBlock b = document.findBlock(table->firstPosition());
         !across.isEmpty() && b.isValid() && b.position() <= table->lastPosition(); b = b.next())
        if (across.contains(b.textList()))
            ++items[table->cellAt(b.position()).row()];
    QVector<QPair<int, int>> pieces;
    for (int r = 0; r < table->rows();) {
        int end = r + 1, taken = items.at(r);
        while (end < table->rows() && (end - r + 1) * table->columns() <= cells && taken + items.at(end) <= mostItems)
            taken += items.at(end++);
        pieces.append({r, end});
        r = end;
    }
    return pieces;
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

// Joins the paragraphs of `document` from `start` on to the lists `lists`
// names (-1: none): each list's items to the list `copies` holds for it (the
// first one met makes it). Qt makes a list of its own of a list's items in
// each part copied.
void joinLists(QTextDocument *document, int start, const QVector<int> &lists, QHash<int, int> &copies)
{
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
    joinLists(document, start, lists, copies);
}
} // namespace

// The text is copied into the source in the first pieces, a part of some
// paragraphs at a time (a copy at once blocks the window a second for
// 60,000 lines), each first copied out of the text in a piece of its own and
// joined to the source in the next: a piece so does half the work of
// QTextDocument::clone for its part, and none copies much of a list. A
// long table of paragraphs alone is a part of its own, copied some rows a
// piece. Here only the settings and the pictures added to the document are
// taken, with where the parts end.
TextPrinter::TextPrinter(const QTextDocument &document)
    : origin(const_cast<QTextDocument *>(&document)), watch(new QObject)
{
    const Uncounted uncounted;
    source.reset(new QTextDocument);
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
    const int most = PART_BLOCKS;
    const int mostItems = PART_ITEMS;
    const int cells = cellsTakenAPiece;
    const auto textTo = [&](int from, int to) {
        while (from < to) {
            const int end = partEnd(document, from, to, most, mostItems);
            parts.append({from, end, -1});
            from = end;
        }
    };
    // A long table is copied some rows a piece, straight into the source: a
    // part copied at once takes time in proportion to its cells. Another
    // frame that holds one is a part of its own, copied as a cell is.
    int from = 0;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (cellsWithin(frame) <= cells)
            continue;
        textTo(from, frame->firstPosition() - 1);
        if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
            for (const auto &rows : rowPieces(document, table, cells, mostItems))
                parts.append({rows.first, rows.second, table->firstPosition()});
        } else {
            parts.append({frame->firstPosition(), frame->lastPosition(), -1, frame->firstPosition()});
        }
        from = textAfter(document, frame->lastPosition() + 1);
    }
    textTo(from, document.characterCount() - 1);
    if (parts.isEmpty())
        parts.append({0, 0, -1});
    QObject::connect(origin, &QTextDocument::contentsChanged, watch.get(), [this] { changed = true; });
}

void TextPrinter::takeText()
{
    const Uncounted uncounted;
    if (!origin || changed) {
        why = QStringLiteral("the text changed before it was copied");
        return;
    }
    if (!steps.empty()) {
        const std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
        if (steps.empty()) {
            QTextCursor(source.get()).endEditBlock();
            stepsEdit = false;
        }
    } else {
        const Part &at = parts.at(partsTaken);
        if (at.table >= 0) {
            takeRows(at.table, at.from, at.to);
        } else if (at.frame >= 0) {
            takeFrame(at.frame);
        } else if (!copied) {
            QTextCursor selection(origin);
            selection.setPosition(at.from);
            selection.setPosition(at.to, QTextCursor::KeepAnchor);
            part = QTextDocumentFragment(selection);
            partLists.clear();
            // A part that ends before a table ends with the paragraph before
            // it, also an empty one.
            for (QTextBlock b = origin->findBlock(at.from); b.isValid() && b.position() <= at.to; b = b.next())
                partLists.append(b.textList() ? listId(b.textList()) : -1);
            copied = true;
            return;
        } else {
            appendJoined(source.get(), part, partLists, listCopies);
            part = QTextDocumentFragment();
            copied = false;
        }
        ++partsTaken;
    }
    if (partsTaken < parts.size() || !steps.empty())
        return;
    listCopies.clear();
    ids.clear();
    watch.reset();
    taken = true;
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
    if (first == 0) {
        edit.beginEditBlock();
        // A table first in the text: the empty paragraph before it is no
        // part's.
        if (at == 1)
            takeBlockFormat(origin->begin());
        edit.movePosition(QTextCursor::End);
    }
    copyRows(table, first, last, rowsCopy, edit);
    if (last == table->rows()) {
        takeAfter(table->lastPosition() + 1);
        rowsCopy = nullptr;
        edit.endEditBlock();
    }
}

void TextPrinter::takeAfter(int at)
{
    // The paragraphs after the frame up to where the next part goes on (Qt
    // would not carry the first one's format, nor begin a list item there):
    // its first character too.
    QTextCursor edit(source.get());
    const int resume = textAfter(*origin, at);
    for (QTextBlock b = origin->findBlock(at); b.isValid(); b = b.next()) {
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
}

void TextPrinter::takeFrame(int at)
{
    const QTextFrame *frame = nullptr;
    for (const QTextFrame *child : origin->rootFrame()->childFrames())
        if (child->firstPosition() == at)
            frame = child;
    beginSteps();
    // A frame first in the text: the empty paragraph before it is no part's.
    if (at == 1)
        takeBlockFormat(origin->begin());
    QTextCursor end(source.get());
    end.movePosition(QTextCursor::End);
    QTextFrame *copy = end.insertFrame(frame->frameFormat());
    takeFrameText(frame, copy);
    steps.push_back([this, after = frame->lastPosition() + 1] { takeAfter(after); });
}

void TextPrinter::beginSteps()
{
    // The pieces to come are one edit block, as a long table of the text is.
    if (!stepsEdit) {
        QTextCursor(source.get()).beginEditBlock();
        stepsEdit = true;
    }
}

void TextPrinter::takeFrameText(const QTextFrame *frame, QTextFrame *copy)
{
    const int from = frame->firstPosition(), last = frame->lastPosition();
    takeFlow(from, last, longFrames(frame, from, last), [copy] { return copy->lastCursorPosition(); });
}

void TextPrinter::copyRows(const QTextTable *table, int first, int last, QTextTable *&copy, QTextCursor at)
{
    // The rows the cells of these rows span to.
    int reach = last;
    for (int r = first; r < last; ++r)
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() == r && cell.column() == k)
                reach = qMax(reach, r + cell.rowSpan());
        }
    if (!copy)
        copy = at.insertTable(reach, table->columns(), table->format());
    else if (reach > copy->rows())
        copy->appendRows(reach - copy->rows());
    for (int r = first; r < last; ++r)
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() == r && cell.column() == k && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                copy->mergeCells(r, k, cell.rowSpan(), cell.columnSpan());
        }
    for (int r = first; r < last; ++r)
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() != r || cell.column() != k)
                continue;
            QTextTableCell cellCopy = copy->cellAt(r, k);
            // The cell's format is its first paragraph's character format.
            cellCopy.setFormat(cell.format());
            if (!plainCell(*origin, table, cell)) {
                takeCell(cell, copy);
                continue;
            }
            QTextCursor to = cellCopy.firstCursorPosition();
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
}

// A cell of lists or tables, copied as a fragment; a long table within it
// is copied some rows a piece in the pieces to come, with the text before
// and after it, into the cell's copy in `copy`.
void TextPrinter::takeCell(const QTextTableCell &cell, QTextTable *copy)
{
    const int r = cell.row(), k = cell.column();
    const QVector<const QTextFrame *> longs =
        longFrames(cell.begin().parentFrame(), cell.firstPosition(), cell.lastPosition());
    if (longs.isEmpty()) {
        QTextCursor to = copy->cellAt(r, k).firstCursorPosition();
        takeRange(cell.firstPosition(), cell.lastPosition(), to);
        return;
    }
    takeFlow(cell.firstPosition(), cell.lastPosition(), longs,
             [copy, r, k] { return copy->cellAt(r, k).lastCursorPosition(); });
}

void TextPrinter::takeFlow(int from, int last, const QVector<const QTextFrame *> &longs,
                           const std::function<QTextCursor()> &end)
{
    beginSteps();
    for (const QTextFrame *inner : longs) {
        const int to = inner->firstPosition() - 1;
        steps.push_back([this, from, to, end] {
            QTextCursor at = end();
            takeRange(from, to, at);
        });
        if (const auto *table = qobject_cast<const QTextTable *>(inner)) {
            const auto innerCopy = std::make_shared<QTextTable *>(nullptr);
            for (const auto &rows : rowPieces(*origin, table, cellsTakenAPiece, PART_ITEMS))
                steps.push_back(
                    [this, table, rows, innerCopy, end] { copyRows(table, rows.first, rows.second, *innerCopy, end()); });
        } else {
            steps.push_back([this, inner, end] { takeFrameText(inner, end().insertFrame(inner->frameFormat())); });
        }
        from = inner->lastPosition() + 1;
    }
    steps.push_back([this, from, last, end] {
        QTextCursor at = end();
        takeRange(from, last, at);
    });
}

// Qt puts a paragraph break before a fragment that begins with a list item,
// which goes, and does not carry the first paragraph's format.
void TextPrinter::takeRange(int from, int last, QTextCursor &to)
{
    QTextCursor selection(origin);
    selection.setPosition(from);
    selection.setPosition(last, QTextCursor::KeepAnchor);
    const int start = to.position();
    to.insertFragment(QTextDocumentFragment(selection));
    const QTextBlock first = origin->findBlock(from);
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
    // A list of several cells is one list in the copy too.
    QVector<int> lists;
    for (QTextBlock b = first; b.isValid() && b.position() <= last; b = b.next())
        lists.append(b.textList() ? listId(b.textList()) : -1);
    joinLists(source.get(), start, lists, listCopies);
}


// A device of the layout's resolution, for the layout alone: Qt lays text
// out from a device's resolution only, and asks for it in every cell and
// paragraph it lays out. Once `halt` is set, the layout is ended there; the
// copy it leaves is only deleted.
class TextPrinter::Resolution : public QPaintDevice
{
public:
    // `asked`, when given, counts the layout's questions: its progress.
    Resolution(int dpi, const std::atomic<bool> &halt, std::atomic<qint64> *asked = nullptr)
        : dpi(dpi), halt(halt), asked(asked)
    {
    }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (halt.load(std::memory_order_relaxed))
            throw LayoutHalted();
        if (asked)
            asked->fetch_add(1, std::memory_order_relaxed);
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int dpi;
    const std::atomic<bool> &halt;
    std::atomic<qint64> *asked;
};

// The copy and the outcome of its layout, shared between the window's
// thread and the layout's: the layout's thread owns the copy while it lays
// it out, then gives it back to the window's thread, or deletes it when told
// to stop. The fonts of a layout are those of the thread that made it, and
// go with the thread: it waits, idle, until the pages are painted and the
// copy deleted.
class TextPrinter::Layout
{
public:
    std::mutex lock;
    std::condition_variable ended;
    std::unique_ptr<QTextDocument> text;
    std::unique_ptr<Resolution> device;
    bool stop = false;
    // Set with stop: read in the layout's every step.
    std::atomic<bool> halt{false};
    // The questions the layout under way has asked of its device, and
    // about how many it will ask in all: Qt asks some 16 a cell and 5 a
    // paragraph, and a layout again as many as the one before.
    std::atomic<qint64> asked{0};
    std::atomic<qint64> expected{1};
    bool finished = false;
    bool released = false;
    // Once finished: the pages, the layout's resolution, or why not.
    int pages = 0;
    int dpi = 0;
    QString why;
    // How many times the page's width the text is laid out on, and drawn
    // that much smaller: where whole words are wider than the page.
    double widen = 1;
    // While it runs: the characters laid out of all, and the height they
    // reach in device pixels.
    qint64 reached = 0;
    qint64 total = 1;
    double height = 0;

    // Lays the text out once told to, then waits, idle, to be released.
    void layOut(QSizeF body, int deviceDpi, int margin);

private:
    // Lays the text out at `dpi`: it fits within what Qt draws, it is taller
    // (`height`: the whole's at that resolution, estimated when the layout
    // stopped before its end), its heights go back up, or the layout was
    // told to stop.
    enum Outcome { Fits, Tall, Backwards, Stopped };
    Outcome layOutAt(int dpi, QSizeF body, int deviceDpi, double &height);
    // Lays the text out at the highest resolution that fits, from `at` on,
    // or says why it cannot be printed.
    void fit(QSizeF body, int deviceDpi, int margin, int &at, QString &failure);
    bool stopped()
    {
        std::lock_guard<std::mutex> hold(lock);
        return stop;
    }
};

namespace {
// Paragraphs of the root frame laid out a step: the progress moves, and a
// stop is seen, between steps.
constexpr int STEP_BLOCKS = 500;

bool frameInOrder(const QAbstractTextDocumentLayout *layout, QTextFrame *frame, double &top,
                  const std::atomic<bool> &halt);

// Whether the paragraphs and frames from `it` on stand each at or below the
// one before, from `top` on (left at the lowest top met). Qt's positions are
// fixed-point: past 2^25 pixels they wrap round, in whatever frame, to a
// height that may look small and whole: some 2^26 pixels back, where Qt's
// own steps back are less than a page (the line after a table with no
// border that runs over a page stands a pixel above its last row's top).
// `first`, when given, is set to the first paragraph's top.
bool flowInOrder(const QAbstractTextDocumentLayout *layout, QTextFrame::iterator it, double &top,
                 const std::atomic<bool> &halt, double *first = nullptr)
{
    const double slack = layout->document()->pageSize().height();
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            // A frame that floats stands beside what follows it.
            const bool floats = child->frameFormat().position() != QTextFrameFormat::InFlow;
            double below = top;
            if (!frameInOrder(layout, child, below, halt))
                return false;
            if (!floats)
                top = below;
        } else if (it.currentBlock().isValid()) {
            const double y = layout->blockBoundingRect(it.currentBlock()).top();
            if (y < top - slack)
                return false;
            top = qMax(top, y);
            if (first) {
                *first = y;
                first = nullptr;
            }
        }
    }
    return true;
}

// The same for a frame: a table's rows each begin at or below where the
// cells of the row before that span no further began.
bool frameInOrder(const QAbstractTextDocumentLayout *layout, QTextFrame *frame, double &top,
                  const std::atomic<bool> &halt)
{
    auto *table = qobject_cast<QTextTable *>(frame);
    if (!table)
        return flowInOrder(layout, frame->begin(), top, halt);
    double floor = top;
    double lowest = top;
    for (int r = 0; r < table->rows(); ++r) {
        if (halt.load(std::memory_order_relaxed))
            throw LayoutHalted();
        double next = floor;
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() != r || cell.column() != k)
                continue;
            double in = floor;
            double first = floor;
            if (!flowInOrder(layout, cell.begin(), in, halt, &first))
                return false;
            lowest = qMax(lowest, in);
            if (cell.rowSpan() == 1)
                next = qMax(next, first);
        }
        floor = next;
    }
    top = lowest;
    return true;
}
} // namespace

TextPrinter::Layout::Outcome TextPrinter::Layout::layOutAt(int at, QSizeF body, int deviceDpi, double &height)
{
    QAbstractTextDocumentLayout *layout = text->documentLayout();
    if (asked > 0)
        expected = asked.load();
    asked = 0;
    std::unique_ptr<Resolution> next(new Resolution(at, halt, &asked));
    layout->setPaintDevice(next.get());
    device = std::move(next);
    const double s = double(at) / deviceDpi;
    text->setPageSize(QSizeF(body.width() * s * widen, body.height() * s * widen));
    const QTextFrame *root = text->rootFrame();
    double last = 0;
    qint64 lastAt = 0;
    int n = 0;
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        const QTextBlock b = it.currentBlock();
        if (!b.isValid() || ++n % STEP_BLOCKS != 0)
            continue;
        const double bottom = layout->blockBoundingRect(b).bottom();
        if (stopped())
            return Stopped;
        if (bottom < last)
            return Backwards;
        if (bottom > qtDraws) {
            height = bottom * double(total) / b.position();
            return Tall;
        }
        last = bottom;
        lastAt = b.position();
        std::lock_guard<std::mutex> hold(lock);
        reached = lastAt;
        this->height = bottom / (s * widen);
    }
    height = layout->documentSize().height();
    if (stopped())
        return Stopped;
    double lowest = 0;
    if (height < last || text->pageCount() < 1 || !frameInOrder(layout, text->rootFrame(), lowest, halt) || height < lowest)
        return Backwards;
    return height > qtDraws ? Tall : Fits;
}

namespace {
// Whether the header rows of `table` are taller than `room`, laid out alone
// `width` wide on `device`: Qt then lays the table out in fewer pages than
// none, or thousands of blank ones.
bool headerTallerThan(const QTextTable *table, double room, double width, QPaintDevice *device)
{
    const int header = qMin(table->format().headerRowCount(), table->rows());
    if (header <= 0)
        return false;
    QTextCursor selection(table->document());
    selection.setPosition(table->cellAt(0, 0).firstPosition());
    selection.setPosition(table->cellAt(header - 1, table->columns() - 1).lastPosition(), QTextCursor::KeepAnchor);
    QTextDocument probe;
    probe.setUndoRedoEnabled(false);
    probe.setDefaultFont(table->document()->defaultFont());
    probe.setUseDesignMetrics(table->document()->useDesignMetrics());
    probe.documentLayout()->setPaintDevice(device);
    try {
        probe.setTextWidth(width);
        QTextCursor(&probe).insertFragment(selection.selection());
        for (QTextFrame *frame : probe.rootFrame()->childFrames()) {
            if (auto *copy = qobject_cast<QTextTable *>(frame)) {
                QTextTableFormat format = table->format();
                format.setHeaderRowCount(0);
                copy->setFormat(format);
                return probe.documentLayout()->frameBoundingRect(copy).height() > room;
            }
        }
    } catch (const LayoutHalted &) {
        // The probe goes without asking the device, which asks to stop.
        probe.documentLayout()->setPaintDevice(nullptr);
        throw;
    }
    return false;
}

double heightAtLeast(const QTextFrame::iterator &from, const std::atomic<bool> &halt);

// The least height of `frame` in pixels of Qt's screen resolution, from its
// tables' paddings and borders alone: what no layout at any resolution makes
// lower. Qt's layout of a table past its fixed-point range may never end.
double heightAtLeast(QTextFrame *frame, const std::atomic<bool> &halt)
{
    auto *table = qobject_cast<QTextTable *>(frame);
    if (!table)
        return heightAtLeast(frame->begin(), halt);
    const QTextTableFormat format = table->format();
    // A border between rows counts once: where borders collapse, it is one.
    const double around = format.border() + format.cellSpacing();
    double height = format.cellSpacing();
    for (int r = 0; r < table->rows(); ++r) {
        if (halt.load(std::memory_order_relaxed))
            throw LayoutHalted();
        double row = 0;
        for (int k = 0; k < table->columns(); ++k) {
            const QTextTableCell cell = table->cellAt(r, k);
            if (cell.row() != r || cell.column() != k || cell.rowSpan() != 1)
                continue;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            const auto padding = [&](QTextFormat::Property p) {
                return f.hasProperty(p) ? f.doubleProperty(p) : format.cellPadding();
            };
            row = qMax(row, padding(QTextFormat::TableCellTopPadding) + padding(QTextFormat::TableCellBottomPadding)
                                + heightAtLeast(cell.begin(), halt));
        }
        height += row + around;
    }
    return height;
}

// The same for the frames from `from` on, one below the other.
double heightAtLeast(const QTextFrame::iterator &from, const std::atomic<bool> &halt)
{
    double height = 0;
    for (QTextFrame::iterator it = from; !it.atEnd(); ++it)
        if (QTextFrame *child = it.currentFrame())
            if (child->frameFormat().position() == QTextFrameFormat::InFlow)
                height += heightAtLeast(child, halt);
    return height;
}

// The tables of `frame` and of its frames, at any depth.
void tablesIn(QTextFrame *frame, QVector<const QTextTable *> &out)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child))
            out.append(table);
        tablesIn(child, out);
    }
}
} // namespace

void TextPrinter::Layout::fit(QSizeF body, int deviceDpi, int margin, int &at, QString &failure)
{
    // A text's layout is made at the first question for it, and then lays
    // the whole text out at once for the screen, asking no device, so not
    // seeing a stop, for seconds: made here while the copy has no page,
    // which it lays nothing out for.
    text->setPageSize(QSizeF(0, 0));
    text->documentLayout();
    text->setDefaultTextOption(paperOption(text->defaultTextOption()));
    breakLongLines(text.get());
    const auto setMargin = [this, margin] {
        QTextFrameFormat frame = text->rootFrame()->frameFormat();
        frame.setMargin(margin * widen);
        text->rootFrame()->setFrameFormat(frame);
    };
    setMargin();
    total = qMax(1, text->characterCount());
    bool wentBack = false;
    QVector<const QTextTable *> tables;
    tablesIn(text->rootFrame(), tables);
    qint64 cells = 0;
    for (const QTextTable *table : qAsConst(tables))
        cells += qint64(table->rows()) * table->columns();
    expected = qMax<qint64>(1, 16 * cells + 5 * qint64(text->blockCount()));
    {
        Resolution here(deviceDpi, halt);
        const double deviceMargin = margin * double(deviceDpi) / qt_defaultDpiY();
        for (const QTextTable *table : qAsConst(tables))
            if (headerTallerThan(table, body.height() - 2 * deviceMargin, body.width() - 2 * deviceMargin, &here))
                failure = QStringLiteral("a table's header rows are taller than a page");
    }
    // Why a text `height` pixels tall at `at` cannot be printed.
    const auto tooLong = [&](double height) {
        const double pageHeight = body.height() * double(at) / deviceDpi * widen;
        return QStringLiteral("the text is about %1 pages, more than the %2 a print holds at this page size")
            .arg(qRound64(height / pageHeight))
            .arg(int(qtDraws / pageHeight));
    };
    // Straight to a resolution the text's least height fits in, with room
    // to spare: Qt's layout past its range may never end, nor be stopped.
    const double least = heightAtLeast(text->rootFrame(), halt) / qt_defaultDpiY();
    if (failure.isEmpty() && least * at > qtDraws) {
        at = int(qMax<double>(leastDpi, 0.9 * qtDraws / least));
        if (least * at > qtDraws)
            failure = tooLong(least * at);
    }
    while (failure.isEmpty()) {
        double height = 0;
        const Outcome outcome = layOutAt(at, body, deviceDpi, height);
        if (outcome == Stopped)
            break;
        // Past 2^25 pixels Qt's positions wrap round, and a layout Qt cannot
        // make goes back up too: the least resolution tells which.
        if (outcome == Backwards) {
            if (at > leastDpi) {
                at = leastDpi;
                wentBack = true;
                continue;
            }
            failure = QStringLiteral("Qt cannot lay the text out in pages (it makes %1 of them): a table's header "
                                     "rows may be taller than a page")
                          .arg(text->pageCount());
            break;
        }
        // As high a resolution as fits, with room to spare, at most the
        // device's.
        const int fits = int(qMin<double>(deviceDpi, at * 0.9 * qtDraws / qMax(height, 1.0)));
        if (outcome == Fits) {
            if (!wentBack || fits <= at) {
                const double past = pastThePage(text.get());
                if (past == 0)
                    break;
                // Wider by a hair: Qt rounds widths to its fixed point.
                if (widen * past * 1.001 <= MOST_WIDEN) {
                    widen *= past * 1.001;
                } else {
                    widen = 1;
                    breakWords(text.get());
                }
                setMargin();
                continue;
            }
            wentBack = false;
            at = fits;
            continue;
        }
        // Lower at least by half: an estimate made before a long table is
        // short.
        int lower = qMin(at / 2, fits);
        if (lower < leastDpi) {
            if (at > leastDpi) {
                lower = leastDpi;
            } else {
                failure = tooLong(height);
                break;
            }
        }
        at = lower;
    }
}

void TextPrinter::Layout::layOut(QSizeF body, int deviceDpi, int margin)
{
    int at = deviceDpi;
    QString failure;
    {
        const Uncounted uncounted;
        try {
            fit(body, deviceDpi, margin, at, failure);
        } catch (const LayoutHalted &) {
            // Told to stop within Qt's layout: the copy is left as it stands.
        }
    }
    std::unique_lock<std::mutex> hold(lock);
    if (stop) {
        halt = false;
        text.reset();
    } else {
        pages = text->pageCount();
        dpi = at;
        why = failure;
    }
    finished = true;
    ended.notify_all();
    ended.wait(hold, [this] { return released; });
    // Deleted here, whose it is, while its layout's fonts are still there;
    // nothing is laid out any more.
    halt = false;
    text.reset();
}

TextPrinter::~TextPrinter()
{
    halt();
}

void TextPrinter::halt()
{
    halted = true;
    if (!thread)
        return;
    {
        std::lock_guard<std::mutex> hold(layout->lock);
        layout->stop = true;
        layout->halt = true;
        layout->released = true;
        layout->ended.notify_all();
    }
    // Joined, and its last hold of the lock taken after it, so that what it
    // did is seen as done before what comes next (Qt's join alone is not
    // seen by the thread checker). A layout told to stop ends at the next
    // paragraph or cell it lays out.
    thread->wait();
    {
        std::lock_guard<std::mutex> hold(layout->lock);
    }
    delete thread;
    thread = nullptr;
}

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
    plan.first = qMax(1, from);
    plan.last = qMax(0, to);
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
    body = QSizeF(device->width(), device->height());
    pageNumberAt = QPointF(body.width() - deviceMargin, body.height() - deviceMargin
                                                            + QFontMetrics(source->defaultFont(), device).ascent()
                                                            + 5 * dpiy / 72.0);
}

void TextPrinter::startLayout()
{
    layout = std::make_shared<Layout>();
    layout->text = std::move(source);
    const std::shared_ptr<Layout> shared = layout;
    const QSizeF page = body;
    const int dpi = device->logicalDpiY();
    const int m = margin;
    thread = QThread::create([shared, page, dpi, m] { shared->layOut(page, dpi, m); });
    thread->setObjectName(QStringLiteral("qvn text layout"));
    // The copy is the thread's from now on: its layout's timers are.
    layout->text->moveToThread(thread);
    if (!ThreadStart::start(thread)) {
        why = QStringLiteral("no thread could be made for its layout: ") + ThreadStart::failure();
        // Never run: its copy, without a layout nor timers, is deleted here.
        source = std::move(layout->text);
    }
}

bool TextPrinter::laidOut()
{
    if (ready)
        return true;
    {
        std::unique_lock<std::mutex> hold(layout->lock);
        // A little, so that a piece neither spins nor holds the window.
        if (!layout->ended.wait_for(hold, std::chrono::milliseconds(10), [this] { return layout->finished; }))
            return false;
        why = layout->why;
        pages = layout->pages;
        scale = double(layout->dpi) / device->logicalDpiY() * layout->widen;
    }
    page = QSizeF(body.width() * scale, body.height() * scale);
    ready = true;
    if (why.isEmpty())
        why = plan.nothingIn(pages);
    return true;
}

int TextPrinter::pagesToDo() const
{
    if (ready)
        return int(qBound<qint64>(done, plan.count(pages), std::numeric_limits<int>::max()));
    if (!layout)
        return 0;
    std::lock_guard<std::mutex> hold(layout->lock);
    if (layout->reached == 0)
        return 0;
    const double pagesSoFar = layout->height / body.height();
    const int likely = int(std::ceil(pagesSoFar * double(layout->total) / double(layout->reached)));
    return int(qBound<qint64>(0, plan.count(qMax(1, likely)), std::numeric_limits<int>::max()));
}

int TextPrinter::progressDone() const
{
    if (ready || !layout)
        return pagesDone();
    return int(qMin<qint64>(990, 1000 * layout->asked.load() / qMax<qint64>(1, layout->expected.load())));
}

int TextPrinter::progressToDo() const
{
    return ready || !layout ? pagesToDo() : 1000;
}

QString TextPrinter::progressFormat() const
{
    return ready || !layout ? QString() : QStringLiteral("Laying out the text: %p%");
}

bool TextPrinter::pagesKnown() const
{
    return ready;
}

bool TextPrinter::paintNext()
{
    if (!why.isEmpty() || halted)
        return false;
    if (!taken) {
        takeText();
        if (taken && why.isEmpty())
            startLayout();
        return why.isEmpty();
    }
    if (!laidOut())
        return true;
    if (!why.isEmpty() || sent >= plan.count(pages))
        return false;
    const int number = plan.at(sent, pages);
    ++sent;
    paintPage(number - 1, number);
    return true;
}

void TextPrinter::paintPage(int index, int number)
{
    if (done > 0)
        device->newPage();
    // QTextDocument::print's page: the layout is drawn from the page's top,
    // scaled from its resolution to the device's, the page number in the
    // document's font at the foot.
    const QTextDocument *text = layout->text.get();
    painter->save();
    painter->scale(1 / scale, 1 / scale);
    painter->translate(0, -index * page.height());
    const QRectF view(0, index * page.height(), page.width(), page.height());
    QAbstractTextDocumentLayout::PaintContext context;
    painter->setClipRect(view);
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    text->documentLayout()->draw(painter, context);
    painter->restore();
    painter->save();
    painter->setFont(QFont(text->defaultFont()));
    ++done;
    const QString mark = QString::number(number);
    painter->drawText(qRound(pageNumberAt.x() - painter->fontMetrics().horizontalAdvance(mark)),
                      qRound(pageNumberAt.y()), mark);
    painter->restore();
}
