#ifndef QVN_DISTANCEINVARIANT_H
#define QVN_DISTANCEINVARIANT_H

#include "invariants/distancetable.h"
#include "items/invariant.h"

// Base of the invariants computed from breadth-first distances. The
// constructor takes the item's keyword, texts, size labels and report profile;
// the distance table is scratch space of the instance, refilled from the
// graph (read once) by every computation. These items report a failure
// without a message and keep their size labels; some keep their shape.
class DistanceInvariant : public Invariant
{
public:
    DistanceInvariant(bool withDisplay, const char *keyword, const char *latex, const char *text,
                      const char *rows, const char *cols, ReportProfile profile);
    ~DistanceInvariant() override;

protected:
    // Reads the current graph into the table; returns its order.
    int readGraph();
    // The same, or -1 with the error flag and the empty value when the order
    // is above the 32-vertex limit.
    int readWithinLimit();
    // Error flag set, the value rows x cols, labels and tool tip untouched.
    void failKeeping(int rows, int cols);
    // Searches from every source; false, with the empty value and the error
    // flag, when the graph is disconnected.
    bool searchConnected();
    // Reads the graph, makes the value n x n zeros and searches from every
    // source; -1 with the error flag (zeros kept) when the graph is
    // disconnected or above the limit, else n.
    int readConnectedKeepingZeros();
    // Adds columns 1 to n-1 of each of the n rows to its column 0, in order.
    void sumRowsIntoFirstColumn(int n);

    DistanceTable table;
};

#endif
