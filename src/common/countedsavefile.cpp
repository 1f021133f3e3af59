#include "common/countedsavefile.h"

#include "common/writefailure.h"

#include <cerrno>

bool CountedSaveFile::open(OpenMode mode)
{
    errno = 0;
    if (QSaveFile::open(mode))
        return true;
    noteFailure(errno);
    return false;
}

void CountedSaveFile::noteFailure(int errorNumber)
{
    if (!why.isEmpty())
        return;
    why = WriteFailure::reason(errorNumber);
    if (why.isEmpty())
        why = errorString();
}

qint64 CountedSaveFile::writeData(const char *data, qint64 len)
{
    // After a cut the copy is lost: later writes would only fill the disk.
    if (cut)
        return -1;
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, len);
    cut = written != len;
    // A short count leaves no error on the file: the system's error number
    // of the write that stopped it is all that says why.
    if (cut)
        noteFailure(errno);
    return written;
}
