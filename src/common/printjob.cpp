/*
 * Carries out a print either into a PDF file, through a save file that is committed at the end, or
 * straight to the printer, and tells the user when it fails. run() picks the way by toFile(), and
 * both ways use the caller's same paint function. refused() is a separate check to make before
 * run(), which does not make it itself. The remaining functions word the outcome for messages and
 * the log.
 */
#include "common/printjob.h"

#include "common/countedsavefile.h"
#include "common/dialogseam.h"
#include "common/pageplan.h"
#include "common/safewrite.h"
#include "common/writefailure.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrinter>

bool PrintJob::writePdf(const QString &fileName, const std::function<void(QPdfWriter &)> &setup,
                        const std::function<bool(QPagedPaintDevice *)> &paint, QString *why)
{
    CountedSaveFile file(fileName);
    // A kill while the window waits for it leaves it to the next start.
    file.setNoted();
    bool written = false;
    if (file.open(QIODevice::WriteOnly)) {
        bool painted;
        {
            // The inner block destroys the writer before the commit, so it cannot write to the
            // file afterwards.
            QPdfWriter writer(&file);
            // Page size and resolution have to be set before painting starts, as the painter takes
            // its measures from them.
            setup(writer);
            painted = paint(&writer);
        }
        // The painter's verdict goes into the commit, and the result counts as written only by
        // what the commit returns.
        written = SafeWrite::commit(file, painted);
    }
    if (why)
        *why = written ? QString() : file.failure();
    return written;
}

bool PrintJob::toFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// The printer's own PDF output writes straight into the file and drops its
// write errors; a PDF writer on a save file sees them. It takes the page and
// document settings of the dialog.
void PrintJob::copySettings(const QPrinter &printer, QPdfWriter &writer)
{
    // Set explicitly because the writer has a default resolution of its own, and the page would be
    // laid out for other measures than the printer's.
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    writer.setPdfVersion(printer.pdfVersion());
}

QString PrintJob::delivered(const QString &fileName)
{
    return QStringLiteral("printed to ") + QDir::toNativeSeparators(fileName);
}

QString PrintJob::delivered(const QPrinter &printer)
{
    if (toFile(printer))
        return delivered(printer.outputFileName());
    return QStringLiteral("sent to the printer ") + printer.printerName();
}

QString PrintJob::doneLine(const QString &what, const QPrinter &printer)
{
    // Settings are added only when they differ from a plain print, as in "(pages 2 to 3, 2
    // copies)".
    const QString asked = PagePlan::asked(printer);
    return what + QLatin1Char(' ') + delivered(printer) + (asked.isEmpty() ? QString() : QStringLiteral(" (") + asked + QLatin1Char(')'))
           + QLatin1Char('.');
}

void PrintJob::reportFailure(QWidget *parent, const QPrinter &printer, const QString &why)
{
    if (toFile(printer))
        DialogSeam::warning(parent, QStringLiteral("Warning"), WriteFailure::sentence(printer.outputFileName(), why));
    else
        DialogSeam::warning(parent, QStringLiteral("Warning"),
                            why.isEmpty() ? QStringLiteral("Unable to print.") : QStringLiteral("Unable to print: ") + why + QLatin1Char('.'));
}

QString PrintJob::refusal(const QPrinter &printer, int pages)
{
    if (toFile(printer) && printer.colorMode() == QPrinter::GrayScale)
        return QStringLiteral("a PDF file is written in colour only; choose Color in the print dialog's options");
    // A negative count means the number of pages is not known yet, so the range cannot be judged
    // and nothing is refused for it.
    if (pages >= 0)
        return PagePlan::of(printer).nothingIn(pages);
    return QString();
}

bool PrintJob::refused(QWidget *parent, const QPrinter &printer, int pages)
{
    const QString why = refusal(printer, pages);
    if (why.isEmpty())
        return false;
    // The user has been told by the time this returns true, so the caller only has to stop.
    reportFailure(parent, printer, why);
    return true;
}

bool PrintJob::run(QWidget *parent, QPrinter *printer, const std::function<bool(QPagedPaintDevice *)> &paint)
{
    bool done;
    QString why;
    if (toFile(*printer))
        done = writePdf(
            printer->outputFileName(), [printer](QPdfWriter &writer) { copySettings(*printer, writer); }, paint, &why);
    else
        done = paint(printer) && printer->printerState() != QPrinter::Error;
    if (!done)
        reportFailure(parent, *printer, why);
    return done;
}
