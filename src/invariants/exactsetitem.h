#ifndef QVN_EXACTSETITEM_H
#define QVN_EXACTSETITEM_H

#include "invariants/cliquesearch.h"
#include "items/invariant.h"

#include <QString>

// Base of the exact stable-set, clique, cover and colouring items: reads the
// current graph once per computation into bit rows (scratch sized for 32
// vertices, never reallocated) and writes numbers and membership vectors.
class ExactSetItem : public Invariant
{
public:
    ~ExactSetItem() override;

protected:
    // Name, both documentation texts, size labels and report profile.
    ExactSetItem(bool withDisplay, const QString &keyword, const QString &latex, const QString &text,
                 const QString &rowsLabel, const QString &colsLabel, ReportProfile profile);

    // Reads the order and the rows; fails the item above 32 vertices and
    // below minOrder.
    bool readGraph(int minOrder = 0);
    // Runs the stable-set search (cliques of the complement) above floor.
    void searchStableSets(int floor);
    // Runs the stable-set search for the stable sets of at least two
    // vertices whose rest, a vertex cover, is connected; fails the item when
    // two components have edges (no connected vertex cover exists).
    bool searchConnectedCovers(CliqueSearch::RestRule rule);
    void writeNumber(double x);
    // The n x 1 membership vector of set, or of its complement when
    // markOutside is set.
    void writeMembers(quint32 set, bool markOutside = false);

    int n = 0;
    quint32 rows[QVN_MAX_NODES] = {};
    quint32 complement[QVN_MAX_NODES] = {};
    CliqueSearch search;
};

#endif
