#include "shell/qvnapplication.h"

#include "shell/limitwatch.h"

#include <new>

QvnApplication::QvnApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

QvnApplication::~QvnApplication() = default;

bool QvnApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Said here, where the code that failed has been left behind.
        LimitWatch::outOfMemory(true);
        outOfMemory = true;
        emit signal_out_of_memory();
        return false;
    }
}
