/*
 * Builds the table that ties the text key of an operator to the function that makes it.
 * operatorCatalogue hands its rows to fullCatalogue, which puts them after the item and invariant
 * rows and before the problem rows. The rows hold makers, not operators, so the table itself lists
 * ways to build items and keeps no state between calls.
 */
#include "operators/operatorcatalogue.h"

#include "operators/operaverage.h"
#include "operators/operaverageedge.h"
#include "operators/opercentralization.h"
#include "operators/opereprod.h"
#include "operators/operesum.h"
#include "operators/operfirst.h"
#include "operators/opergamatrix.h"
#include "operators/operinvert.h"
#include "operators/operlast.h"
#include "operators/opermanhattandist.h"
#include "operators/opermax.h"
#include "operators/opermaxcol.h"
#include "operators/opermaxedge.h"
#include "operators/opermaxrow.h"
#include "operators/opermin.h"
#include "operators/opermincol.h"
#include "operators/operminedge.h"
#include "operators/operminrow.h"
#include "operators/opermoment.h"
#include "operators/opernbeq.h"
#include "operators/opernbvalues.h"
#include "operators/opernodeimpact.h"
#include "operators/opernormalizemat.h"
#include "operators/operrow.h"
#include "operators/opersecond.h"
#include "operators/opersllaplacianof.h"
#include "operators/opersort.h"
#include "operators/opersum.h"
#include "operators/opersumcol.h"
#include "operators/opersumge.h"
#include "operators/opersumproduct.h"
#include "operators/opersumrow.h"
#include "operators/opertranspose.h"
#include "operators/opervalueat.h"
#include "operators/opervar.h"

// The vector is built anew on each call and belongs to the caller. For AVERAGE, AVERAGEEDGE and
// CENTRALIZATION the key is the same text that the constructor gives to setupOperator, so a rename
// concerns both places.
QVector<CatalogueRow> operatorCatalogue()
{
    // A new operator needs its header included above, since its class is named as a template
    // argument, and a row here. The key is written out by hand and need not follow the class name:
    // "VALUE AT" has a space that operVALUEAT lacks. Keys are not compared here, so a duplicate
    // would give two rows; look through the other tables joined by fullCatalogue as well when
    // choosing one.
    return {
        // Reductions and selections of values.
        {"MAX", makeCatalogueItem<operMAX>},
        {"MIN", makeCatalogueItem<operMIN>},
        {"SUM", makeCatalogueItem<operSUM>},
        {"AVERAGE", makeCatalogueItem<operAVERAGE>},
        {"VAR", makeCatalogueItem<operVAR>},
        {"NBVALUES", makeCatalogueItem<operNBVALUES>},
        {"MAXCOL", makeCatalogueItem<operMAXCOL>},
        {"MINCOL", makeCatalogueItem<operMINCOL>},
        {"SUMCOL", makeCatalogueItem<operSUMCOL>},
        {"MAXROW", makeCatalogueItem<operMAXROW>},
        {"MINROW", makeCatalogueItem<operMINROW>},
        {"SUMROW", makeCatalogueItem<operSUMROW>},
        {"SUMGE", makeCatalogueItem<operSUMGE>},
        {"SUMPRODUCT", makeCatalogueItem<operSUMPRODUCT>},
        {"MANHATTANDIST", makeCatalogueItem<operMANHATTANDIST>},
        {"NBEQ", makeCatalogueItem<operNBEQ>},
        {"CENTRALIZATION", makeCatalogueItem<operCENTRALIZATION>},
        {"FIRST", makeCatalogueItem<operFIRST>},
        {"SECOND", makeCatalogueItem<operSECOND>},
        {"LAST", makeCatalogueItem<operLAST>},
        {"VALUE AT", makeCatalogueItem<operVALUEAT>},
        {"ROW", makeCatalogueItem<operROW>},
        // Edge and vertex operators, sorting, graph-weighted matrices and inverse.
        {"MINEDGE", makeCatalogueItem<operMINEDGE>},
        {"MAXEDGE", makeCatalogueItem<operMAXEDGE>},
        {"AVERAGEEDGE", makeCatalogueItem<operAVERAGEEDGE>},
        {"MOMENT", makeCatalogueItem<operMOMENT>},
        {"NODEIMPACT", makeCatalogueItem<operNODEIMPACT>},
        {"SORT", makeCatalogueItem<operSORT>},
        {"TRANSPOSE", makeCatalogueItem<operTRANSPOSE>},
        {"SLLAPLACIANOF", makeCatalogueItem<operSLLAPLACIANOF>},
        {"EPROD", makeCatalogueItem<operEPROD>},
        {"ESUM", makeCatalogueItem<operESUM>},
        {"GAMATRIX", makeCatalogueItem<operGAMATRIX>},
        {"NORMALIZEMAT", makeCatalogueItem<operNORMALIZEMAT>},
        {"INVERT", makeCatalogueItem<operINVERT>},
    };
}
