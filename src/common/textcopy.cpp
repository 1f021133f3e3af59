#include "common/textcopy.h"

#include "common/uncounted.h"

#include <QPair>
#include <QSet>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {
// Set by a test only.
int cellsAPiece = TextCopy::cellsTakenAPiece;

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
            && cellsWithin(child) > cellsAPiece)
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

// Only the settings and the pictures added to the document are taken here,
// with where the parts end.
TextCopy::TextCopy(const QTextDocument &document)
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
    const int cells = cellsAPiece;
    const auto textTo = [&](int from, int to) {
        while (from < to) {
            const int end = partEnd(document, from, to, most, mostItems);
            parts.append({from, end, -1});
            from = end;
        }
    };
    // A long table is copied some rows a piece, straight into the copy: a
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

TextCopy::~TextCopy() = default;

void TextCopy::setCellsTakenAPiece(int cells)
{
    cellsAPiece = cells;
}

bool TextCopy::takeNext()
{
    const Uncounted uncounted;
    if (!why.isEmpty() || taken || !source)
        return why.isEmpty();
    if (!origin || changed) {
        why = QStringLiteral("the text changed before it was copied");
        return false;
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
            return true;
        } else {
            appendJoined(source.get(), part, partLists, listCopies);
            part = QTextDocumentFragment();
            copied = false;
        }
        ++partsTaken;
    }
    if (partsTaken < parts.size() || !steps.empty())
        return true;
    listCopies.clear();
    ids.clear();
    watch.reset();
    taken = true;
    return true;
}

std::unique_ptr<QTextDocument> TextCopy::release()
{
    return std::move(source);
}

int TextCopy::listId(const QTextList *list)
{
    return ids.insert(list, ids.value(list, ids.size())).value();
}

void TextCopy::takeBlockFormat(const QTextBlock &block)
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
void TextCopy::takeRows(int at, int first, int last)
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

void TextCopy::takeAfter(int at)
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

void TextCopy::takeFrame(int at)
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

void TextCopy::beginSteps()
{
    // The pieces to come are one edit block, as a long table of the text is.
    if (!stepsEdit) {
        QTextCursor(source.get()).beginEditBlock();
        stepsEdit = true;
    }
}

void TextCopy::takeFrameText(const QTextFrame *frame, QTextFrame *copy)
{
    const int from = frame->firstPosition(), last = frame->lastPosition();
    takeFlow(from, last, longFrames(frame, from, last), [copy] { return copy->lastCursorPosition(); });
}

void TextCopy::copyRows(const QTextTable *table, int first, int last, QTextTable *&copy, QTextCursor at)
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
void TextCopy::takeCell(const QTextTableCell &cell, QTextTable *copy)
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

void TextCopy::takeFlow(int from, int last, const QVector<const QTextFrame *> &longs,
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
            for (const auto &rows : rowPieces(*origin, table, cellsAPiece, PART_ITEMS))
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
void TextCopy::takeRange(int from, int last, QTextCursor &to)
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
