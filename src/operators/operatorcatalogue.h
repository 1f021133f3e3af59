#ifndef QVN_OPERATORCATALOGUE_H
#define QVN_OPERATORCATALOGUE_H

#include "items/cataloguerow.h"

#include <QVector>

// Factory rows of the operators (the user constant is an item-framework row).
QVector<CatalogueRow> operatorCatalogue();

#endif
