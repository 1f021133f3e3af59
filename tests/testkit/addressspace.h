#ifndef QVN_TEST_ADDRESSSPACE_H
#define QVN_TEST_ADDRESSSPACE_H

#include <QtGlobal>

// A sanitizer maps terabytes of address space: tests of address-space
// limits skip themselves in such a build.
#if defined(__SANITIZE_ADDRESS__)
#define QVN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVN_ASAN 1
#endif
#endif

namespace AddressSpace {
// The bytes the process maps now (VmSize), -1 when unknown. Allocates
// nothing, so that it serves under a limit that is about to be reached.
qint64 mapped();
} // namespace AddressSpace

#endif
