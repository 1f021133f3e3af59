#ifndef QVN_TEXTCOPY_H
#define QVN_TEXTCOPY_H

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>

class QTextBlock;
class QTextFrame;
class QTextList;
class QTextTable;
class QTextTableCell;

// Copies a text document a piece at a time, so that a long text never holds
// the window: a part of some paragraphs at a time (a copy at once blocks the
// window a second for 60,000 lines), each first copied out of the text in a
// piece of its own and joined to the copy in the next, so that a piece does
// half the work of QTextDocument::clone for its part and none copies much of
// a list. A long table is copied some rows a piece, straight into the copy,
// at any depth: in the text, in a cell of another table or in a frame. The
// text must stay unchanged until the copy is whole: an edit or its deletion
// before fails the copy (see failure).
class TextCopy
{
public:
    // Takes only the settings and the pictures added to `document`, with
    // where its parts end.
    explicit TextCopy(const QTextDocument &document);
    ~TextCopy();

    // Copies the next piece; false once the text changed or went before
    // the copy was whole.
    bool takeNext();
    bool whole() const { return taken; }
    QString failure() const { return why; }
    // The copy as it stands: the whole text once whole().
    const QTextDocument &copy() const { return *source; }
    // Hands the copy over; nothing is copied after.
    std::unique_ptr<QTextDocument> release();

    // Cells of a long table copied a piece at most: a table of more is
    // copied some rows a piece.
    static constexpr int cellsTakenAPiece = 3000;
    // Test seam: copies made from now on take at most `cells` a piece, so
    // that a test's tables of a few pieces are short.
    static void setCellsTakenAPiece(int cells);

private:
    Q_DISABLE_COPY(TextCopy)

    // Copies rows `first` to `last` (not included) of the long table at
    // `at` of the text into the copy; the last rows also the start of the
    // text after the table.
    void takeRows(int at, int first, int last);
    // Copies rows `first` to `last` (not included) of `table` into `copy`,
    // made at `at` when null.
    void copyRows(const QTextTable *table, int first, int last, QTextTable *&copy, QTextCursor at);
    // Copies `cell` into its copy in `copy`, a long table within it in the
    // pieces to come.
    void takeCell(const QTextTableCell &cell, QTextTable *copy);
    // The pieces to come copy the text from `from` to `last` to where `end`
    // says, the frames `longs` within it some rows or parts a piece.
    void takeFlow(int from, int last, const QVector<const QTextFrame *> &longs,
                  const std::function<QTextCursor()> &end);
    // Copies the long frame (not a table) of the text at `at` to the end of
    // the copy, its text in the pieces to come, then the paragraphs after
    // it up to where the next part goes on.
    void takeFrame(int at);
    // The pieces to come copy the text of `frame` into `copy`.
    void takeFrameText(const QTextFrame *frame, QTextFrame *copy);
    // The paragraphs after a frame ending before `at`, up to where the next
    // part goes on.
    void takeAfter(int at);
    // The steps to come are one edit block.
    void beginSteps();
    // Copies the text from `from` to `last` to `to`.
    void takeRange(int from, int last, QTextCursor &to);
    // Sets the copy's last paragraph as `block` of the text is, its list
    // joined to the list's copy.
    void takeBlockFormat(const QTextBlock &block);
    // A list of the text, numbered in the order first met.
    int listId(const QTextList *list);

    // The copy, until it is handed over.
    std::unique_ptr<QTextDocument> source;
    // The text, until it is copied; changed when it was edited or replaced
    // before.
    QPointer<QTextDocument> origin;
    std::unique_ptr<QObject> watch;
    bool changed = false;
    // The parts of the text, in order: from where to where each is copied
    // out of the text, past the first character of a paragraph of the root
    // frame (or to a long table), each holding some paragraphs or list
    // items; or, where `table` is its first position, the rows from `from`
    // to `to` of a long table. The part copied, and the list each of its
    // paragraphs is in (-1: none), so that the copy joins a list's parts.
    struct Part {
        int from;
        int to;
        int table;
        // A long frame that is not a table: its first position.
        int frame = -1;
    };
    QVector<Part> parts;
    int partsTaken = 0;
    bool copied = false;
    QTextDocumentFragment part;
    QVector<int> partLists;
    QHash<const QTextList *, int> ids;
    // A list of the text: the object index of its copy.
    QHash<int, int> listCopies;
    // The copy of the long table being taken.
    QTextTable *rowsCopy = nullptr;
    // The copy of long tables within cells, a step a piece, before the
    // parts that follow; within one edit block.
    std::deque<std::function<void()>> steps;
    bool stepsEdit = false;
    bool taken = false;
    QString why;
};

#endif
