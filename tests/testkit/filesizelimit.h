#ifndef QVN_TEST_FILESIZELIMIT_H
#define QVN_TEST_FILESIZELIMIT_H

#include <QtGlobal>

#include <signal.h>
#include <sys/resource.h>

// Stands in for a full disk without root: while imposed, no file of this
// process grows past `bytes`, and write() fails with EFBIG (SIGXFSZ is ignored)
// the way it fails with ENOSPC on a full disk. Lift it before the test prints
// anything; the destructor lifts it too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes) : bytes(bytes) {}
    ~FileSizeLimit() { lift(); }
    Q_DISABLE_COPY(FileSizeLimit)

    void impose();
    void lift();
    bool imposed() const { return active; }

private:
    qint64 bytes;
    bool active = false;
    rlimit previous{};
    struct sigaction previousAction{};
};

#endif
