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
    const QEvent::Type type = event->type();
    // The session is kept for the end and its box is open: no timer of the
    // run's (the autosave's first) saves or starts anything any more.
    if (type == QEvent::Timer && LimitWatch::sessionKeptForEnd())
        return false;
    try {
        // Qt's own code would fail inside, where nothing checks; a search
        // running is halted first, which may give the room back.
        if (LimitWatch::roomStaysShort())
            throw std::bad_alloc();
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Said here, where the code that failed has been left behind; a
        // painting left its painter open, and a box would paint again.
        LimitWatch::outOfMemory(true, type != QEvent::Paint && type != QEvent::UpdateRequest);
        outOfMemory = true;
        emit signal_out_of_memory();
        return false;
    }
}
