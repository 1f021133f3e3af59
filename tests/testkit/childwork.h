#ifndef QVN_TEST_CHILDWORK_H
#define QVN_TEST_CHILDWORK_H

#include <QByteArray>

#include <functional>

// Work a test does in a forked child of its own, where it may change what
// the test process must keep (its user, its mount namespace).
namespace ChildWork {
// Runs `work` in a forked child and gives the bytes it returned, or "no
// child: " and why. The child ends with _exit(): no exit handler runs and
// nothing it allocated is looked at.
QByteArray run(const std::function<QByteArray()> &work);
} // namespace ChildWork

#endif
