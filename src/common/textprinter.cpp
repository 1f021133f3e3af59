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
#include <QVector>

#include <cmath>
#include <limits>

// The screen resolution Qt's text layout scales frame margins from, to the
// paint device's.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
// What a run of pages takes of the source at first: its characters, and as
// much again for each paragraph, so that short lines count as lines. About
// twenty pages of the report's relations.
constexpr qint64 RUN_UNITS = 60000;
constexpr qint64 PARAGRAPH_UNITS = 60;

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
} // namespace

// A run of pages: the source's text from `from` to `to`, laid out alone.
// Pictures come from the source, which holds those added by hand.
class TextPrinter::Run : public QTextDocument
{
public:
    explicit Run(const QTextDocument *source) : source(source) {}

    int from = 0;
    int pages = 0;   // pages printed from this run
    int printed = 0; // of which painted

protected:
    QVariant loadResource(int type, const QUrl &name) override { return source->resource(type, name); }

private:
    const QTextDocument *source;
};

TextPrinter::TextPrinter(const QTextDocument &document) : source(document.clone()) {}

TextPrinter::~TextPrinter() = default;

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
    next = 0;
    passed = 0;
    done = 0;
    run.reset();
    why.clear();
    // The first pages are laid out now, so that the count to do is known early.
    layOut(0);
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

bool TextPrinter::paintNext()
{
    if (planned())
        return paintPlanned();
    if (!why.isEmpty() || !run)
        return false;
    if (run->printed == run->pages) {
        if (next >= end)
            return ended();
        if (!layOut(next))
            return false;
    }
    if (last > 0 && passed >= last)
        return false;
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
            // The first run, which begin may have laid out.
            if (!run && !layOut(0))
                return false;
            spans.append({0, 1, run->pages});
            counted = run->pages;
            shown = 0;
            return true;
        }
        if (next < end && (last == 0 || counted < last)) {
            const int from = next;
            if (!layOut(from))
                return false;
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
    const int number = plan.at(sent++, counted);
    int s = spans.size() - 1;
    while (spans.at(s).number > number)
        --s;
    if (s != shown) {
        if (!layOut(spans.at(s).from))
            return false;
        shown = s;
    }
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

bool TextPrinter::layOut(int from)
{
    const QTextFrame *root = source->rootFrame();
    const auto topLevel = [root](const QTextBlock &b) { return QTextCursor(b).currentFrame() == root; };
    const double pageHeight = body.height();
    const int safePages = qMax(1, int(tallestRun / pageHeight) - 1);
    for (qint64 budget = RUN_UNITS;; budget *= 2) {
        // Where the run ends: past its budget, within a paragraph of the
        // root frame or at its end, never within a table or other frame.
        int to = end;
        qint64 units = 0;
        for (QTextBlock b = source->findBlock(from); b.isValid(); b = b.next()) {
            const int start = qMax(from, b.position());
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
        to = qMin(to, end);

        run.reset(new Run(source.get()));
        run->from = from;
        run->setUndoRedoEnabled(false);
        QTextCursor selection(source.get());
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        QTextCursor(run.get()).insertFragment(selection.selection());
        // The first paragraph as in the source; past the first page it goes
        // on at the top of a page, where the layout gives it no space above,
        // and after a cut within it, no first-line indent nor list mark.
        const QTextBlock first = source->findBlock(from);
        QTextBlockFormat format = first.blockFormat();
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
        QTextCursor head(run.get());
        head.setBlockFormat(format);
        head.setBlockCharFormat(first.charFormat());

        run->setDefaultFont(source->defaultFont());
        run->setDefaultTextOption(paperOption(source->defaultTextOption()));
        breakLongLines(run.get());
        run->setUseDesignMetrics(source->useDesignMetrics());
        run->setIndentWidth(source->indentWidth());
        QTextFrameFormat frame = source->rootFrame()->frameFormat();
        frame.setMargin(margin);
        run->rootFrame()->setFrameFormat(frame);
        run->documentLayout()->setPaintDevice(device);
        run->setPageSize(body.size());
        const int count = run->pageCount();

        if (to >= end && count <= safePages) {
            run->pages = count;
            next = end;
            return true;
        }
        // Each page's first line, when it is a line of the root frame; the
        // run ends before the last page that has one, and the next run
        // begins with that line.
        QVector<int> starts(count, -1);
        QAbstractTextDocumentLayout *layout = run->documentLayout();
        const auto pageOf = [pageHeight](double y) { return int(y / pageHeight); };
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
                if (p < count && starts[p] == -1)
                    starts[p] = block.position() + line.textStart();
            }
        }
        for (int p = qMin(count - 1, safePages); p >= 1; --p) {
            if (starts[p] > 0) {
                run->pages = p;
                next = from + starts[p];
                return true;
            }
        }
        // A frame fills every page after the first: the run grows to hold
        // it, as long as Qt can draw it.
        if (count > safePages || to >= end) {
            why = QStringLiteral("a table or frame of the text is taller than %1 pages").arg(safePages);
            run.reset();
            return false;
        }
    }
}
