#ifndef QVN_MEMORYBUDGET_H
#define QVN_MEMORYBUDGET_H

#include <QtGlobal>

// What the program may still allocate, and what the Explorer holds for each
// graph it is given. Linux lends memory it does not have and ends the process
// when it runs out, so a load is weighed against the memory available before
// it reaches the tables; under an address-space or data-size limit (ulimit -v,
// -d) an allocation fails instead, and the loads and rebuilds catch that.
class MemoryBudget
{
public:
    // Bytes the process may still allocate: the least of the memory the system
    // reports available and the room left under the address-space and
    // data-size limits; -1 when none of them can be read.
    static qint64 available();
    // The room left under the address-space and data-size limits alone; -1
    // without either.
    static qint64 roomUnderLimits();

    // Bytes a graph of `order` vertices holds once both stacks have it: its
    // graph string, shared by the loader's lists and the stored graphs of both
    // stacks; a graph-table row of `graphColumns` values and one vertex-table
    // row of `vertexColumns` values per vertex, each with its graph6 string and
    // entries; every list entry counted twice, for the room lists take to grow.
    static qint64 graphCost(int order, int graphColumns, int vertexColumns);

    // Bytes `rows` table rows of `columns` values hold, as graphCost counts them.
    static qint64 rowsCost(qint64 rows, int columns);
    // Bytes of available() a new thread takes: under an address-space limit
    // its whole stack, and the heap the allocator reserves for it unless
    // fitAllocator() has all threads share one.
    static qint64 threadCost();

    // Under an address-space or data-size limit, has every thread allocate
    // from one arena. Called at start, before any thread allocates.
    static void fitAllocator();

    // Test seams. A cap on available() (negative: none).
    static void setCap(qint64 bytes);
    // AllocationFault's, under the names the Explorer's code calls.
    static void failAt(int n);
    static void checkpoint();
};

#endif
