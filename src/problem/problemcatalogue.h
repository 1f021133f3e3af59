#ifndef QVN_PROBLEMCATALOGUE_H
#define QVN_PROBLEMCATALOGUE_H

#include "items/cataloguerow.h"

#include <QVector>

class constraintgroupOR;

// Factory rows of the constraints, the families and the OR group.
QVector<CatalogueRow> problemCatalogue();

// The OR group for the factory's makeOR.
constraintgroupOR *makeOrGroup(bool withDisplay);

#endif
