#include "operators/operatorcatalogue.h"

#include "operators/operabs.h"
#include "operators/operadd.h"
#include "operators/operaddcols.h"
#include "operators/operangle.h"
#include "operators/operceil.h"
#include "operators/opercenter.h"
#include "operators/opercholesky.h"
#include "operators/opercol.h"
#include "operators/opercorr.h"
#include "operators/operdeterminant.h"
#include "operators/operdiag.h"
#include "operators/operdiv.h"
#include "operators/operdivterms.h"
#include "operators/operdpalindromic.h"
#include "operators/operecorr.h"
#include "operators/opereig.h"
#include "operators/opereigvec.h"
#include "operators/opereuclidiandist.h"
#include "operators/operexp.h"
#include "operators/operfloor.h"
#include "operators/operifge.h"
#include "operators/operinertia.h"
#include "operators/operlaplacianof.h"
#include "operators/opermmax.h"
#include "operators/opermmin.h"
#include "operators/opermult.h"
#include "operators/opermultterms.h"
#include "operators/opersqrt.h"
#include "operators/opersubstract.h"

QVector<CatalogueRow> operatorCatalogue()
{
    return {
        // Arithmetic, products, extrema, shape builders and term-wise maps.
        {"+", makeCatalogueItem<operADD>},
        {"-", makeCatalogueItem<operSUBSTRACT>},
        {".*", makeCatalogueItem<operMULTTERMS>},
        {"/", makeCatalogueItem<operDIV>},
        {"./", makeCatalogueItem<operDIVTERMS>},
        {"*", makeCatalogueItem<operMULT>},
        {"MMAX", makeCatalogueItem<operMMAX>},
        {"MMIN", makeCatalogueItem<operMMIN>},
        {"IFGE", makeCatalogueItem<operIFGE>},
        {"DIAG", makeCatalogueItem<operDIAG>},
        {"COLUMN", makeCatalogueItem<operCOL>},
        {"ADDCOLS", makeCatalogueItem<operADDCOLS>},
        {"ABS", makeCatalogueItem<operABS>},
        {"CEIL", makeCatalogueItem<operCEIL>},
        {"EXP", makeCatalogueItem<operEXP>},
        {"FLOOR", makeCatalogueItem<operFLOOR>},
        {"SQRT", makeCatalogueItem<operSQRT>},
        {"CENTER", makeCatalogueItem<operCENTER>},
        // Vector measures, spectral operators, factorization and Laplacian.
        {"ANGLE", makeCatalogueItem<operANGLE>},
        {"CORR", makeCatalogueItem<operCORR>},
        {"EUCLIDIANDIST", makeCatalogueItem<operEUCLIDIANDIST>},
        {"ECORR", makeCatalogueItem<operECORR>},
        {"DPALINDROMIC", makeCatalogueItem<operDPALINDROMIC>},
        {"EIGENVALUES", makeCatalogueItem<operEIG>},
        {"EIGENVECTORS", makeCatalogueItem<operEIGVEC>},
        {"DETERMINANT", makeCatalogueItem<operDETERMINANT>},
        {"INERTIA", makeCatalogueItem<operINERTIA>},
        {"CHOLESKY", makeCatalogueItem<operCHOLESKY>},
        {"LAPLACIANOF", makeCatalogueItem<operLAPLACIANOF>},
    };
}
