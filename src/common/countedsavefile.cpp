#include "common/countedsavefile.h"

qint64 CountedSaveFile::writeData(const char *data, qint64 len)
{
    // After a cut the copy is lost: later writes would only fill the disk.
    if (cut)
        return -1;
    const qint64 written = QSaveFile::writeData(data, len);
    cut = written != len;
    return written;
}
