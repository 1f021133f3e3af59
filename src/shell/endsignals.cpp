#include "shell/endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Ctrl+C in the terminal that started the program ends it as a logout does.
const int caught[] = {SIGTERM, SIGHUP, SIGINT};

// The end the handler writes to; -1 while no object catches.
volatile sig_atomic_t wakeSocket = -1;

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
    errno = savedErrno;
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
}

EndSignals::~EndSignals()
{
    if (sockets[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : caught)
        ::sigaction(number, &action, nullptr);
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
    while ((got = ::read(sockets[1], bytes, sizeof bytes)) > 0)
        if (first == 0)
            first = bytes[0];
    if (first != 0)
        emit signal_end(first);
}
