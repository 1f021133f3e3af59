#ifndef QVN_THREADSTART_H
#define QVN_THREADSTART_H

#include <QString>
#include <QThread>

// Starts a QThread and tells whether it runs. When the system cannot make
// the thread (too many processes or threads for this user, or no memory for
// its stack), Qt 5 only writes "Thread creation error" on standard error: the
// thread then neither runs nor finishes, and none of its signals ever comes.
// A thread that runs opens a file for its event loop's wake-up first; where
// none can be opened, Qt and GLib end the whole process.
class ThreadStart
{
public:
    // True when the thread runs, or has already run to its end. Under a
    // memory limit (ulimit -v, -d) a thread whose stack would leave less than
    // 16 MB is not made (the stack of a thread that ended takes no more
    // room): its cause is then memory. Under the limit on open
    // files (ulimit -n) a thread is made only while FILE_RESERVE files stay
    // free beside its own: its cause is then files. Returns once the thread
    // holds its file, so that the next start counts it.
    static bool start(QThread *thread, QThread::Priority priority = QThread::InheritPriority);

    // The files a thread opens as it starts (its event loop's wake-up, with
    // either event dispatcher of Qt's).
    static constexpr int FILES_PER_THREAD = 1;
    // The files kept free for what the run must still open at any time:
    // the session's saves at a quit or a signal (autosave files, their
    // record, the settings and their lock), a file dialog with its thread,
    // and the threads Qt makes of its own.
    static constexpr int FILE_RESERVE = 16;

    // What stopped the last thread this thread failed to start, as a clause
    // for a message, so that the researcher knows which limit to raise.
    static QString failure();
};

#endif
