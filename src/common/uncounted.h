#ifndef QVN_UNCOUNTED_H
#define QVN_UNCOUNTED_H

// What Qt's own frames hold when a layout is ended within them is never
// released (Qt is built without unwinding's cleanups): some kilobytes of the
// copy's formats and fonts a stopped print, which the leak checker is not to
// count. So the copy of a printed text is made, and laid out, where it does
// not count.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
using Uncounted = __lsan::ScopedDisabler;
#else
struct Uncounted {
    Uncounted() {}
};
#endif

#endif
