#ifndef QVN_GUITHREAD_H
#define QVN_GUITHREAD_H

#include <QtGlobal>

// True when called on the thread of the application object (or when there is none).
bool qvn_on_gui_thread();

#ifdef QT_DEBUG
#define QVN_ASSERT_GUI_THREAD() Q_ASSERT_X(qvn_on_gui_thread(), Q_FUNC_INFO, "called outside the GUI thread")
#else
#define QVN_ASSERT_GUI_THREAD() do { } while (false)
#endif

#endif
