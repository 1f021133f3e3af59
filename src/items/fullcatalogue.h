#ifndef QVN_FULLCATALOGUE_H
#define QVN_FULLCATALOGUE_H

#include "items/cataloguerow.h"

#include <QVector>

// Every catalogue's rows, joined in one order: the factory's whole table.
// It is defined above the item framework, where the catalogues are gathered,
// so the framework names none of the kinds it makes.
QVector<CatalogueRow> fullCatalogue();

#endif
