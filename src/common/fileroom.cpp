#include "common/fileroom.h"

#include <QLocale>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>

qint64 FileRoom::limit()
{
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return -1;
    return qint64(r.rlim_cur);
}

int FileRoom::left()
{
    const qint64 most = limit();
    if (most < 0)
        return -1;
    DIR *open = ::opendir("/proc/self/fd");
    if (!open)
        return errno == EMFILE || errno == ENFILE ? 0 : -1;
    // Only numbers below the limit are given out; one inherited above it
    // takes none of them.
    qint64 taken = 0;
    while (const dirent *entry = ::readdir(open)) {
        char *end = nullptr;
        const long long number = std::strtoll(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && number >= 0 && number < most)
            ++taken;
    }
    // The count's own descriptor is free again once it is closed.
    if (::dirfd(open) < most)
        --taken;
    ::closedir(open);
    return int(qBound<qint64>(0, most - taken, 1 << 30));
}

QString FileRoom::limitText()
{
    const qint64 most = limit();
    return (most < 0 ? QStringLiteral("unlimited") : QLocale(QLocale::English).toString(most))
           + QStringLiteral(" (ulimit -n)");
}
