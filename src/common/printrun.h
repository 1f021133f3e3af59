#ifndef QVN_PRINTRUN_H
#define QVN_PRINTRUN_H

#include "common/exitstops.h"

#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class CountedSaveFile;
class DroppableWriter;
class ProgressBar;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// A long print run in slices on the GUI thread, so that the window answers
// while it runs, with a progress window (pages done of pages to do) whose
// Cancel stops it at the end of the current slice. As PrintJob::run does, a
// PDF file is written beside its target and moved over it only when whole:
// Cancel, a failed write or a quit leaves the target as it was, and so does
// exit() (ExitStops); the next start removes the copy a crash or a kill
// left (its temporary is noted, TemporaryNote; where it cannot be,
// signal_unnoted says so). The first failed write ends the run and is
// reported as PrintJob::run reports it.
class PrintRun : public QObject
{
    Q_OBJECT
public:
    // What a run prints, one piece at a time.
    class Pages
    {
    public:
        virtual ~Pages() = default;
        // Sets up `device` (its margins) before a painter begins on it.
        virtual void prepare(QPagedPaintDevice *device) { Q_UNUSED(device) }
        // Paints on `device` with `painter`, already begun on it; the run
        // ends the painter.
        virtual void begin(QPagedPaintDevice *device, QPainter *painter) = 0;
        // Paints the next piece; false when nothing is left or the pages
        // cannot go on (see failure).
        virtual bool paintNext() = 0;
        // Pages begun so far, and all the pages there will be (as far as
        // known while the run goes on).
        virtual int pagesDone() const = 0;
        virtual int pagesToDo() const = 0;
        // Whether pagesToDo is the count itself rather than an estimate.
        virtual bool pagesKnown() const { return true; }
        // What the progress window counts, of how many, and how it says so
        // (empty: "%v of %m pages"): the pages, unless pieces of another kind
        // are what takes the time.
        virtual int progressDone() const { return pagesDone(); }
        virtual int progressToDo() const { return pagesToDo(); }
        virtual QString progressFormat() const { return QString(); }
        // Why the pages cannot all be painted, once that is found: the run
        // then ends unprinted and its box says so. Empty while all is well.
        virtual QString failure() const { return QString(); }
        // Ends at once whatever works for the pages beside the run (a
        // thread), once the run is dropped: nothing more is painted.
        virtual void halt() {}
    };

    // Reports go to `parent`, which also owns the run.
    PrintRun(QWidget *parent, std::unique_ptr<QPrinter> printer, std::unique_ptr<Pages> pages, const QString &name);
    // A run still going is cancelled: nothing is written.
    ~PrintRun() override;

    // Begins the document and schedules the slices; a device that cannot be
    // painted on is reported at once and ends the run.
    void start();
    bool isRunning() const { return running; }
    // The log line of a run of `what` that has ended: where its pages went
    // (with the range, copies and order the dialog asked for, when not every
    // page once, first to last), or, cancelled, how far it got and that nothing was kept. Empty while it
    // runs and after a failure, which its box tells.
    QString endLine(const QString &what) const;
    ProgressBar *progressWindow() const { return window.get(); }

    // Time a slice paints before the event loop runs again.
    static constexpr int sliceMs = 30;

public slots:
    void cancel();

signals:
    // Once, when the run has ended: printed is true when the pages reached
    // the printer or the file.
    void signal_ended(bool printed);
    // As the run begins, when its copy has no note (CountedSaveFile::unnoted):
    // the line for the log.
    void signal_unnoted(QString line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(PrintRun)

    void slice();
    void showProgress();
    bool failed() const;
    void finish(bool whole);
    void drop();
    void abandon();

    QPointer<QWidget> parentWidget;
    // In this order, so that the painter goes before its writer, the writer
    // before its file.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<CountedSaveFile> file;
    std::unique_ptr<DroppableWriter> writer;
    QPainter painter;
    std::unique_ptr<Pages> pages;
    std::unique_ptr<ProgressBar> window;
    QTimer timer;
    bool running = false;
    // While it runs: exit() stops the pages and drops the copy.
    std::unique_ptr<ExitStops::Stop> exitStop;
    enum class End { NotYet, Printed, Cancelled, Failed };
    End end = End::NotYet;
};

#endif
