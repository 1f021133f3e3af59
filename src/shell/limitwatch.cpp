#include "shell/limitwatch.h"

#include "analysis/memorybudget.h"
#include "common/dialogseam.h"
#include "common/fileroom.h"
#include "common/memoryreserve.h"
#include "common/memoryroom.h"
#include "common/threadstart.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QTime>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
std::atomic<bool> starting{false};
std::atomic<int> memoryFailures{0};
// Whoever ends the run after a failure on another thread, the keeper once it
// kept the session or the failed thread once it waited long enough.
std::atomic<bool> ending{false};
// A failed thread waits for the keeper.
std::atomic<bool> keeping{false};
std::function<void()> keeper;
// Below this room the window's thread stops before Qt's code fails.
const qint64 criticalRoom = MemoryRoom::WINDOW_FLOOR;
// Frees room when it runs short, on the GUI thread (a search halted).
std::function<bool()> relief;
// Set once the session is kept for the end of the run: nothing saves again.
std::atomic<bool> sessionKept{false};
std::atomic<int> keeperWaitMs{30000};
// What the start maps from main()'s first line until the window is on screen:
// about 20 MB offscreen and 50 MB on an X display, with room to spare. Below
// it Qt's own code fails on memory it does not check (a crash, not a message).
const qint64 startBytes = qint64(80) << 20;
// The files the start opens beside the standard three: those the window
// holds once it is on screen, with its threads (7 on an X display, about 10
// with a D-Bus session), and those it opens meanwhile to read and store the
// session. Short of them, the start fails to read the session's files, takes
// whole ones for damaged, or ends inside Qt, which cannot make a thread's
// event loop.
const int startFiles = 13;
QtMessageHandler previousHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

// "8,192 kB (ulimit -s)", or "unlimited (ulimit -s)".
QString limitText(int resource, const char *option, bool kibibytes)
{
    rlimit r{};
    QString value = QStringLiteral("unlimited");
    if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
        value = QLocale(QLocale::English).toString(qulonglong(kibibytes ? r.rlim_cur / 1024 : r.rlim_cur))
                + (kibibytes ? QStringLiteral(" kB") : QString());
    return value + QStringLiteral(" (ulimit ") + QLatin1String(option) + QLatin1Char(')');
}

void say(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void endWith(const QString &text)
{
    say(text);
    std::_Exit(1);
}

// Qt says so, then waits for the thread that never runs: the run ends here.
void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // No static to destroy: messages may still come while exit() runs.
    static const QLatin1String threadStart("QThread::start: ");
    if (starting.load() && message.startsWith(threadStart)) {
        const int open = message.lastIndexOf(QLatin1Char('('));
        const QString why = message.endsWith(QLatin1Char(')')) && open > 0
                                ? message.mid(open + 1, message.size() - open - 2)
                                : message.mid(threadStart.size());
        endWith(LimitWatch::threadRefusal(why));
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// A std::bad_alloc that nothing caught, on any thread; anything else ends as before.
void onTerminate()
{
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc &) {
            LimitWatch::outOfMemory(false);
        } catch (...) {
        }
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}
} // namespace

void LimitWatch::begin()
{
    const qint64 room = MemoryBudget::roomUnderLimits();
    if (room >= 0 && room < startBytes)
        endWith(roomRefusal(room));
    // Beside the start's files, those its saves and dialogs must still be
    // able to open, which no thread may take.
    const int files = FileRoom::left();
    if (files >= 0 && files < filesNeeded())
        endWith(fileRefusal(files));
    starting.store(true);
    // The limits are read, and the room's descriptor opened, now, while files can be.
    MemoryRoom::left();
    MemoryReserve::hold();
    previousHandler = qInstallMessageHandler(onQtMessage);
    previousTerminate = std::set_terminate(onTerminate);
}

namespace {
// " (address space ..., data ...)".
QString memoryLimitsText()
{
    return QStringLiteral(" (address space ") + limitText(RLIMIT_AS, "-v", true) + QStringLiteral(", data ")
           + limitText(RLIMIT_DATA, "-d", true) + QStringLiteral(")");
}
} // namespace

namespace {
bool tooShort(qint64 room)
{
    if (room < 0 || room >= criticalRoom)
        return false;
    // What the allocator holds free serves the window's allocations too.
    return room + MemoryRoom::heapFree() < criticalRoom;
}
} // namespace

bool LimitWatch::roomRunsOut()
{
    return tooShort(MemoryRoom::left());
}

bool LimitWatch::roomStaysShort()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Every event comes here: without a limit no system call.
    if (!tooShort(MemoryRoom::leftUnderKnownLimits()))
        return false;
    if (!relief || !app || QThread::currentThread() != app->thread() || startUnderWay() || sessionKept.load())
        return true;
    return !relief() || roomRunsOut();
}

void LimitWatch::setRelief(std::function<bool()> free)
{
    relief = std::move(free);
}

QString LimitWatch::reliefText()
{
    return QStringLiteral("Memory ran short") + memoryLimitsText()
           + QStringLiteral(": the search was halted, so that the window keeps room to go on. The graphs its jobs "
                            "found are kept, as after Halt.");
}

bool LimitWatch::sessionKeptForEnd()
{
    return sessionKept.load();
}

void LimitWatch::startEnded()
{
    starting.store(false);
}

bool LimitWatch::startUnderWay()
{
    return starting.load();
}

