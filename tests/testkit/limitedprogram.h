#ifndef QVN_TEST_LIMITEDPROGRAM_H
#define QVN_TEST_LIMITEDPROGRAM_H

#include <QProcess>
#include <QString>

class ShellSandbox;

#include <sys/resource.h>
#include <sys/types.h>

// The program as a researcher on a shared machine starts it: under an
// ordinary user (root ignores the process limit) and one limit, set between
// the fork and the program's first instruction. Needs root to change user
// (ProcessUsers::idleUser gives one no process runs as).
class LimitedProgram : public QProcess
{
public:
    uid_t user = 0;
    int resource = RLIMIT_NPROC;
    rlim_t limit = RLIM_INFINITY;
    // The soft limit only: the hard one stays as this process has it.
    bool softOnly = false;

    // Gives the sandbox's store, data folder and current folder to `user`
    // (the last as home, with a runtime folder of mode 700) and sets the
    // environment of a run there on `platform` and `display`, in that folder.
    bool prepare(ShellSandbox &sandbox, const QString &platform, const QString &display, int waitMs);

protected:
    void setupChildProcess() override;
};

// An X display server of its own (Xvfb, which picks a free number), for the
// programs a test runs on a display; `name` is empty without one.
class OwnDisplay
{
public:
    explicit OwnDisplay(int waitMs);
    ~OwnDisplay();

    QString name;

private:
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    QProcess server;
    int waitMs;
};

#endif
