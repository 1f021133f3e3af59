/*
 * Keeps one progress window in step with a list load and the table rebuilds around it. The stacks'
 * progress and end signals maintain a map of counts, and refresh() turns that map into the
 * window's name, bar and visibility. While a list is being read, refresh() and cancel() return at
 * once, which leaves the window to the loader; the end of the reading calls refresh() to catch up.
 */
#include "analysis/tableprogress.h"

#include "analysis/analystwidget.h"
#include "analysis/dataloader.h"
#include "common/progressbar.h"

#include <QTimer>

namespace {
int showAfter = TableProgress::SHOW_AFTER_MS;
} // namespace

void TableProgress::setShowAfter(int ms)
{
    showAfter = ms;
}

TableProgress::TableProgress(ProgressBar *w, DataLoader *loader, const QVector<AnalystWidget *> &list)
    : QObject(nullptr), window(w), stacks(list), readingName(w->name()), showTimer(new QTimer(this))
{
    showTimer->setSingleShot(true);
    // A load can begin while the timer runs, and nothing stops the timer then, so the state is
    // checked again here.
    connect(showTimer, &QTimer::timeout, this, [this] {
        if (!reading && !builds.isEmpty())
            window->show();
    });
    // The window closes when the tables are built, no longer when the list is read.
    disconnect(loader, &DataLoader::signal_load_complete, window, &QWidget::hide);
    disconnect(loader, &DataLoader::signal_load_failed, window, &QWidget::hide);
    connect(loader, &QThread::started, this, [this] {
        reading = true;
        window->setName(readingName);
    });
    auto readEnded = [this] {
        reading = false;
        refresh();
    };
    connect(loader, &DataLoader::signal_load_complete, this, readEnded);
    connect(loader, &DataLoader::signal_load_failed, this, readEnded);
    // A load may end with neither signal (its thread found no file).
    connect(loader, &QThread::finished, this, [this, readEnded] {
        if (reading)
            readEnded();
    });
    connect(window, &ProgressBar::signal_cancel, this, &TableProgress::cancel);
    for (AnalystWidget *s : list) {
        connect(s, &AnalystWidget::signal_build_progress, this, [this, s](qint64 done, qint64 total) {
            // Replaces the stack's earlier pair, so done must be a running total, not an
            // increment.
            builds.insert(s, qMakePair(done, total));
            refresh();
        });
        connect(s, &AnalystWidget::signal_build_ended, this, [this, s] {
            builds.remove(s);
            refresh();
        });
    }
}

TableProgress::~TableProgress() = default;

void TableProgress::refresh()
{
    if (reading)
        return;
    if (builds.isEmpty()) {
        // Without the stop, a rebuild shorter than the delay would leave the timer running into
        // the next one, which would then open the window too early.
        showTimer->stop();
        window->hide();
        window->setName(readingName);
        return;
    }
    qint64 done = 0;
    qint64 total = 0;
    for (const QPair<qint64, qint64> &b : qAsConst(builds)) {
        done += b.first;
        total += b.second;
    }
    window->setName(tr("Building the tables..."));
    // In thousandths, weighted by graphs: 300 of 400 and 100 of 1600 give 400 * 1000 / 2000 = 200.
    window->slot_progress(0, total > 0 ? done * 1000 / total : 0, 1000);
    // Up already after a load: it stays, now for the rebuilds.
    if (window->isVisible() || showAfter <= 0)
        window->show();
    else if (!showTimer->isActive())
        showTimer->start(showAfter);
}

// While a list is read, Cancel is the loader's.
void TableProgress::cancel()
{
    if (reading)
        return;
    AnalystWidget::cancelBuilds(stacks);
}
