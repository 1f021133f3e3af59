#ifndef QVN_TEST_THREADREFUSAL_H
#define QVN_TEST_THREADREFUSAL_H

#include <cstddef>

// While engaged, this process can make no thread, as when memory has no
// room for a thread's stack: every thread made with the default stack size
// asks for more than the address space holds. Engaged and released from any
// thread; released when it goes.
class ThreadRefusal
{
public:
    explicit ThreadRefusal(bool engaged = true);
    ~ThreadRefusal();

    void engage();
    void release();

private:
    ThreadRefusal(const ThreadRefusal &) = delete;
    ThreadRefusal &operator=(const ThreadRefusal &) = delete;

    std::size_t usual = 0;
};

#endif
