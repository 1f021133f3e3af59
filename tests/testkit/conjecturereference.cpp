/*
 * Filters or sorts conjectures by direct comparison, using only their == and <, and hands the
 * result to formulas() to be turned into text in the same order.
 */
#include "conjecturereference.h"

#include <utility>

QStringList ConjectureReference::keptByComparingWithAll(const QVector<Conjecture> &reported)
{
    QVector<Conjecture> kept;
    for (const Conjecture &c : reported) {
        bool equal = false;
        for (const Conjecture &k : qAsConst(kept))
            if (k == c) {
                equal = true;
                break;
            }
        if (!equal)
            kept.append(c);
    }
    return formulas(kept);
}

QStringList ConjectureReference::rankedByNeighbourSwaps(QVector<Conjecture> list)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        // Equal-ranked neighbours fail the strict < and keep their order. A pass without a swap
        // means that no neighbours are out of order, which ends the loop.
        for (int i = 0; i + 1 < list.size(); ++i)
            if (list.at(i) < list.at(i + 1)) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
    }
    return formulas(list);
}

QStringList ConjectureReference::formulas(const QVector<Conjecture> &list)
{
    QStringList out;
    for (const Conjecture &c : list)
        out << c.getFormula();
    return out;
}
