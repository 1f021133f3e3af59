#ifndef QVN_QVNAPPLICATION_H
#define QVN_QVNAPPLICATION_H

#include <QApplication>

// The program's application object. An allocation that fails in an event
// handler throws std::bad_alloc through Qt's code, which catches nothing:
// the run would abort. Caught here, it is said (LimitWatch::outOfMemory),
// which keeps the session and ends the run with status 1; without a keeper,
// signal_out_of_memory then asks for the run to end as a signal ends it.
// Under a memory limit an event is not delivered once the room left is too
// small for Qt's own code and nothing gives it back (LimitWatch::
// roomStaysShort): that ends the run the same way, before Qt would crash on
// an allocation it does not check. Once the session is kept for that end,
// timers no longer fire, so that nothing saves over it while the box is open.
class QvnApplication : public QApplication
{
    Q_OBJECT
public:
    QvnApplication(int &argc, char **argv);
    ~QvnApplication() override;
    Q_DISABLE_COPY(QvnApplication)

    bool notify(QObject *receiver, QEvent *event) override;

    bool ranOutOfMemory() const { return outOfMemory; }

signals:
    void signal_out_of_memory();

private:
    bool outOfMemory = false;
};

#endif
