#include "common/printrun.h"

#include "common/countedsavefile.h"
#include "common/droppablewriter.h"
#include "common/pageplan.h"
#include "common/printjob.h"
#include "common/progressbar.h"
#include "common/safewrite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPrinter>
#include <QProgressBar>

PrintRun::PrintRun(QWidget *parent, std::unique_ptr<QPrinter> printer, std::unique_ptr<Pages> pages, const QString &name)
    : QObject(parent), parentWidget(parent), printer(std::move(printer)), pages(std::move(pages)), window(new ProgressBar)
{
    window->set_nb_bars(1);
    window->setName(name);
    window->setAnchor(parent);
    window->bar(0)->setFormat(tr("%v of %m pages"));
    // The window alone does not keep the program going, and closing it is a Cancel.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->installEventFilter(this);
    connect(window.get(), &ProgressBar::signal_cancel, this, &PrintRun::cancel);
    // A quit (also by an end signal) drops the copy rather than leave it behind.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PrintRun::cancel);
    // Not 0: a timer of 0 ms goes before every other timer that falls due
    // at the same turn of the event loop, which then waits two slices.
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, &PrintRun::slice);
}

PrintRun::~PrintRun()
{
    if (running)
        drop();
}

void PrintRun::start()
{
    QPagedPaintDevice *device = printer.get();
    if (PrintJob::toFile(*printer)) {
        file.reset(new CountedSaveFile(printer->outputFileName()));
        file->setNoted();
        if (!file->open(QIODevice::WriteOnly)) {
            const QString why = file->failure();
            file.reset();
            end = End::Failed;
            PrintJob::reportFailure(parentWidget, *printer, why);
            emit signal_ended(false);
            return;
        }
        writer.reset(new DroppableWriter(file.get()));
        PrintJob::copySettings(*printer, *writer);
        device = writer.get();
        if (!file->unnoted().isEmpty())
            emit signal_unnoted(file->unnoted());
    }
    running = true;
    // At exit nothing is painted any more: the pages' work beside the run
    // ends and the copy goes; Qt's painter and writer are left as they are.
    exitStop.reset(new ExitStops::Stop([this] {
        pages->halt();
        if (file)
            file->close();
    }));
    pages->prepare(device);
    if (!painter.begin(device)) {
        finish(false);
        return;
    }
    pages->begin(device, &painter);
    showProgress();
    window->show();
    timer.start();
}

// What the pieces count may change as the run goes on (a layout, then pages).
void PrintRun::showProgress()
{
    const QString format = pages->progressFormat();
    window->bar(0)->setFormat(format.isEmpty() ? tr("%v of %m pages") : format);
    window->slot_progress(0, pages->progressDone(), pages->progressToDo());
}

bool PrintRun::failed() const
{
    if (file)
        return !file->whole() || file->error() != QFileDevice::NoError;
    return printer->printerState() == QPrinter::Error;
}

void PrintRun::slice()
{
    QElapsedTimer clock;
    clock.start();
    bool more;
    do {
        more = pages->paintNext();
        // A full disk ends the run here, not after the last page; so do
        // pages that cannot be painted.
        if (failed() || !pages->failure().isEmpty()) {
            finish(false);
            return;
        }
    } while (more && clock.elapsed() < sliceMs);
    showProgress();
    if (!more)
        finish(true);
}

void PrintRun::finish(bool whole)
{
    timer.stop();
    running = false;
    exitStop.reset();
    window->hide();
    bool ended = false;
    if (whole)
        ended = painter.isActive() && painter.end();
    else
        abandon();
    bool done;
    QString why;
    if (file) {
        writer.reset();
        done = SafeWrite::commit(*file, whole && ended);
        why = file->failure();
        file.reset();
    } else {
        done = whole && ended && printer->printerState() != QPrinter::Error;
    }
    // Pages that could not all be painted say why; the file's reason is then
    // only that its writing was given up.
    if (!pages->failure().isEmpty())
        why = pages->failure();
    end = done ? End::Printed : End::Failed;
    if (!done)
        PrintJob::reportFailure(parentWidget, *printer, why);
    emit signal_ended(done);
}

void PrintRun::drop()
{
    timer.stop();
    running = false;
    exitStop.reset();
    window->hide();
    pages->halt();
    abandon();
    writer.reset();
    if (file) {
        SafeWrite::commit(*file, false);
        file.reset();
    }
}

// A copy that is not kept is dropped with its painter; a printer is told to
// forget the pages it was given.
void PrintRun::abandon()
{
    if (file)
        file->cancelWriting();
    else
        printer->abort();
    if (!painter.isActive())
        return;
    if (writer)
        writer->drop(painter);
    else
        painter.end();
}

void PrintRun::cancel()
{
    if (!running)
        return;
    drop();
    end = End::Cancelled;
    emit signal_ended(false);
}

QString PrintRun::endLine(const QString &what) const
{
    const auto pagesText = [](int n) { return n == 1 ? QStringLiteral("1 page") : QString::number(n) + QStringLiteral(" pages"); };
    switch (end) {
    case End::Printed: {
        // What the dialog asked for beyond every page once, to say that it was done.
        const QString asked = PagePlan::asked(*printer);
        return QStringLiteral("%1 %2, %3%4.")
            .arg(what, PrintJob::delivered(*printer), pagesText(pages->pagesDone()),
                 asked.isEmpty() ? QString() : QStringLiteral(" (") + asked + QLatin1Char(')'));
    }
    case End::Cancelled: {
        const QString nothing = PrintJob::toFile(*printer) ? QStringLiteral("written") : QStringLiteral("printed");
        // Before the first page is laid out, how many there are is not known.
        if (pages->pagesDone() == 0 && pages->pagesToDo() == 0)
            return QStringLiteral("Print of %1 cancelled before the first page: nothing was %2.").arg(what, nothing);
        return QStringLiteral("Print of %1 cancelled after %2 of %3%4: nothing was %5.")
            .arg(what)
            .arg(pages->pagesDone())
            .arg(pages->pagesKnown() ? QString() : QStringLiteral("about "))
            .arg(pagesText(pages->pagesToDo()))
            .arg(nothing);
    }
    default:
        return QString();
    }
}

bool PrintRun::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window.get() && event->type() == QEvent::Close)
        cancel();
    return QObject::eventFilter(watched, event);
}
