#ifndef QVN_PRINTJOB_H
#define QVN_PRINTJOB_H

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class QWidget;

// Runs a print once its dialog was accepted. A printer gets the pages as they
// are painted. A PDF file chosen in the dialog is written beside the file it
// replaces and moved over it only when whole, so a failed write (a full disk)
// keeps the older file. A failure is reported in a warning box on `parent`,
// never taken for done.
class PrintJob
{
public:
    // `paint` draws every page on the device it is given and returns whether
    // its painter began and ended well. True when the pages reached the
    // printer or the file.
    static bool run(QWidget *parent, QPrinter *printer, const std::function<bool(QPagedPaintDevice *)> &paint);

    // Writes a PDF beside `fileName` and moves it over the file only when
    // whole: `setup` sets the writer's pages, `paint` draws them and returns
    // whether its painter began and ended well. False on any failure, which
    // the caller reports; `why` (when given) then says why the file could not
    // be written, in WriteFailure's words, or is empty when the painter failed.
    // Its temporary is noted (TemporaryNote); a note that cannot be made goes
    // unsaid, for the window shows nothing before the write has ended.
    static bool writePdf(const QString &fileName, const std::function<void(QPdfWriter &)> &setup,
                         const std::function<bool(QPagedPaintDevice *)> &paint, QString *why = nullptr);

    // Whether the printer's pages go to a PDF file, which is then written
    // through a PDF writer given the printer's settings by copySettings.
    static bool toFile(const QPrinter &printer);
    static void copySettings(const QPrinter &printer, QPdfWriter &writer);
    // Where a print went, for the log: "printed to <file>" for a PDF file,
    // "sent to the printer <name>" otherwise.
    static QString delivered(const QPrinter &printer);
    static QString delivered(const QString &fileName);
    // The log line of a print of `what` that went to `printer`.
    static QString doneLine(const QString &what, const QPrinter &printer);

    // The box of a print that failed on `printer`, with why when that is
    // known: "Unable to write <file>: <why>." or "Unable to print: <why>.".
    static void reportFailure(QWidget *parent, const QPrinter &printer, const QString &why = QString());

    // Why the dialog's settings cannot be honoured on `printer`, told before
    // any page is painted: grayscale asked of a PDF file (its writer writes
    // colour only), or a page range beyond the `pages` of the print (when
    // known, 0 or more). Empty when they can.
    static QString refusal(const QPrinter &printer, int pages = -1);
    // Reports the refusal as a failure; true when there is one.
    static bool refused(QWidget *parent, const QPrinter &printer, int pages = -1);
};

#endif
