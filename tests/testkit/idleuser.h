#ifndef QVN_TEST_IDLEUSER_H
#define QVN_TEST_IDLEUSER_H

#include <sys/types.h>

// For tests that run the program as another user (as root): the first user
// id from `from` on that no process runs as, so that its process count and
// its files are the test's alone.
uid_t idleUser(uid_t from);

#endif
