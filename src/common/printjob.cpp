#include "common/printjob.h"

#include "common/countedsavefile.h"
#include "common/dialogseam.h"
#include "common/safewrite.h"

#include <QPdfWriter>
#include <QPrinter>

bool PrintJob::writePdf(const QString &fileName, const std::function<void(QPdfWriter &)> &setup,
                        const std::function<bool(QPagedPaintDevice *)> &paint)
{
    CountedSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool painted;
    {
        QPdfWriter writer(&file);
        setup(writer);
        painted = paint(&writer);
    }
    return SafeWrite::commit(file, painted);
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
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    writer.setPdfVersion(printer.pdfVersion());
}

void PrintJob::reportFailure(QWidget *parent, const QPrinter &printer)
{
    if (toFile(printer))
        DialogSeam::warning(parent, QStringLiteral("Warning"), QStringLiteral("Unable to write ") + printer.outputFileName());
    else
        DialogSeam::warning(parent, QStringLiteral("Warning"), QStringLiteral("Unable to print."));
}

bool PrintJob::run(QWidget *parent, QPrinter *printer, const std::function<bool(QPagedPaintDevice *)> &paint)
{
    bool done;
    if (toFile(*printer))
        done = writePdf(printer->outputFileName(), [printer](QPdfWriter &writer) { copySettings(*printer, writer); }, paint);
    else
        done = paint(printer) && printer->printerState() != QPrinter::Error;
    if (!done)
        reportFailure(parent, *printer);
    return done;
}
