#ifndef QVN_INFOEDGE_H
#define QVN_INFOEDGE_H

#include "items/infoitem.h"

// An edge decoration of the graph board ("E_Labels", "E_Hilights"): a copy
// of its argument, which must be n x n for the graph's order n.
class infoEDGE : public InfoItem
{
public:
    infoEDGE(QString name, bool withDisplay) : InfoItem(name, withDisplay) {}

protected:
    void recompute() override;
};

#endif
