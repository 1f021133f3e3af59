#ifndef QVN_TEST_HANGLIMIT_H
#define QVN_TEST_HANGLIMIT_H

// How long a test waits for work of another thread or of the event loop
// before it calls the run hung. Only a hang comes this far: on a loaded
// machine (a sanitizer build beside a second suite) right programs took
// more than the few seconds these waits once allowed.
namespace HangLimit {
constexpr int ms = 300000;
}

#endif
