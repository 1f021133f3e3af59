#ifndef QVN_INFONODE_H
#define QVN_INFONODE_H

#include "items/infoitem.h"

// A vertex decoration of the graph board ("Colors", "Labels"): the first
// column of its argument, which must have exactly one column.
class infoNODE : public InfoItem
{
public:
    infoNODE(QString name, bool withDisplay) : InfoItem(name, withDisplay) {}

protected:
    void recompute() override;
};

#endif
