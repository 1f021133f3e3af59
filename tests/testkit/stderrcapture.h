#ifndef QVN_TEST_STDERRCAPTURE_H
#define QVN_TEST_STDERRCAPTURE_H

#include <QByteArray>

#include <functional>

// What a call writes to standard error (file descriptor 2), diagnostics of
// the program included.
QByteArray captureStderr(const std::function<void()> &f);

#endif
