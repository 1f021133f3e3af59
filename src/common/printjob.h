#ifndef QVN_PRINTJOB_H
#define QVN_PRINTJOB_H

#include <functional>

class QPagedPaintDevice;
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
};

#endif
