#ifndef QVN_CONJECTURERANKING_H
#define QVN_CONJECTURERANKING_H

#include "conjecture.h"

#include <QVector>

#include <functional>
#include <map>
#include <vector>

// Ranks conjectures best first exactly as passes that swap neighbours while
// the first ranks below the second (Conjecture::operator<) leave them, with
// O(log n) comparisons per conjecture instead of O(n) per pass. operator< is a
// strict partial order, so swapping out-of-order neighbours in any order ends
// in the same arrangement; adding the conjectures one by one, each moved
// forward past the ones that rank below it, is such an order. Touching counts
// always compare, so each count has its own sequence, kept as a balanced tree
// that knows the least error under each node: a new conjecture goes right
// after the last one it does not pass, found in one descent. Two conjectures
// that rank below each other (infinite errors, which no tolerance changes),
// which the passes would swap for ever, keep their order.
class ConjectureRanking
{
public:
    static void rank(QVector<Conjecture> &list);
    // The list's entries at the given positions, in that order.
    static QVector<Conjecture> arranged(const QVector<Conjecture> &list, const QVector<int> &order);

    void add(const Conjecture &conjecture);
    // The ranked conjectures as positions in the order they were added.
    QVector<int> order() const;
    int size() const { return items.size(); }
    void clear();

private:
    struct Node {
        int item;
        quint32 priority;
        int left;
        int right;
        int size;
        int lowest; // the item of least error under this node, NaN least
    };

    bool smallerError(int a, int b) const;
    bool stopsAt(int kept, int moving) const;
    int size(int node) const { return node < 0 ? 0 : nodes[size_t(node)].size; }
    void update(int node);
    int lastStop(int node, int moving) const;
    void split(int node, int count, int &first, int &rest);
    int merge(int first, int rest);
    void collect(int node, QVector<int> &out) const;

    QVector<Conjecture> items;
    std::vector<Node> nodes;
    std::map<int, int, std::greater<int> > roots; // touching count to its tree, most first
    quint32 state = 2463534242u;
};

#endif
