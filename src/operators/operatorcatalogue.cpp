#include "operators/operatorcatalogue.h"

#include "operators/operaverage.h"
#include "operators/opercentralization.h"
#include "operators/operfirst.h"
#include "operators/operlast.h"
#include "operators/opermanhattandist.h"
#include "operators/opermax.h"
#include "operators/opermaxcol.h"
#include "operators/opermaxrow.h"
#include "operators/opermin.h"
#include "operators/opermincol.h"
#include "operators/operminrow.h"
#include "operators/opernbeq.h"
#include "operators/opernbvalues.h"
#include "operators/operrow.h"
#include "operators/opersecond.h"
#include "operators/opersum.h"
#include "operators/opersumcol.h"
#include "operators/opersumge.h"
#include "operators/opersumproduct.h"
#include "operators/opersumrow.h"
#include "operators/opervalueat.h"
#include "operators/opervar.h"

QVector<CatalogueRow> operatorCatalogue()
{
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
    };
}
