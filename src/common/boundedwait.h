#ifndef QVN_BOUNDEDWAIT_H
#define QVN_BOUNDEDWAIT_H

#include <QtGlobal>

// A wait for what another process holds (a lock), bounded by the time that
// has passed, never by the tries made: on a loaded machine a try and the
// pause after it take longer than the pause asked for, and a wait counted in
// pauses of 10 ms runs past its bound by a fifth or more.
class BoundedWait
{
public:
    explicit BoundedWait(int ms);

    // Milliseconds since the wait began.
    qint64 elapsed() const { return now() - start; }
    // Whether the bound is reached: a failed try from now on ends the wait.
    bool over() const { return elapsed() >= bound; }
    // Pauses before the next try, `stepMs` or what is left of the bound.
    void pause(int stepMs) const;

    // The monotonic clock every bounded wait reads, in milliseconds.
    static qint64 now();

    // A bound several waits share (a start's or a quit's, over each lock it
    // waits for), on the same clock.
    class Deadline
    {
    public:
        explicit Deadline(qint64 ms = 0) { setRemainingTime(ms); }
        void setRemainingTime(qint64 ms) { at = now() + ms; }
        qint64 remainingTime() const { return qMax<qint64>(0, at - now()); }

    private:
        qint64 at = 0;
    };

    // For tests: the clock and the pause every bounded wait uses from now on
    // (a pause that only moves a clock the test keeps); null for both
    // restores the system's.
    using Clock = qint64 (*)();
    using Pause = void (*)(int ms);
    static void setClock(Clock clock, Pause pause);

private:
    qint64 start;
    qint64 bound;
};

#endif
