/*
 * Ranks conjectures as they arrive, with one balanced tree per touching count. add() places a new
 * conjecture right after the last kept one that stops it, as if it moved up from the end of its
 * group. Tree order is rank order; each node also carries its subtree's size and least-error item,
 * which let lastStop() find the place without visiting every node. order() then walks the trees
 * one after another and gives indices into the items in order of arrival.
 */
#include "conjectureranking.h"

#include <cmath>

void ConjectureRanking::rank(QVector<Conjecture> &list)
{
    ConjectureRanking ranking;
    for (const Conjecture &c : qAsConst(list))
        ranking.add(c);
    list = arranged(list, ranking.order());
}

QVector<Conjecture> ConjectureRanking::arranged(const QVector<Conjecture> &list, const QVector<int> &order)
{
    QVector<Conjecture> ranked;
    ranked.reserve(order.size());
    for (int i : order)
        ranked.append(list.at(i));
    return ranked;
}

void ConjectureRanking::clear()
{
    items.clear();
    nodes.clear();
    roots.clear();
}

void ConjectureRanking::add(const Conjecture &conjecture)
{
    const int item = items.size();
    items.append(conjecture);
    int &root = roots.emplace(conjecture.getTouching(), -1).first->second;
    // lastStop() gives an index within the group, so one more is the number of items staying
    // ahead; -1 for no stop gives 0, the front.
    const int place = lastStop(root, item) + 1;
    // Pseudo-random priorities keep the tree shallow on average, whatever order items arrive in.
    // They shape the tree but not the ranking. The state must not start at 0, which these steps
    // would never leave.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    nodes.push_back(Node {item, state, -1, -1, 1, item});
    int first = -1;
    int rest = -1;
    split(root, place, first, rest);
    root = merge(merge(first, int(nodes.size()) - 1), rest);
}

QVector<int> ConjectureRanking::order() const
{
    QVector<int> ranked;
    ranked.reserve(items.size());
    for (const auto &group : roots)
        collect(group.second, ranked);
    return ranked;
}

bool ConjectureRanking::smallerError(int a, int b) const
{
    const double ea = items.at(a).getSumErr();
    const double eb = items.at(b).getSumErr();
    // A NaN error ranks above every number and equal to another NaN.
    if (std::isnan(ea))
        return !std::isnan(eb);
    return !std::isnan(eb) && ea < eb;
}

// Two conjectures of which neither is less stop each other, so the one added first stays ahead.
bool ConjectureRanking::stopsAt(int kept, int moving) const
{
    // Within one touching count, whether the moving one stops at a kept one
    // can only turn from no to yes as the kept error falls (a NaN error stops
    // it), so a subtree holds a stop exactly when its least error does.
    return !(items.at(kept) < items.at(moving)) || items.at(moving) < items.at(kept);
}

void ConjectureRanking::update(int node)
{
    // Reads the children's size and lowest, so they must be up to date first: split() and merge()
    // update from the bottom up.
    Node &n = nodes[size_t(node)];
    n.size = 1 + size(n.left) + size(n.right);
    n.lowest = n.item;
    if (n.left >= 0 && smallerError(nodes[size_t(n.left)].lowest, n.lowest))
        n.lowest = nodes[size_t(n.left)].lowest;
    if (n.right >= 0 && smallerError(nodes[size_t(n.right)].lowest, n.lowest))
        n.lowest = nodes[size_t(n.right)].lowest;
}

int ConjectureRanking::lastStop(int node, int moving) const
{
    if (node < 0 || !stopsAt(nodes[size_t(node)].lowest, moving))
        return -1;
    const Node &n = nodes[size_t(node)];
    // The right side comes first because the last stop is wanted. With 3 nodes on the left and a
    // stop at 1 on the right, the index is 3 + 1 + 1 = 5.
    const int right = lastStop(n.right, moving);
    if (right >= 0)
        return size(n.left) + 1 + right;
    if (stopsAt(n.item, moving))
        return size(n.left);
    return lastStop(n.left, moving);
}

void ConjectureRanking::split(int node, int count, int &first, int &rest)
{
    if (node < 0) {
        first = rest = -1;
        return;
    }
    Node &n = nodes[size_t(node)];
    // With 2 nodes on the left and count 4, this node and its left side go to first, and 4 - 2 - 1
    // = 1 more comes from the right.
    if (size(n.left) < count) {
        split(n.right, count - size(n.left) - 1, n.right, rest);
        first = node;
    } else {
        split(n.left, count, first, n.left);
        rest = node;
    }
    update(node);
}

int ConjectureRanking::merge(int first, int rest)
{
    if (first < 0)
        return rest;
    if (rest < 0)
        return first;
    // The higher priority becomes the root, while everything in first stays ahead of everything in
    // rest.
    if (nodes[size_t(first)].priority > nodes[size_t(rest)].priority) {
        const int right = merge(nodes[size_t(first)].right, rest);
        nodes[size_t(first)].right = right;
        update(first);
        return first;
    }
    const int left = merge(first, nodes[size_t(rest)].left);
    nodes[size_t(rest)].left = left;
    update(rest);
    return rest;
}

void ConjectureRanking::collect(int node, QVector<int> &out) const
{
    if (node < 0)
        return;
    collect(nodes[size_t(node)].left, out);
    out.append(nodes[size_t(node)].item);
    collect(nodes[size_t(node)].right, out);
}