QString LimitWatch::threadRefusal(const QString &why)
{
    return QStringLiteral("Quelvan cannot start: Qt could not make a thread (") + why
           + QStringLiteral("): too many processes or threads for this user, or no room for the thread's stack. "
                            "Limits now: processes and threads ")
           + limitText(RLIMIT_NPROC, "-u", false) + QStringLiteral(", address space ")
           + limitText(RLIMIT_AS, "-v", true) + QStringLiteral(", stack ") + limitText(RLIMIT_STACK, "-s", true)
           + QStringLiteral(". The stored session is kept as it was.");
}

QString LimitWatch::roomRefusal(qint64 room)
{
    const auto megabytes = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
    return QStringLiteral("Quelvan cannot start: its memory limits (address space ") + limitText(RLIMIT_AS, "-v", true)
           + QStringLiteral(", data ") + limitText(RLIMIT_DATA, "-d", true) + QStringLiteral(") leave ")
           + QString::number(room >> 20) + QStringLiteral(" MB once its libraries are loaded, and the start needs about ")
           + megabytes(startBytes) + QStringLiteral(" MB: raise the limit by ") + megabytes(startBytes - room)
           + QStringLiteral(" MB or more. The stored session is kept as it was.");
}

int LimitWatch::filesNeeded()
{
    return startFiles + ThreadStart::FILE_RESERVE;
}

QString LimitWatch::fileRefusal(int files)
{
    const qint64 limit = FileRoom::limit();
    return QStringLiteral("Quelvan cannot start: its limit on open files, ") + FileRoom::limitText()
           + QStringLiteral(", leaves ") + QString::number(files) + QStringLiteral(" free, and its window, with the ")
           + QString::number(ThreadStart::FILE_RESERVE)
           + QStringLiteral(" it keeps for saving the session and for a file dialog, needs ") + QString::number(filesNeeded())
           + QStringLiteral(": raise the limit to ") + QString::number(limit + filesNeeded() - files)
           + QStringLiteral(" or more (each search or conjecture thread takes one more). The stored session is kept "
                            "as it was.");
}


QString LimitWatch::memoryText(bool duringStart)
{
    const QString limits = memoryLimitsText();
    if (duringStart)
        return QStringLiteral("Quelvan ran out of memory while starting") + limits
               + QStringLiteral(". The start is given up; the stored session is kept as it was.");
    return QStringLiteral("Quelvan ran out of memory") + limits
           + QStringLiteral(" and ends, keeping the session as a quit does.");
}

QString LimitWatch::threadMemoryText()
{
    return QStringLiteral("Quelvan ran out of memory") + memoryLimitsText()
           + QStringLiteral(" in one of its threads and ends; the session is kept first, as a quit keeps it.");
}

QString LimitWatch::keptText(const QString &time)
{
    if (time.isEmpty())
        return QStringLiteral("Quelvan: the session could not be kept (the window's thread did not answer within %1 s); "
                              "the copy the autosave wrote last, at most a minute old, is kept.")
            .arg(keeperWaitMs.load() / 1000.0);
    return QStringLiteral("Quelvan: the session was saved at ") + time
           + QStringLiteral(" as a quit saves it (a file it could not write is named above), and the run ends.");
}

void LimitWatch::setKeeper(std::function<void()> keep)
{
    keeper = std::move(keep);
}

void LimitWatch::setKeeperWait(int ms)
{
    keeperWaitMs.store(ms);
}

namespace {
// Once: the other party may be saying it at the same time.
[[noreturn]] void endKept(const QString &time)
{
    if (ending.exchange(true))
        for (;;)
            QThread::sleep(60);
    endWith(LimitWatch::keptText(time));
}

// The failed thread asks the GUI thread to keep the session, and waits for
// it: that thread may itself wait for this one, or for a lock it holds.
[[noreturn]] void keepFromThread(QCoreApplication *app)
{
    keeping.store(true);
    const bool asked = keeper && QMetaObject::invokeMethod(
                                     app,
                                     [] {
                                         keeper();
                                         endKept(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
                                     },
                                     Qt::QueuedConnection);
    if (asked)
        QThread::msleep(ulong(qMax(0, keeperWaitMs.load())));
    endKept(QString());
}
} // namespace

void LimitWatch::outOfMemory(bool canGoOn, bool mayShowBox)
{
    // Again while saying it or while ending: no further step is tried. A
    // thread that fails while the session is being kept waits for the end
    // that follows.
    if (memoryFailures.fetch_add(1) > 0) {
        const QCoreApplication *app = QCoreApplication::instance();
        if (keeping.load() && !(app && QThread::currentThread() == app->thread()))
            for (;;)
                QThread::sleep(60);
        endWith(QStringLiteral("Quelvan ran out of memory again and ends at once."));
    }
    MemoryReserve::release();
    QCoreApplication *app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    const bool duringStart = startUnderWay();
    if (app && !onGuiThread && !duringStart) {
        say(threadMemoryText());
        keepFromThread(app);
    }
    const QString text = memoryText(duringStart);
    say(text);
    // On the window's thread once the failing code is left: the session is
    // kept first, then the box says so, and the run ends here, where nothing
    // of Qt's that the failure may have left half done runs again.
    if (!duringStart && canGoOn && onGuiThread && keeper) {
        keeping.store(true);
        keeper();
        // The box names this save: no later one may replace it while the
        // box is open (the autosave's tick, a signal's end).
        sessionKept.store(true);
        const QString kept = keptText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        say(kept);
        if (mayShowBox)
            DialogSeam::critical(nullptr, QStringLiteral("Out of memory"), text + QLatin1Char('\n') + kept);
        std::_Exit(1);
    }
    if (canGoOn && onGuiThread && mayShowBox)
        DialogSeam::critical(nullptr, QStringLiteral("Out of memory"), text);
    if (duringStart || !canGoOn || !onGuiThread)
        std::_Exit(1);
}
