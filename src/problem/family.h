#ifndef QVN_FAMILY_H
#define QVN_FAMILY_H

#include "items/calculus.h"

#include <QVector>

// Base of the family items: a yes/no test of the graph, value 1 x 1 holding 1
// or 0. A family takes no argument and feeds no item, so it serves as a
// filter of the results, never as a search condition. Drawn as a box showing
// "Yes" or "No".
class Family : public Calculus
{
public:
    Family();
    ~Family() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool setLink1(Link *) override { return false; }
    bool setLink2(Link *) override { return false; }
    bool setLink3(Link *) override { return false; }
    bool setLink4(Link *) override { return false; }
    QString formula() override { return name; }
    bool setLinkTo(Link *) override { return false; }
    bool setArg1(Calculus *) override { return false; }
    bool setArg2(Calculus *) override { return false; }
    bool setArg3(Calculus *) override { return false; }
    bool setArg4(Calculus *) override { return false; }
    void setParam(int) override {}
    int getParam() override { return -1; }

protected:
    // Constructor steps of a family: keyword, description, size labels "1",
    // and with a display the dialog of a per-graph scalar and the board settings.
    void setupFamily(const QString &keyword, const QString &description, bool withDisplay);

    // What the tree test found on a tree.
    struct Tree {
        int n = 0;
        int diameter = 0;
        int leaves = 0;
        int maxDegree = 0;
        // The first pair (far > near) of the diameter scan at distance diameter.
        int far = 0;
        int near = 0;
    };
    // The test shared by the tree families. Leaves the all-pairs distances in
    // the value matrix and returns true on a tree; otherwise settles the value
    // and returns false: 0 x 0 in error without graph or with at most one
    // vertex, 0 in error when disconnected, 0 when connected but not a tree.
    // With degrees, the degree of each vertex goes there too.
    bool treeTest(Tree &t, QVector<int> *degrees = nullptr);

    QVector<bool> visited;
};

#endif
