#ifndef QVN_INVARIANTCATALOGUE_H
#define QVN_INVARIANTCATALOGUE_H

#include "items/cataloguerow.h"

#include <QVector>

// Factory rows of the invariants.
QVector<CatalogueRow> invariantCatalogue();

#endif
