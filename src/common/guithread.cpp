/*
 * Answers by comparing the calling thread with the application object's own thread.
 */
#include "common/guithread.h"

#include <QCoreApplication>
#include <QThread>

bool qvn_on_gui_thread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
