#include "shell/endsignals.h"

#include "shell/limitwatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Ctrl+C in the terminal that started the program ends it as a logout does,
// and so does a soft limit on CPU time (ulimit -S -t): it is said every
// second from then on, and the hard limit kills the run without a word.
const int caught[] = {SIGTERM, SIGHUP, SIGINT, SIGXCPU};

// The end the handler writes to; -1 while no object catches.
volatile sig_atomic_t wakeSocket = -1;

// During the start a signal that no event loop has read after this long ends
// the run at once: the start may be held in a call that never returns (a
// file that never answers, a wait inside Qt).
const unsigned startGraceSeconds = 5;
// The signal the start has not read yet; 0 for none.
volatile sig_atomic_t unheard = 0;

// Only what is safe in a handler: one write() to a non-blocking socket. A
// full socket drops the byte; the ones before it wake the loop all the same.
void onSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    const int socket = wakeSocket;
    if (socket >= 0) {
        const ssize_t written = ::write(socket, &byte, 1);
        static_cast<void>(written);
    }
    if (LimitWatch::startUnderWay()) {
        unheard = number;
        ::alarm(startGraceSeconds);
    }
    errno = savedErrno;
}

// The signal then ends the run as it does by default. Nothing is written: the
// stored session stays as the start found it.
void onStartGraceOver(int)
{
    const int number = unheard;
    if (number == 0)
        return;
    static const char told[] = "Quelvan: the start could not act on the end signal within 5 s and ends at once; "
                               "the stored session is kept as it was.\n";
    const ssize_t written = ::write(STDERR_FILENO, told, sizeof told - 1);
    static_cast<void>(written);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
    ::raise(number);
    ::_exit(128 + number);
}
} // namespace

EndSignals::EndSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0) {
        sockets[0] = sockets[1] = -1;
        return;
    }
    wakeSocket = sockets[0];
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls of the program go on as if nothing happened.
    action.sa_flags = SA_RESTART;
    for (int number : caught)
        ::sigaction(number, &action, nullptr);
    action.sa_handler = onStartGraceOver;
    action.sa_flags = 0;
    ::sigaction(SIGALRM, &action, nullptr);
}

EndSignals::~EndSignals()
{
    if (sockets[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::alarm(0);
    unheard = 0;
    for (int number : caught)
        ::sigaction(number, &action, nullptr);
    ::sigaction(SIGALRM, &action, nullptr);
    wakeSocket = -1;
    delete notifier;
    ::close(sockets[0]);
    ::close(sockets[1]);
}

void EndSignals::start()
{
    // Made here: the event loop it needs may come after the handlers.
    if (sockets[1] < 0 || notifier)
        return;
    notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndSignals::readSignals);
}

void EndSignals::readSignals()
{
    char bytes[16];
    int first = 0;
    ssize_t got = 0;
    // Heard: the end runs from here, however long its save takes.
    ::alarm(0);
    unheard = 0;
    while ((got = ::read(sockets[1], bytes, sizeof bytes)) > 0)
        if (first == 0)
            first = bytes[0];
    if (first == 0)
        return;
    // The others end the run as the researcher or the system asked; this one
    // needs saying.
    if (first == SIGXCPU && !cpuLimitTold) {
        cpuLimitTold = true;
        std::fputs((cpuLimitText() + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    emit signal_end(first);
}

QString EndSignals::cpuLimitText()
{
    // Not its value: the system raises it by a second at each warning.
    return QStringLiteral("Quelvan reached its soft limit on CPU time (ulimit -S -t) and ends, keeping the session as "
                          "a quit does.");
}
