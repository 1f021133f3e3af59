#ifndef QVN_TEST_STDERRCAPTURE_H
#define QVN_TEST_STDERRCAPTURE_H

#include <QByteArray>

#include <functional>

// Collects what the code under test writes to standard error while it lives
// (the file descriptor itself is redirected, so fputs and std::cerr are both caught).
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();

    // Stops capturing (once) and returns everything written since construction.
    QByteArray text();

private:
    void finish();

    int savedFd = -1;
    int fileFd = -1;
    QByteArray captured;
};

// What a call writes to standard error (file descriptor 2), diagnostics of
// the program included.
QByteArray captureStderr(const std::function<void()> &f);

#endif
