/*
 * Turns ThreadSanitizer's checks of the calling thread's reads and writes off for the life of a
 * scope object; in builds without that checker the constructor and destructor do nothing.
 */
#include "common/handoffscope.h"

#include "common/guithread.h"

#if defined(__SANITIZE_THREAD__)
#define QVN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QVN_THREAD_SANITIZER 1
#endif
#endif

#ifdef QVN_THREAD_SANITIZER
// ThreadSanitizer's dynamic annotations, as its runtime exports them.
extern "C" {
void AnnotateIgnoreReadsBegin(const char *file, int line);
void AnnotateIgnoreReadsEnd(const char *file, int line);
void AnnotateIgnoreWritesBegin(const char *file, int line);
void AnnotateIgnoreWritesEnd(const char *file, int line);
}
#endif

HandOffScope::HandOffScope()
{
#ifdef QVN_THREAD_SANITIZER
    // Kept for the destructor, so that it ends exactly what was begun here.
    active = !qvn_on_gui_thread();
    if (active) {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
#endif
}

HandOffScope::~HandOffScope()
{
#ifdef QVN_THREAD_SANITIZER
    if (active) {
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }
#endif
}

QString HandOffScope::detached(const QString &s)
{
    // Building from characters and a length copies them, where a plain copy would share the data;
    // null stays null.
    return s.isNull() ? QString() : QString(s.constData(), s.size());
}
