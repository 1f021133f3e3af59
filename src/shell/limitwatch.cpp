#include "shell/limitwatch.h"

#include "analysis/memorybudget.h"
#include "common/dialogseam.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <sys/resource.h>

namespace {
std::atomic<bool> starting{false};
std::atomic<int> memoryFailures{0};
// Room set aside at the start and given back when memory runs out, so that
// the message and its box can still be made. Never touched: it costs address
// space only.
void *reserve = nullptr;
const size_t reserveBytes = size_t(4) << 20;
// What the start maps from main()'s first line until the window is on screen:
// about 20 MB offscreen and 50 MB on an X display, with room to spare. Below
// it Qt's own code fails on memory it does not check (a crash, not a message).
const qint64 startBytes = qint64(80) << 20;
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

void endWith(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt says so, then waits for the thread that never runs: the run ends here.
void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QString threadStart = QStringLiteral("QThread::start: ");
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
    starting.store(true);
    reserve = std::malloc(reserveBytes);
    previousHandler = qInstallMessageHandler(onQtMessage);
    previousTerminate = std::set_terminate(onTerminate);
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

QString LimitWatch::memoryText(bool duringStart)
{
    const QString limits = QStringLiteral(" (address space ") + limitText(RLIMIT_AS, "-v", true)
                           + QStringLiteral(", data ") + limitText(RLIMIT_DATA, "-d", true) + QStringLiteral(")");
    if (duringStart)
        return QStringLiteral("Quelvan ran out of memory while starting") + limits
               + QStringLiteral(". The start is given up; the stored session is kept as it was.");
    return QStringLiteral("Quelvan ran out of memory") + limits
           + QStringLiteral(" and ends, keeping the session as a quit does.");
}

void LimitWatch::outOfMemory(bool canGoOn)
{
    // Again while saying it or while ending: no further step is tried.
    if (memoryFailures.fetch_add(1) > 0)
        endWith(QStringLiteral("Quelvan ran out of memory again and ends at once."));
    std::free(reserve);
    reserve = nullptr;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    const bool duringStart = startUnderWay();
    const QString text = memoryText(duringStart);
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    if (canGoOn && onGuiThread)
        DialogSeam::critical(nullptr, QStringLiteral("Out of memory"), text);
    if (duringStart || !canGoOn || !onGuiThread)
        std::_Exit(1);
}
