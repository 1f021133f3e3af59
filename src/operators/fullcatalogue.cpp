// The operators sit on the top floor of the catalogues, above invariants and problem, so
// the factory's whole table is joined here.
#include "items/fullcatalogue.h"

#include "invariants/invariantcatalogue.h"
#include "items/buildcalculus.h"
#include "items/itemcatalogue.h"
#include "operators/operatorcatalogue.h"
#include "problem/problemcatalogue.h"

QVector<CatalogueRow> fullCatalogue()
{
    QVector<CatalogueRow> rows;
    rows += itemCatalogue();
    rows += invariantCatalogue();
    rows += operatorCatalogue();
    rows += problemCatalogue();
    return rows;
}

// The OR group is a kind of the problem floor, so its typed maker sits here
// with the tables rather than in the framework.
constraintgroupOR *BuildCalculus::makeOR(bool withDisplay)
{
    return makeOrGroup(withDisplay);
}
