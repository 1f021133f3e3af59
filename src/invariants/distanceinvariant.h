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
    // Error flag set, the value rows x cols, labels and tool tip untouched.
    void failKeeping(int rows, int cols);
    // Searches from every source; false, with the empty value and the error
    // flag, when the graph is disconnected.
    bool searchConnected();

    DistanceTable table;
};

#endif
