#ifndef QVN_ALLOCATIONFAULT_H
#define QVN_ALLOCATIONFAULT_H

// Test seam for memory that runs out: checkpoint() is called where work that
// grows with its input allocates (a load reads a graph, a rebuild adds one, a
// plot adds a point, a conjecture search keeps a row or a relation, a search
// keeps a graph, a background save starts, a search collects its graphs),
// from any thread; once armed it throws std::bad_alloc as a failed allocation
// would.
class AllocationFault
{
public:
    // From now on the n-th call of checkpoint() (1: the next one), on any
    // thread, throws; 0 turns it off.
    static void failAt(int n);
    // The same for the calling thread's own calls only, so that where other
    // threads also reach a checkpoint the fault is taken by this one (0 turns
    // it off); it ends with the thread.
    static void failHereAt(int n);
    static void checkpoint();
};

#endif
