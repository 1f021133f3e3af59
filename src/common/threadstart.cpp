#include "common/threadstart.h"

#include "common/fileroom.h"
#include "common/memoryroom.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#ifdef Q_OS_UNIX
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace {
enum class Cause { None, Processes, Memory, Files };

// Under a memory limit a thread is made only when its stack leaves this much
// room: the window's thread, which draws, answers and keeps the session,
// would otherwise be the one to run out, inside code of Qt's that cannot
// recover.
constexpr qint64 HEADROOM = qint64(16) << 20;

thread_local Cause lastCause = Cause::None;

// A thread's word that it runs. Told under the lock, so that the starter,
// once it has heard, may drop the slot that told it (which race checkers see
// too: Qt's own semaphore hides the order from them).
struct Started {
    std::mutex lock;
    std::condition_variable heard;
    bool told = false;

    void tell()
    {
        std::lock_guard<std::mutex> hold(lock);
        told = true;
        heard.notify_one();
    }
    void wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        heard.wait(hold, [this] { return told; });
    }
};

// One start at a time: each start finds the files of those before it taken.
std::mutex oneStart;

// The stacks of threads started here that have ended since. The C library
// keeps up to 40 MiB of them mapped for the next threads, which then take
// one without mapping any more room: a search that ran four jobs at a time
// runs the next four on their stacks.
constexpr qint64 STACK_CACHE = qint64(40) << 20;
std::atomic<qint64> stacksKept{0};

// A thread that maps no stack of its own leaves the window the room it has;
// it is made while its work has room before it stops at the floor for work.
constexpr qint64 THREAD_WORK = qint64(4) << 20;

// Whether a thread whose stack maps `mapped` more bytes may be made with
// `room` left, counting what the allocator holds free as room for the window.
bool roomFor(qint64 room, qint64 mapped)
{
    const qint64 need = mapped > 0 ? HEADROOM : MemoryRoom::WORKER_FLOOR + THREAD_WORK;
    if (room < mapped)
        return false;
    return room - mapped >= need || room - mapped + MemoryRoom::heapFree() >= need;
}

// Notes, as a thread ends, that its stack goes to the library's cache.
struct StackNote {
    qint64 bytes = 0;
    ~StackNote()
    {
        qint64 was = stacksKept.load();
        while (!stacksKept.compare_exchange_weak(was, std::min(STACK_CACHE, was + bytes))) {
        }
    }
};

// The stack a thread of `thread` would ask for.
size_t stackSize(const QThread *thread)
{
    if (thread->stackSize() > 0)
        return thread->stackSize();
    size_t size = 8u << 20;
#if defined(__GLIBC__)
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
#endif
    return size;
}

// The two causes give the same error: if a block the size of the stack can
// be mapped now, the limit on processes and threads refused the thread.
Cause causeFor(const QThread *thread)
{
#ifdef Q_OS_UNIX
    const size_t size = stackSize(thread);
    void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (block == MAP_FAILED)
        return Cause::Memory;
    munmap(block, size);
#else
    Q_UNUSED(thread)
#endif
    return Cause::Processes;
}
} // namespace

bool ThreadStart::start(QThread *thread, QThread::Priority priority)
{
    // Its start would do nothing, and no `started` would come.
    if (thread->isRunning())
        return true;
    std::lock_guard<std::mutex> one(oneStart);
    const int files = FileRoom::left();
    if (files >= 0 && files < FILES_PER_THREAD + FILE_RESERVE) {
        lastCause = Cause::Files;
        return false;
    }
    const qint64 stack = qint64(stackSize(thread));
    const bool kept = stacksKept.load() >= stack;
    const qint64 room = MemoryRoom::left();
    if (room >= 0 && !roomFor(room, kept ? 0 : stack)) {
        lastCause = Cause::Memory;
        return false;
    }
    // The new thread makes its event loop, and opens its file, before it
    // says `started`.
    const auto made = std::make_shared<Started>();
    const QMetaObject::Connection told = QObject::connect(thread, &QThread::started, [made, stack] {
        thread_local StackNote note;
        note.bytes = stack;
        made->tell();
    });
    thread->start(priority);
    const bool runs = thread->isRunning() || thread->isFinished();
    if (runs)
        made->wait();
    QObject::disconnect(told);
    if (!runs) {
        lastCause = causeFor(thread);
        return false;
    }
    // A stack newly mapped: none was kept (others' threads may have taken
    // those this count holds).
    const qint64 after = room >= 0 ? MemoryRoom::left() : -1;
    if (after >= 0 && room - after >= stack / 2)
        stacksKept.store(0);
    else if (kept)
        stacksKept.store(std::max<qint64>(0, stacksKept.load() - stack));
    return true;
}

QString ThreadStart::failure()
{
    switch (lastCause) {
    case Cause::Memory:
        return QCoreApplication::translate("ThreadStart", "a thread could not be made: not enough memory for its stack");
    case Cause::Files:
        return QCoreApplication::translate("ThreadStart",
                                           "a thread could not be made: the limit on open files, %1, leaves too few "
                                           "for it beside the %2 the run keeps to save its session and open a "
                                           "file dialog")
            .arg(FileRoom::limitText())
            .arg(FILE_RESERVE);
    default:
        return QCoreApplication::translate("ThreadStart", "a thread could not be made: too many processes or threads "
                                                          "for this user (ulimit -u)");
    }
}
