#include "problem/problemcatalogue.h"

#include <cstdio>

QVector<CatalogueRow> problemCatalogue()
{
    return {};
}

constraintgroupOR *makeOrGroup(bool withDisplay)
{
    Q_UNUSED(withDisplay);
    std::fprintf(stderr, "OR unknown!!\n");
    std::fflush(stderr);
    return nullptr;
}
