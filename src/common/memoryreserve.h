#ifndef QVN_MEMORYRESERVE_H
#define QVN_MEMORYRESERVE_H

// Room set aside at the start of a run and given back when memory runs out,
// so that whoever ran out can still say so (a queued signal, a log line) and
// the window can still show its box and keep the session. The block is never
// touched: under an address-space limit it holds address space only.
class MemoryReserve
{
public:
    // Sets the room aside (the program's start).
    static void hold();
    // Gives the room back; from any thread, also while another does.
    static void release();
    // Once a failure is told: the room is set aside again when it can be,
    // if the run holds one at all.
    static void renew();
    static bool held();
};

#endif
