#ifndef QVN_RUNMARK_H
#define QVN_RUNMARK_H

#include <QString>

// Held by every run of the program from its start to its end: a lock the
// system keeps on the file ".qvnrun" of the per-user data folder, shared by
// all runs and released by the system when a run ends, however it ends. A
// run that finds no other holder knows that no other run of its own is
// writing anything.
class RunMark
{
public:
    explicit RunMark(const QString &folder);
    ~RunMark();
    RunMark(const RunMark &) = delete;
    RunMark &operator=(const RunMark &) = delete;

    // No other run held the mark when this one took it (false as well when
    // the mark could not be had at all).
    bool alone() const { return onlyRun; }
    // Whether the mark was had at all: without it, nothing tells other runs.
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
    bool onlyRun = false;
};

#endif
