#ifndef QVN_TEXTLAYOUT_H
#define QVN_TEXTLAYOUT_H

#include <QSizeF>
#include <QString>
#include <QTextDocument>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The layout of a printed text in pages, made on a thread of its own, and
// its outcome: the copy and what the layout found, shared between the
// window's thread and the layout's. The layout's thread owns the copy while
// it lays it out, then gives it back to the window's thread, or deletes it
// when told to stop. The fonts of a layout are those of the thread that made
// it, and go with the thread: it waits, idle, until the pages are painted
// and the copy deleted.
// Qt draws nothing past 2^23 pixels of a layout, some 600 pages at 1,200
// dots per inch: a text taller than that at the device's resolution is laid
// out at a lower one, down to the screen's, as Qt's own print of a
// paginated document does; a text taller still fails the print, as does a
// layout Qt cannot make (a page count below one). Whole words wider than
// the page are laid out on a wider page, drawn smaller, up to a bound, past
// which words break where a line ends.
// Qt lays a table out in one call, which may run for many seconds: told to
// stop, the layout ends within the cell or paragraph it lays out.
class TextLayout
{
public:
    TextLayout();
    ~TextLayout();
    Q_DISABLE_COPY(TextLayout)

    std::mutex lock;
    std::condition_variable ended;
    std::unique_ptr<QTextDocument> text;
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

    // Lays the text out on pages of `body` device pixels at `deviceDpi`,
    // with `margin` screen pixels round them, then waits, idle, to be
    // released.
    void layOut(QSizeF body, int deviceDpi, int margin);

    // Layout pixels Qt draws, and the least resolution a text is laid out
    // at to stay within them (the screen's, as Qt's own print of a
    // paginated document).
    static constexpr double qtDraws = 1 << 23;
    static constexpr int leastDpi = 96;

    // Test seam: called on the layout's thread at each question the layout
    // asks of its device, within Qt's layout, with how many it asked so far;
    // it may hold the layout there until `halt` is set.
    using Gate = std::function<void(qint64 asked, const std::atomic<bool> &halt)>;
    static void setGate(Gate gate);

private:
    class Resolution;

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

    std::unique_ptr<Resolution> device;
};

#endif
