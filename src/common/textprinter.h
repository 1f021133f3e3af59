#ifndef QVN_TEXTPRINTER_H
#define QVN_TEXTPRINTER_H

#include "common/pageplan.h"
#include "common/printrun.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextDocumentFragment>
#include <QHash>
#include <QVector>
#include <QPointer>
#include <QTextDocument>

#include <deque>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextBlock;
class QTextList;
class QTextTableCell;
class QTextCursor;
class QTextFrame;
class QTextTable;
class QThread;

// Prints a text document as QTextDocument::print does (2 cm margins, the page
// number at the foot of each page on the right, fonts at the device's
// resolution), however long it is. The first pieces copy the text a part a
// piece; the copy is then laid out whole once, on a thread of its own, and
// every page (the page range, copies and page order asked for) is painted
// from that one layout, a page a piece. Qt draws nothing past 2^23 pixels
// of a layout, some 600 pages at 1,200 dots per inch: a text taller than
// that at the device's resolution is laid out at a lower one and the
// painter scaled, as Qt's own print of a paginated document does, down to
// the screen's; a text taller still fails the print (see failure), as does
// a layout Qt cannot make (a page count below one).
class TextPrinter : public PrintRun::Pages
{
public:
    // Prints a copy of `document`, taken in the first pieces, as it stands
    // now: it must be kept unchanged until the copy is taken (see
    // setOnTaken), or the print fails. Edits made after do not reach it.
    explicit TextPrinter(const QTextDocument &document);
    ~TextPrinter() override;

    // Prints every page on `device` (or those from `first` to `last`, when
    // `first` is 1 or more); true when all were painted and the painter ended
    // well.
    static bool print(QPagedPaintDevice *device, const QTextDocument &document, int first = 0, int last = 0);

    // Only the pages from `first` to `last` (counted from 1) are painted,
    // with their own numbers, as a print dialog's page range asks.
    void setPageRange(int first, int last);
    // The page range, copies and page order a print dialog asks for.
    void setPlan(const PagePlan &plan);

    void prepare(QPagedPaintDevice *device) override;
    void begin(QPagedPaintDevice *device, QPainter *painter) override;
    // A piece copies a part of the text, waits a little for the layout, or
    // paints a page.
    bool paintNext() override;
    int pagesDone() const override { return done; }
    // The pages to print; while the text is laid out, those it is likely to
    // fill at the rate so far (0 before the layout begins).
    int pagesToDo() const override;
    bool pagesKnown() const override;
    // While the text is laid out, how far the layout has come, in
    // thousandths; the pages before and after.
    int progressDone() const override;
    int progressToDo() const override;
    QString progressFormat() const override;
    QString failure() const override { return why; }
    // Stops the layout within a cell or paragraph and joins its thread:
    // nothing more is painted.
    void halt() override;
    // Called once the whole text is copied, before it is laid out.
    void setOnTaken(std::function<void()> call) { onTaken = std::move(call); }
    // The copy printed, until it is handed to its layout (in the call
    // setOnTaken sets, it is whole).
    const QTextDocument &textCopy() const;

    // Layout pixels Qt draws, and the least resolution a text is laid out
    // at to stay within them (the screen's, as Qt's own print of a
    // paginated document).
    static constexpr double qtDraws = 1 << 23;
    static constexpr int leastDpi = 96;
    // Cells of a long table copied a piece at most: a table of more is
    // copied some rows a piece.
    static constexpr int cellsTakenAPiece = 3000;

private:
    Q_DISABLE_COPY(TextPrinter)

    class Layout;
    class Resolution;
    // Hands the copy to the layout's thread.
    void startLayout();
    // Takes the layout's outcome once its thread has ended; false while it
    // runs.
    bool laidOut();
    // Paints page `index` (from 0) of the layout, numbered `number`.
    void paintPage(int index, int number);

    // The first pieces take the text into the source: a part copied out of
    // the text, then joined to the source, or some rows of a long table
    // copied straight into it.
    void takeText();
    // Copies rows `first` to `last` (not included) of the long table at
    // `at` of the text into the source; the last rows also the start of the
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
    // the source, its text in the pieces to come, then the paragraphs after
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
    // Sets the source's last paragraph as `block` of the text is, its list
    // joined to the list's copy.
    void takeBlockFormat(const QTextBlock &block);
    // A list of the text, numbered in the order first met.
    int listId(const QTextList *list);

    // The text, until it is handed to the layout.
    std::unique_ptr<QTextDocument> source;
    // The text printed, until it is taken; changed when it was edited or
    // replaced before.
    QPointer<QTextDocument> origin;
    std::unique_ptr<QObject> watch;
    bool changed = false;
    std::function<void()> onTaken;
    // The parts of the text, in order: from where to where each is copied
    // out of the text, past the first character of a paragraph of the root
    // frame (or to a long table), each holding some paragraphs or list
    // items; or, where `table` is its first position, the rows from `from`
    // to `to` of a long table. The part copied, and the list each of its
    // paragraphs is in (-1: none), so that the source joins a list's parts.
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
    // A list of the text: the object index of its copy in the source.
    QHash<int, int> listCopies;
    // The copy of the long table being taken.
    QTextTable *rowsCopy = nullptr;
    // The copy of long tables within cells, a step a piece, before the
    // parts that follow; within one edit block.
    std::deque<std::function<void()>> steps;
    bool stepsEdit = false;
    bool taken = false;
    // Shared with the layout's thread, which ends by itself once told to.
    std::shared_ptr<Layout> layout;
    QThread *thread = nullptr;
    bool halted = false;
    bool ready = false; // the layout is done and its pages known
    int pages = 0;
    double scale = 1;   // from the device's pixels to the layout's
    QSizeF page;        // in the layout's pixels
    QPagedPaintDevice *device = nullptr;
    QPainter *painter = nullptr;
    QSizeF body;        // the device's page
    QPointF pageNumberAt;
    int margin = 0;     // the root frame's, in screen pixels
    int done = 0;       // pages painted
    qint64 sent = 0;    // pages of the plan painted
    PagePlan plan;
    QString why;
};

#endif
