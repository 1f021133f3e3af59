#include "common/textlayout.h"

#include "common/uncounted.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QVector>

// The screen resolution Qt's text layout scales frame margins from, to the
// paint device's.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
// Thrown out of Qt's layout once the print is told to stop: Qt lays a table
// out in one call, which may run for many seconds.
struct LayoutHalted {
};

// Set by a test only.
TextLayout::Gate gate;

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
} // namespace

// A device of the layout's resolution, for the layout alone: Qt lays text
// out from a device's resolution only, and asks for it in every cell and
// paragraph it lays out. Once `halt` is set, the layout is ended there; the
// copy it leaves is only deleted.
class TextLayout::Resolution : public QPaintDevice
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
        if (asked) {
            const qint64 n = asked->fetch_add(1, std::memory_order_relaxed) + 1;
            if (gate) {
                gate(n, halt);
                if (halt.load(std::memory_order_relaxed))
                    throw LayoutHalted();
            }
        }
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

TextLayout::TextLayout() = default;

TextLayout::~TextLayout() = default;

void TextLayout::setGate(Gate held)
{
    gate = std::move(held);
}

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

TextLayout::Outcome TextLayout::layOutAt(int at, QSizeF body, int deviceDpi, double &height)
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

void TextLayout::fit(QSizeF body, int deviceDpi, int margin, int &at, QString &failure)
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

void TextLayout::layOut(QSizeF body, int deviceDpi, int margin)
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
