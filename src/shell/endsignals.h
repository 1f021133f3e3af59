#ifndef QVN_ENDSIGNALS_H
#define QVN_ENDSIGNALS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout, a shutdown, kill), SIGHUP (the terminal gone), SIGINT
// (Ctrl+C in that terminal) and SIGXCPU (the soft limit on CPU time reached,
// ulimit -S -t; said on standard error) end the run the way a quit does. The handler does
// nothing but write the signal's number to a socket; the event loop reads it
// and emits signal_end, whose receiver keeps the session and closes the
// windows. The default actions come back when the object is destroyed. One
// such object at a time. While the start is under way (LimitWatch), a signal
// that no event loop reads within 5 s ends the run at once, as it does by
// default.
class EndSignals : public QObject
{
    Q_OBJECT
public:
    // Catches the signals from now on; may be made before the application
    // object, which start() then needs.
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    Q_DISABLE_COPY(EndSignals)

    // Hands the signals to the event loop, those caught before too: until
    // then they wait. Any loop hands them on, a box's too. Without a socket
    // (none could be made) the signals keep their default action.
    void start();

    // What standard error says when the CPU time limit ends the run.
    static QString cpuLimitText();

signals:
    void signal_end(int signalNumber);

private:
    void readSignals();

    bool cpuLimitTold = false;
    int sockets[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
};

#endif
