#include "common/textprinter.h"

#include "common/textcopy.h"
#include "common/textlayout.h"
#include "common/threadstart.h"
#include "common/uncounted.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QThread>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

// The screen resolution Qt's text layout scales frame margins from, to the
// paint device's.
extern Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
// Set by a test only.
std::function<bool(TextPrinter::Piece)> pieceGate;
} // namespace

TextPrinter::TextPrinter(const QTextDocument &document)
    : copy(new TextCopy(document))
{
}

void TextPrinter::setPieceGate(std::function<bool(Piece)> gate)
{
    pieceGate = std::move(gate);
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
    return copy->copy();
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
                                                            + QFontMetrics(copy->copy().defaultFont(), device).ascent()
                                                            + 5 * dpiy / 72.0);
}

void TextPrinter::startLayout()
{
    layout = std::make_shared<TextLayout>();
    layout->text = copy->release();
    const std::shared_ptr<TextLayout> shared = layout;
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
        const Uncounted uncounted;
        layout->text.reset();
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
    if (!layout) {
        if (pieceGate && !pieceGate(Piece::Copy))
            return true;
        if (!copy->takeNext()) {
            why = copy->failure();
            return false;
        }
        if (copy->whole()) {
            if (onTaken)
                onTaken();
            startLayout();
        }
        return why.isEmpty();
    }
    if (!laidOut())
        return true;
    if (!why.isEmpty() || sent >= plan.count(pages))
        return false;
    if (pieceGate && !pieceGate(Piece::Page))
        return true;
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
