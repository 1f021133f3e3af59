/*
 * Points descriptor 2 at a temporary file, then restores it and reads the file back at the first
 * text() or on destruction.
 */
#include "stderrcapture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    char path[] = "/tmp/qvn-stderr-XXXXXX";
    fileFd = mkstemp(path);
    if (fileFd < 0)
        return;
    // The open descriptor keeps the nameless file alive.
    unlink(path);
    savedFd = dup(STDERR_FILENO);
    dup2(fileFd, STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    finish();
}

void StderrCapture::finish()
{
    // Also true when no temporary file could be made: the text is then empty.
    if (savedFd < 0)
        return;
    std::fflush(stderr);
    dup2(savedFd, STDERR_FILENO);
    close(savedFd);
    savedFd = -1;
    lseek(fileFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t got;
    while ((got = read(fileFd, buffer, sizeof buffer)) > 0)
        captured.append(buffer, int(got));
    close(fileFd);
    fileFd = -1;
}

QByteArray StderrCapture::text()
{
    finish();
    return captured;
}

QByteArray captureStderr(const std::function<void()> &f)
{
    StderrCapture capture;
    f();
    return capture.text();
}
