#ifndef QVN_ITEMCATALOGUE_H
#define QVN_ITEMCATALOGUE_H

#include "items/cataloguerow.h"

#include <QVector>

// Factory rows of the item framework's own kinds: the report item, the five
// objective keywords and the user constant.
QVector<CatalogueRow> itemCatalogue();

#endif
