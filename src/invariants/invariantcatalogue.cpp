#include "invariants/invariantcatalogue.h"

#include "invariants/invdegmax.h"
#include "invariants/invdegmin.h"
#include "invariants/invdegrees.h"
#include "invariants/invdensity.h"
#include "invariants/invkcherries.h"
#include "invariants/invorder.h"
#include "invariants/invpending.h"
#include "invariants/invsize.h"

QVector<CatalogueRow> invariantCatalogue()
{
    return {
        // Order, size and degrees.
        {"DEGMAX", makeCatalogueItem<invDEGMAX>},
        {"DEGMIN", makeCatalogueItem<invDEGMIN>},
        {"DENSITY", makeCatalogueItem<invDENSITY>},
        {"ORDER", makeCatalogueItem<invORDER>},
        {"PENDING", makeCatalogueItem<invPENDING>},
        {"SIZE", makeCatalogueItem<invSIZE>},
        {"DEGREES", makeCatalogueItem<invDEGREES>},
        {"KCHERRIES", makeCatalogueItem<invKCHERRIES>},
    };
}
