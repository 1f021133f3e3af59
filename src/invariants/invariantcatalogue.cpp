/*
 * Builds the table that links an invariant's keyword to the function that creates its item. A row
 * holds the keyword and an instance of the makeCatalogueItem template for one class, so code that
 * walks the table can create items without knowing their types. The includes above the function
 * are needed because the template is instantiated here for the classes named in the rows. Adding
 * an invariant to this table therefore takes two edits, its header among the includes and its row
 * in the list.
 */
#include "invariants/invariantcatalogue.h"

#include "invariants/invabc.h"
#include "invariants/invadjacency.h"
#include "invariants/invalgconn.h"
#include "invariants/invchemenergy.h"
#include "invariants/invclaws.h"
#include "invariants/invcluscoef.h"
#include "invariants/invcomneigh.h"
#include "invariants/invdegmax.h"
#include "invariants/invdegmin.h"
#include "invariants/invdegrees.h"
#include "invariants/invdensity.h"
#include "invariants/invee.h"
#include "invariants/invenergy.h"
#include "invariants/invga.h"
#include "invariants/invgcluscoef.h"
#include "invariants/invhomolumo.h"
#include "invariants/invidentity.h"
#include "invariants/invirrdiv.h"
#include "invariants/invirrmult.h"
#include "invariants/invk4.h"
#include "invariants/invkcherries.h"
#include "invariants/invkirchhoff.h"
#include "invariants/invlaplacian.h"
#include "invariants/invmodularity.h"
#include "invariants/invnlaplacian.h"
#include "invariants/invnumero.h"
#include "invariants/invonemat.h"
#include "invariants/invonevec.h"
#include "invariants/invorder.h"
#include "invariants/invpending.h"
#include "invariants/invplatt.h"
#include "invariants/invrandic.h"
#include "invariants/invsize.h"
#include "invariants/invsllaplacian.h"
#include "invariants/invtriangles.h"
#include "invariants/invzagrebm1.h"
#include "invariants/invzagrebm2.h"
#include "invariants/invchromatic.h"
#include "invariants/invchromaticval.h"
#include "invariants/invstablemax.h"
#include "invariants/invcliqmax.h"
#include "invariants/invinstablemax.h"
#include "invariants/invincliqmax.h"
#include "invariants/inveincliqmax.h"
#include "invariants/invvcover.h"
#include "invariants/invinvcover.h"
#include "invariants/invcvcover.h"
#include "invariants/invincvcover.h"
#include "invariants/invsuurballe.h"
#include "invariants/invisuurballe.h"
#include "invariants/invgsuurballe.h"
#include "invariants/invigsuurballe.h"
#include "invariants/invspsuurballe.h"
#include "invariants/invispsuurballe.h"
#include "invariants/invspgsuurballe.h"
#include "invariants/invispgsuurballe.h"

// The vector is built anew on each call and returned by value, so a caller may keep or change its
// copy without affecting later calls. Building it creates no items: the rows name the factory
// functions without calling them, and constructors run when a caller invokes a factory. No static
// registration object takes part, so the table does not depend on the order in which source files
// are initialised, and the direct references to the classes make the linker keep them.
QVector<CatalogueRow> invariantCatalogue()
{
    // The keyword is the class name without its inv prefix, and the item constructors set the same
    // text as their name, as invABC does with "ABC". The two are separate literals that the
    // compiler does not compare, so a rename must change both. Many keywords differ by a letter or
    // two, such as CVCOVER and INCVCOVER, and pairing one with the other's class would still
    // compile. Keywords are distinct here, and a new row must keep them so. The vector preserves
    // the order written, grouped by family.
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
        // Graph matrices.
        {"ADJACENCY", makeCatalogueItem<invADJACENCY>},
        {"COMNEIGH", makeCatalogueItem<invCOMNEIGH>},
        {"IDENTITY", makeCatalogueItem<invIDENTITY>},
        {"LAPLACIAN", makeCatalogueItem<invLAPLACIAN>},
        {"MODULARITY", makeCatalogueItem<invMODULARITY>},
        {"NLAPLACIAN", makeCatalogueItem<invNLAPLACIAN>},
        {"NUMERO", makeCatalogueItem<invNUMERO>},
        {"ONEMAT", makeCatalogueItem<invONEMAT>},
        {"ONEVEC", makeCatalogueItem<invONEVEC>},
        {"SLLAPLACIAN", makeCatalogueItem<invSLLAPLACIAN>},
        // Spectral invariants.
        {"ALGCONN", makeCatalogueItem<invALGCONN>},
        {"CHEMENERGY", makeCatalogueItem<invCHEMENERGY>},
        {"EE", makeCatalogueItem<invEE>},
        {"ENERGY", makeCatalogueItem<invENERGY>},
        {"HOMOLUMO", makeCatalogueItem<invHOMOLUMO>},
        {"KIRCHHOFF", makeCatalogueItem<invKIRCHHOFF>},
        // Exact chromatic, stable-set, clique and vertex-cover numbers.
        {"CHROMATIC", makeCatalogueItem<invCHROMATIC>},
        {"CHROMATICVAL", makeCatalogueItem<invCHROMATICVAL>},
        {"STABLEMAX", makeCatalogueItem<invSTABLEMAX>},
        {"CLIQMAX", makeCatalogueItem<invCLIQMAX>},
        {"INSTABLEMAX", makeCatalogueItem<invINSTABLEMAX>},
        {"INCLIQMAX", makeCatalogueItem<invINCLIQMAX>},
        {"EINCLIQMAX", makeCatalogueItem<invEINCLIQMAX>},
        {"VCOVER", makeCatalogueItem<invVCOVER>},
        {"INVCOVER", makeCatalogueItem<invINVCOVER>},
        {"CVCOVER", makeCatalogueItem<invCVCOVER>},
        {"INCVCOVER", makeCatalogueItem<invINCVCOVER>},
        // Two disjoint paths between every pair of vertices.
        {"SUURBALLE", makeCatalogueItem<invSUURBALLE>},
        {"ISUURBALLE", makeCatalogueItem<invISUURBALLE>},
        {"GSUURBALLE", makeCatalogueItem<invGSUURBALLE>},
        {"IGSUURBALLE", makeCatalogueItem<invIGSUURBALLE>},
        {"SPSUURBALLE", makeCatalogueItem<invSPSUURBALLE>},
        {"ISPSUURBALLE", makeCatalogueItem<invISPSUURBALLE>},
        {"SPGSUURBALLE", makeCatalogueItem<invSPGSUURBALLE>},
        {"ISPGSUURBALLE", makeCatalogueItem<invISPGSUURBALLE>},
    };
}
