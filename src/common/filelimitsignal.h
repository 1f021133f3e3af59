#ifndef QVN_FILELIMITSIGNAL_H
#define QVN_FILELIMITSIGNAL_H

// A file-size limit (ulimit -f, RLIMIT_FSIZE) raises SIGXFSZ at a write past
// it, and the default action ends the process before write() returns. Caught,
// the write fails with EFBIG instead, as one on a full disk fails with
// ENOSPC, and every writer already keeps the old file and says so. Caught
// rather than ignored: a program started from here gets the default back.
class FileLimitSignal
{
public:
    // From now on, for the whole process; to be called before the first write.
    static void install();
};

#endif
