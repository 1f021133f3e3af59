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
#include "invariants/invavdist.h"
#include "invariants/invbalaban.h"
#include "invariants/invcloseness.h"
#include "invariants/invdiameter.h"
#include "invariants/invdistance.h"
#include "invariants/invdistclosestleaf.h"
#include "invariants/inveccentricity.h"
#include "invariants/invharary.h"
#include "invariants/invharmonic.h"
#include "invariants/invradius.h"
#include "invariants/invsbetweenness.h"
#include "invariants/invsumdistp.h"
#include "invariants/invszeged.h"
#include "invariants/invtransmission.h"
#include "invariants/invwiener.h"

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
        // Distance tables, sums, eccentricities, vertex distance indices and Szeged.
        {"WIENER", makeCatalogueItem<invWIENER>},
        {"DISTANCES", makeCatalogueItem<invDISTANCE>},
        {"HARARY", makeCatalogueItem<invHARARY>},
        {"TRANSMISSION", makeCatalogueItem<invTRANSMISSION>},
        {"AVDIST", makeCatalogueItem<invAVDIST>},
        {"DIAMETER", makeCatalogueItem<invDIAMETER>},
        {"RADIUS", makeCatalogueItem<invRADIUS>},
        {"ECCENTRICITY", makeCatalogueItem<invECCENTRICITY>},
        {"HARMONIC", makeCatalogueItem<invHARMONIC>},
        {"CLOSENESS", makeCatalogueItem<invCLOSENESS>},
        {"SUMDISTP", makeCatalogueItem<invSUMDISTP>},
        {"DISTCLOSESTLEAF", makeCatalogueItem<invDISTCLOSESTLEAF>},
        {"BALABAN", makeCatalogueItem<invBALABAN>},
        {"SZEGED", makeCatalogueItem<invSZEGED>},
        {"SBETWEENNESS", makeCatalogueItem<invSBETWEENNESS>},
    };
}
