#ifndef QVN_THREADSTART_H
#define QVN_THREADSTART_H

#include <QString>
#include <QThread>

// Starts a QThread and tells whether it runs. When the system cannot make
// the thread (too many processes or threads for this user, or no memory for
// its stack), Qt 5 only writes "Thread creation error" on standard error: the
// thread then neither runs nor finishes, and none of its signals ever comes.
class ThreadStart
{
public:
    // True when the thread runs, or has already run to its end. Under a
    // memory limit (ulimit -v, -d) a thread whose stack would leave less than
    // 16 MB is not made: its cause is then memory.
    static bool start(QThread *thread, QThread::Priority priority = QThread::InheritPriority);

    // What stopped the last thread this thread failed to start, as a clause
    // for a message, so that the researcher knows which limit to raise.
    static QString failure();
};

#endif
