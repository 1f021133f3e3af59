#include "operators/operatorcatalogue.h"

QVector<CatalogueRow> operatorCatalogue()
{
    return {};
}
