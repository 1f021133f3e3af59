#ifndef QVN_DISPOSAL_H
#define QVN_DISPOSAL_H

#include <QRunnable>
#include <QThreadPool>

#include <utility>

// Frees a container on a pool thread: millions of entries, each freed or
// dereferenced in turn, keep a thread busy for a second or more, which the
// window's thread cannot spare. Small ones are freed here.
template <typename Container>
void disposeElsewhere(Container value)
{
    if (value.size() < 100000)
        return;
    QThreadPool::globalInstance()->start(QRunnable::create([value]() mutable { value = Container(); }));
}

#endif
