#ifndef QVN_TEST_PROCESSUSERS_H
#define QVN_TEST_PROCESSUSERS_H

#include <sys/types.h>

// For tests that run a child as an ordinary user under a process limit
// (root ignores `ulimit -u`).
namespace ProcessUsers {

// Threads of this process now.
int threadCount();

// A user no process runs as, from `from` on: its process count is then the
// child's alone.
uid_t idleUser(uid_t from);

} // namespace ProcessUsers

#endif
