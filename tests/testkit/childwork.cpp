/*
 * Forks, lets the child write its result into a pipe, and has the parent collect it and then check
 * the exit status.
 */
#include "childwork.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

QByteArray ChildWork::run(const std::function<QByteArray()> &work)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return "no child: no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const QByteArray out = work();
        const char *at = out.constData();
        for (qint64 left = out.size(); left > 0;) {
            const ssize_t n = ::write(pipe[1], at, size_t(left));
            if (n <= 0)
                break;
            at += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray out;
    char buffer[4096];
    // read() gives 0 only when no write end is open, hence the parent's own close before this
    // loop. Waiting first could deadlock once the child fills the pipe.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, int(n));
    }
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return "no child: it did not end well";
    return out;
}
