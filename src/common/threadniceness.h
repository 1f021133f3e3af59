#ifndef QVN_THREADNICENESS_H
#define QVN_THREADNICENESS_H

// The niceness of the program's worker threads (Linux gives each thread a
// niceness of its own; elsewhere these do nothing). A worker the program
// lowers runs a few steps below the process, so that the window's thread wins
// the processor from it, but never ahead of the window's thread, whatever
// niceness the program was started with (nice -n 19, a user above 5).
class ThreadNiceness
{
public:
    // How far below the process a lowered worker runs.
    static constexpr int STEPS = 5;
    // The largest niceness there is.
    static constexpr int LOWEST = 19;

    // The niceness a worker is put at: the process's plus STEPS, at most
    // LOWEST, and never below the window's thread's nor its own (a thread
    // is only ever lowered).
    static int forWorker(int process, int window, int own);

    // The niceness of the calling thread.
    static int current();
    // Puts the calling thread at forWorker() of the process's niceness, the
    // window's thread's (`window`, read on that thread with current()) and
    // its own; false when the system refused.
    static bool lowerWorker(int window);
};

#endif
