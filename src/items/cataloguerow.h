#ifndef QVN_CATALOGUEROW_H
#define QVN_CATALOGUEROW_H

class Calculus;

// Makes a new item; withDisplay true gives it its dialog and board settings.
using CalculusMaker = Calculus *(*)(bool withDisplay);

// One keyword of the item factory and the maker of its item. Each catalogue
// folder keeps one explicit table of these rows, which the factory joins;
// rows are never registered by static objects (a static library drops them).
struct CatalogueRow {
    const char *keyword;
    CalculusMaker make;
};

// The maker of the usual row: the class constructed with the display flag.
template <class T>
Calculus *makeCatalogueItem(bool withDisplay)
{
    return new T(withDisplay);
}

#endif
