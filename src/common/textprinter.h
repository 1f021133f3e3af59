#ifndef QVN_TEXTPRINTER_H
#define QVN_TEXTPRINTER_H

#include "common/pageplan.h"
#include "common/printrun.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextDocumentFragment>
#include <QHash>
#include <QSet>
#include <QPair>
#include <QVector>
#include <QPointer>
#include <QTextDocument>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextBlock;
class QTextList;
class QTextTableCell;
class QTextCursor;
class QTextTable;

// Prints a text document as QTextDocument::print does (2 cm margins, the page
// number at the foot of each page on the right, fonts at the device's
// resolution), however long it is. Qt lays a document out whole at the
// printer's resolution and draws nothing past 2^23 device pixels, some 600
// pages at 1,200 dots per inch: here each run of some pages is laid out in a
// document of its own, which goes on where the last page printed from the
// one before ended, so that no layout grows tall. A run begins only where
// the pages stay those of the whole: at a line at the top of a page (even
// within a paragraph), never within a list (its items would be numbered
// anew); a long table is laid out some rows a run, the next run going on at
// a row that begins a page, which no cell spans into and above which every
// row ended on the pages before (more rows a run where no row can). No
// other frame is cut between two runs. A table taller than a run takes
// fewer rows a run; a list may make its run as tall as Qt draws. A list or
// frame taller than that, or a table no run can end within taller than a
// run, fails the print (see failure), such a table before it is laid out. A
// piece lays out a run of pages (a tall one a few pages a piece), copies a
// part of a run with a long list, or paints one page; nothing is laid out
// before the first piece.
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
    // The page range, copies and page order a print dialog asks for. Copies
    // or the last page first need the page count first: the whole text is
    // then laid out once, a run a piece, before the pages are painted.
    void setPlan(const PagePlan &plan);

    void prepare(QPagedPaintDevice *device) override;
    void begin(QPagedPaintDevice *device, QPainter *painter) override;
    bool paintNext() override;
    int pagesDone() const override { return done; }
    // The pages printed, and those the text left is likely to fill at the
    // rate so far (within the page range); exact once the last run of pages
    // is laid out.
    int pagesToDo() const override;
    bool pagesKnown() const override;
    QString failure() const override { return why; }
    // Called once the whole text is copied.
    void setOnTaken(std::function<void()> call) { onTaken = std::move(call); }
    // Runs of pages laid out so far.
    int runsLaidOut() const { return layouts; }
    // The copy printed, whole once taken.
    const QTextDocument &textCopy() const;

    // Device pixels a run's layout may reach, well inside what Qt draws.
    static constexpr double tallestRun = 1 << 22;
    // Cells of a long table copied a piece at most (scaled as runs are): a
    // table of more is copied some rows a piece.
    static constexpr int cellsTakenAPiece = 3000;
    // Scales the text and the table cells a run of pages takes at first (1:
    // as printed), so that tests cross runs with small texts.
    static void setRunScale(double scale);

private:
    Q_DISABLE_COPY(TextPrinter)

    class Run;
    // Lays out the pages from `from` on; false (with why) when a frame does
    // not fit in a run.
    bool layOut(int from);
    // Paints page `index` of the run laid out, numbered `number`.
    void paintPage(int index, int number);
    // False, and why when the page range held no page of the text.
    bool ended();
    bool planned() const { return plan.reordered(); }
    // The next piece of a planned print: a run laid out while the pages are
    // counted, then a page as the plan orders them.
    bool paintPlanned();
    int estimate(int pages, int at) const;
    // Where a run from `from` that would end at `to` ends, long tables
    // aside.
    int pastFrames(int from, int to) const;
    // False (with why) when a table from `from` to `to` that no run can end
    // within is taller, at the least, than a run can be; a table that one
    // can gets fewer rows a run. `measuredNow` when a table not measured
    // before was.
    bool tablesFit(int from, int to, int safePages, bool &measuredNow);
    // Where lists run from and to: no run begins there, or it would number
    // the items anew.
    void listSpans();
    bool inList(int at) const;
    // Whether runs may begin within `table`: not where a cell holds a table
    // of its own, whose rows a run laid out alone break across pages
    // otherwise than the whole does.
    bool cuttable(const QTextTable *table);
    // Whether a list runs within `from` to `to`; the list items there.
    bool listIn(int from, int to) const;
    int itemsIn(int from, int to) const;
    // Copies a part of the run from `from` to `to` into `building`; true
    // once the run is whole.
    bool copyPart(int from, int to);
    // Lays out some `slice` units more of the run being laid out; true when
    // what is left is less.
    bool layStep(qint64 slice);

    // The first pieces take the text into the source: a part copied out of
    // the text, then joined to the source, or some rows of a long table
    // copied straight into it.
    void takeText();
    // Copies rows `first` to `last` (not included) of the long table at
    // `at` of the text into the source; the last rows also the start of the
    // text after the table.
    void takeRows(int at, int first, int last);
    void takeCell(const QTextTableCell &cell, QTextCursor &to);
    // Sets the source's last paragraph as `block` of the text is, its list
    // joined to the list's copy.
    void takeBlockFormat(const QTextBlock &block);
    // A list of the text, numbered in the order first met.
    int listId(const QTextList *list);

    // The text, laid out itself when a run holds all of it.
    std::shared_ptr<Run> source;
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
    bool taken = false;
    std::shared_ptr<Run> run;
    QPagedPaintDevice *device = nullptr;
    QPainter *painter = nullptr;
    QRectF body;
    QPointF pageNumberAt;
    int margin = 0; // the root frame's, in screen pixels
    int end = 0;     // the source's last position
    int next = 0;    // where the next run begins in the source
    int passed = 0;  // pages laid out and painted or skipped
    int done = 0;    // pages painted
    int first = 1;   // the page range
    int last = 0;    // 0: to the end
    int layouts = 0;
    QString why;
    QVector<QPair<int, int>> lists;
    // Where a run found no row of a long table to end before: the rows it
    // takes, in RUN_CELLS cells, when laid out again.
    QHash<int, qint64> grown;
    // The budget a run from a position resumes with, once the tables it
    // reached were measured in a piece of their own; the tables measured.
    QHash<int, qint64> budgets;
    QSet<int> measured;
    // Rows a run takes at most of a table too tall to be laid out whole.
    QHash<int, int> caps;
    QHash<int, bool> cuttables;
    // A run copied a part a piece: to where, how far, and the copies of
    // its lists.
    std::shared_ptr<Run> building;
    int buildTo = 0;
    int buildAt = 0;
    QHash<int, int> buildCopies;
    // A run laid out a part a piece: to where, and how far.
    std::shared_ptr<Run> laying;
    int layingTo = 0;
    int layAt = 0;
    // A planned print: where each run of pages begins in the source and the
    // number of its first page; the pages counted so far, all once `known`.
    struct Span {
        int from;
        int number;
        int pages;
    };
    PagePlan plan;
    QVector<Span> spans;
    int counted = 0;
    bool known = false;
    qint64 sent = 0;  // pages of the plan painted
    int shown = -1;   // the span laid out
};

#endif
