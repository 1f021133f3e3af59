#include "common/backgroundsave.h"

#include "common/allocationfault.h"
#include "common/countedsavefile.h"
#include "common/handoffscope.h"
#include "common/memoryreserve.h"
#include "common/progressbar.h"
#include "common/safewrite.h"
#include "common/threadstart.h"

#include <QThread>
#include <QTimer>

#include <new>

namespace {
const int TICK_MS = 100;
int windowDelay = 1000;
std::function<void()> startHook;
} // namespace

void BackgroundSave::setWindowDelay(int ms)
{
    windowDelay = ms;
}

void BackgroundSave::setStartHook(std::function<void()> hook)
{
    startHook = std::move(hook);
}

bool BackgroundSave::writeNow(const QString &path, const Writer &writer, QString *why)
{
    CountedSaveFile file(path);
    // A kill while the window waits for it leaves it to the next start.
    file.setNoted();
    Progress progress;
    bool written = false;
    try {
        AllocationFault::checkpoint();
        written = file.open(QIODevice::WriteOnly) && SafeWrite::commit(file, writer(file, progress));
    } catch (const std::bad_alloc &) {
        // The file is left as it was: its copy is dropped with `file`.
        if (why)
            *why = memoryShort();
        return false;
    }
    if (why)
        *why = written ? QString() : file.failure();
    return written;
}

QString BackgroundSave::memoryShort()
{
    return tr("not enough memory to write it");
}

BackgroundSave::BackgroundSave(const QString &path, const QString &title, qint64 total, Writer writer, QObject *parent)
    : QObject(parent), target(path), total(total), writer(std::move(writer)), bar(std::make_unique<ProgressBar>()),
      timer(new QTimer(this))
{
    bar->setName(title);
    bar->setAnchor(qobject_cast<QWidget *>(parent));
    bar->set_nb_bars(1);
    bar->slot_progress(0, 0, 1000);
    connect(bar.get(), &ProgressBar::signal_cancel, this, &BackgroundSave::cancel);
    timer->setInterval(TICK_MS);
    connect(timer, &QTimer::timeout, this, &BackgroundSave::refresh);
}

BackgroundSave::~BackgroundSave()
{
    exitStop.reset();
    if (thread) {
        cancel();
        thread->wait();
        // The writer's captures go with this object: after the thread's last use.
        handedOver.load(std::memory_order_acquire);
        delete thread;
    }
}

void BackgroundSave::start()
{
    if (thread)
        return;
    // The end is told by a call queued from inside a HandOffScope: the event
    // is made on the save's thread and freed on this one, through locks race
    // checkers do not see (QThread::finished comes out of any such scope).
    thread = QThread::create([this] {
        run();
        const HandOffScope handOff;
        QMetaObject::invokeMethod(this, [this] { ended(); }, Qt::QueuedConnection);
    });
    ticks = 0;
    timer->start();
    if (ThreadStart::start(thread)) {
        exitStop.reset(new ExitStops::Stop([this] {
            cancel();
            thread->wait();
        }));
        return;
    }
    // No thread can be made: the file is written here, as a small one is.
    run();
    ended();
}

void BackgroundSave::cancel()
{
    progress.stop.store(true, std::memory_order_relaxed);
}

// Memory that runs out in the writer ends the save as a failed write does:
// the file keeps its bytes.
void BackgroundSave::run()
{
    try {
        write();
    } catch (const std::bad_alloc &) {
        MemoryReserve::release();
        written = false;
        why = memoryShort();
    }
    handedOver.store(true, std::memory_order_release);
}

void BackgroundSave::write()
{
    AllocationFault::checkpoint();
    CountedSaveFile file(target);
    // A kill leaves it to the next start.
    file.setNoted();
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.failure();
        return;
    }
    if (!file.unnoted().isEmpty()) {
        const HandOffScope handOff;
        const QString line = HandOffScope::detached(file.unnoted());
        QMetaObject::invokeMethod(this, [this, line] { emit unnoted(line); }, Qt::QueuedConnection);
    }
    if (startHook)
        startHook();
    const bool whole = writer(file, progress);
    // A Cancel that comes after the last byte still keeps the old file.
    if (progress.stopped()) {
        SafeWrite::commit(file, false);
        return;
    }
    written = SafeWrite::commit(file, whole);
    if (!written)
        why = file.failure();
}

void BackgroundSave::ended()
{
    if (!thread)
        return;
    exitStop.reset();
    thread->wait();
    // True after the wait: read for the order it gives to what follows.
    handedOver.load(std::memory_order_acquire);
    delete thread;
    thread = nullptr;
    timer->stop();
    bar->hide();
    const bool cancelled = !written && progress.stopped();
    emit finished(written, cancelled, cancelled ? QString() : why);
    // Told: the room given back when memory ran out is set aside again.
    MemoryReserve::renew();
}

void BackgroundSave::refresh()
{
    if (++ticks * TICK_MS < windowDelay)
        return;
    const qint64 done = progress.reached.load(std::memory_order_relaxed);
    bar->slot_progress(0, total > 0 ? done * 1000 / total : 0, 1000);
    if (!bar->isVisible())
        bar->show();
}
