#include "invariants/invariantcatalogue.h"

QVector<CatalogueRow> invariantCatalogue()
{
    return {};
}
