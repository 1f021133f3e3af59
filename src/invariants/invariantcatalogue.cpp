#include "invariants/invariantcatalogue.h"

#include "invariants/invabc.h"
#include "invariants/invclaws.h"
#include "invariants/invcluscoef.h"
#include "invariants/invdegmax.h"
#include "invariants/invdegmin.h"
#include "invariants/invdegrees.h"
#include "invariants/invdensity.h"
#include "invariants/invga.h"
#include "invariants/invgcluscoef.h"
#include "invariants/invirrdiv.h"
#include "invariants/invirrmult.h"
#include "invariants/invk4.h"
#include "invariants/invkcherries.h"
#include "invariants/invorder.h"
#include "invariants/invpending.h"
#include "invariants/invplatt.h"
#include "invariants/invrandic.h"
#include "invariants/invsize.h"
#include "invariants/invtriangles.h"
#include "invariants/invzagrebm1.h"
#include "invariants/invzagrebm2.h"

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
        // Degree-based indices.
        {"ABC", makeCatalogueItem<invABC>},
        {"GA", makeCatalogueItem<invGA>},
        {"IRRDIV", makeCatalogueItem<invIRRDIV>},
        {"IRRMULT", makeCatalogueItem<invIRRMULT>},
        {"PLATT", makeCatalogueItem<invPLATT>},
        {"RANDIC", makeCatalogueItem<invRANDIC>},
        {"ZAGREBM1", makeCatalogueItem<invZAGREBM1>},
        {"ZAGREBM2", makeCatalogueItem<invZAGREBM2>},
        // Subgraph counts and clustering.
        {"CLAWS", makeCatalogueItem<invCLAWS>},
        {"GCLUSCOEF", makeCatalogueItem<invGCLUSCOEF>},
        {"K4", makeCatalogueItem<invK4>},
        {"TRIANGLES", makeCatalogueItem<invTRIANGLES>},
        {"CLUSCOEF", makeCatalogueItem<invCLUSCOEF>},
    };
}
