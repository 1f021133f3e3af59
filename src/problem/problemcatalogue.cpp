/*
 * Ties the text name of each family, constraint and OR group to a function that makes the matching
 * item. The table holds function pointers, so building it creates no items; one comes into being
 * only when a row's function is called.
 */
#include "problem/problemcatalogue.h"

#include "problem/constraintbiconnected.h"
#include "problem/constraintconnected.h"
#include "problem/constraintdegmaxleq.h"
#include "problem/constrainteq.h"
#include "problem/constraintge.h"
#include "problem/constraintgroupor.h"
#include "problem/constraintgt.h"
#include "problem/constraintle.h"
#include "problem/constraintlt.h"
#include "problem/constraintmaxdiameter.h"
#include "problem/famcaterpillar.h"
#include "problem/famcomet.h"
#include "problem/famlobster.h"
#include "problem/fampath.h"
#include "problem/famspider.h"
#include "problem/famstar.h"
#include "problem/famtree.h"
#include "problem/famtwin.h"

// Returns a new table on each call, so a caller may keep or change its copy. A new kind of item
// needs its header above and a row here, with a name no other row uses, so that a lookup by name
// has one answer.
QVector<CatalogueRow> problemCatalogue()
{
    return {
        // Families.
        {"CATERPILLAR", makeCatalogueItem<famCATERPILLAR>},
        {"COMET", makeCatalogueItem<famCOMET>},
        {"LOBSTER", makeCatalogueItem<famLOBSTER>},
        {"PATH", makeCatalogueItem<famPATH>},
        {"SPIDER", makeCatalogueItem<famSPIDER>},
        {"STAR", makeCatalogueItem<famSTAR>},
        {"TREE", makeCatalogueItem<famTREE>},
        {"TWIN", makeCatalogueItem<famTWIN>},
        // Constraints.
        {"<", makeCatalogueItem<ConstraintLT>},
        {"<=", makeCatalogueItem<ConstraintLE>},
        {"==", makeCatalogueItem<ConstraintEQ>},
        {">=", makeCatalogueItem<ConstraintGE>},
        {">", makeCatalogueItem<ConstraintGT>},
        {"CONNECTED", makeCatalogueItem<ConstraintCONNECTED>},
        {"BICONNECTED", makeCatalogueItem<ConstraintBICONNECTED>},
        {"DEGMAXLEQ", makeCatalogueItem<ConstraintDEGMAXLEQ>},
        {"MAXDIAMETER", makeCatalogueItem<ConstraintMAXDIAMETER>},
        // The OR group.
        {"OR", makeCatalogueItem<constraintgroupOR>},
    };
}

// Returns the group under its own type, which addORItem() takes without a cast. The caller owns it
// until a board takes it over.
constraintgroupOR *makeOrGroup(bool withDisplay)
{
    return new constraintgroupOR(withDisplay);
}
