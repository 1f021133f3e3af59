#ifndef QVN_TEXTPRINTER_H
#define QVN_TEXTPRINTER_H

#include "common/pageplan.h"
#include "common/printrun.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;
class QThread;
class TextCopy;
class TextLayout;

// Prints a text document as QTextDocument::print does (2 cm margins, the page
// number at the foot of each page on the right, fonts at the device's
// resolution), however long it is. The first pieces copy the text a part a
// piece (TextCopy); the copy is then laid out whole once, on a thread of its
// own (TextLayout), and every page (the page range, copies and page order
// asked for) is painted from that one layout, a page a piece. A text taller
// than Qt draws at the device's resolution is laid out at a lower one and
// the painter scaled, as Qt's own print of a paginated document does; a
// text taller still fails the print (see failure), as does a layout Qt
// cannot make.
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

    // What a piece on the window's thread does.
    enum class Piece { Copy, Page };
    // Test seam: asked before each piece, on the window's thread; false
    // keeps the print where it is for this piece.
    static void setPieceGate(std::function<bool(Piece)> gate);

private:
    Q_DISABLE_COPY(TextPrinter)

    // Hands the copy to the layout's thread.
    void startLayout();
    // Takes the layout's outcome once its thread has ended; false while it
    // runs.
    bool laidOut();
    // Paints page `index` (from 0) of the layout, numbered `number`.
    void paintPage(int index, int number);

    // The text being copied, until it is handed to the layout.
    std::unique_ptr<TextCopy> copy;
    std::function<void()> onTaken;
    // Shared with the layout's thread, which ends by itself once told to.
    std::shared_ptr<TextLayout> layout;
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
