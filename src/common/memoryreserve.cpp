#include "common/memoryreserve.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace {
// Enough for a box, the session's texts and files, and a few signals.
const size_t reserveBytes = size_t(8) << 20;
std::atomic<void *> block{nullptr};
std::atomic<bool> wanted{false};
} // namespace

void MemoryReserve::hold()
{
    wanted.store(true);
    if (block.load())
        return;
    void *room = std::malloc(reserveBytes);
    void *none = nullptr;
    if (room && !block.compare_exchange_strong(none, room))
        std::free(room);
}

void MemoryReserve::release()
{
    std::free(block.exchange(nullptr));
}

void MemoryReserve::renew()
{
    if (wanted.load())
        hold();
}

bool MemoryReserve::held()
{
    return block.load() != nullptr;
}
