#ifndef QVN_FILEROOM_H
#define QVN_FILEROOM_H

#include <QString>

// The files the process may still open under its limit on open files
// (ulimit -n, RLIMIT_NOFILE). Every thread Qt makes opens one for its event
// loop, and one it cannot open ends the whole process inside Qt, so threads
// are made only while this leaves room.
class FileRoom
{
public:
    // Descriptors still free below the limit, counted in /proc/self/fd; 0
    // when not even that count can be opened, -1 without a limit or /proc.
    static int left();
    // "1,024 (ulimit -n)".
    static QString limitText();
    // The limit itself; -1 without one.
    static qint64 limit();
};

#endif
