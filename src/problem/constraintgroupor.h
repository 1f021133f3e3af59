#ifndef QVN_CONSTRAINTGROUPOR_H
#define QVN_CONSTRAINTGROUPOR_H

#include "items/calculus.h"

// An OR group of constraints: its violation is zero when one of its member
// constraints holds. Members arrive through setArg1 and setLink1 (arrow number
// 0) and are found again with linkFrom. This is what the board relies on; the
// group's own computation and drawing come with the constraints.
class constraintgroupOR : public Calculus
{
public:
    // Marks every member constraint inactive: the group counts for them.
    virtual void setUnusedAll() = 0;
};

#endif
