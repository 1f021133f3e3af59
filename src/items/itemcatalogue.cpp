#include "items/itemcatalogue.h"

#include "items/invconstant.h"
#include "items/reporter.h"
#include "items/z.h"

namespace {

// The sense that is switched on is set first, so the objective never has
// both senses off, not even between the two calls.
Calculus *makeMinimize(bool withDisplay)
{
    Z *z = new Z(withDisplay);
    z->setMin(true);
    z->setMax(false);
    return z;
}

Calculus *makeMaximize(bool withDisplay)
{
    Z *z = new Z(withDisplay);
    z->setMax(true);
    z->setMin(false);
    return z;
}

Calculus *makeMaxMin(bool withDisplay)
{
    Z *z = new Z(withDisplay);
    z->setMax(true);
    z->setMin(true);
    return z;
}

} // namespace

QVector<CatalogueRow> itemCatalogue()
{
    return {
        {"REPORT", makeCatalogueItem<Reporter>},
        {"CONSTANT", makeCatalogueItem<invConstant>},
        {"Z", makeCatalogueItem<Z>},
        {"OBJECTIVE", makeCatalogueItem<Z>},
        {"MINIMIZE", makeMinimize},
        {"MAXIMIZE", makeMaximize},
        {"MAXMIN", makeMaxMin},
    };
}
