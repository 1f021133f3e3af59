/*
 * Sorts the board's keywords into lists and turns a keyword into an item or into a text about it.
 * Two sources stand side by side: the lists typed into the constructor, which type() and
 * listOfKey() read, and the hash made from fullCatalogue(), which makeCalculus() reads. The text
 * methods hold no documentation of their own: they make a throwaway item through makeCalculus(),
 * ask it for its text and let a unique_ptr delete it.
 */
#include "items/buildcalculus.h"

#include "items/calculus.h"
#include "items/cataloguerow.h"
#include "items/fullcatalogue.h"
#include "items/invconstant.h"

#include <QHash>
#include <QVector>

#include <cstdio>
#include <memory>

namespace {

// Maps a catalogue keyword to the function that makes its item. The table is const once built, so
// lookups from several threads need no lock.
const QHash<QString, CalculusMaker> &factoryTable()
{
    // Built once, on first use; static initialisation of a local is thread-safe.
    static const QHash<QString, CalculusMaker> table = [] {
        QHash<QString, CalculusMaker> t;
        const QVector<CatalogueRow> rows = fullCatalogue();
        for (const CatalogueRow &row : rows) {
            // QHash::insert() replaces the value of a key it already holds, so with asserts off
            // the later of two rows with the same keyword wins.
            Q_ASSERT_X(!t.contains(QString::fromLatin1(row.keyword)), "factoryTable", row.keyword);
            t.insert(QString::fromLatin1(row.keyword), row.make);
        }
        return t;
    }();
    return table;
}

} // namespace

// Nothing ties these lists to the catalogue. A keyword added only here gets a type from type() but
// a null from makeCalculus(); one added only to the catalogue can be made but has type 0. A new
// keyword needs both places.
BuildCalculus::BuildCalculus()
{
    operators = {
        "CONSTANT", "+", "-", "*", ".*", "/", "./", "ABS", "ADDCOLS", "ANGLE", "AVERAGE",
        "AVERAGEEDGE", "CEIL", "CENTER", "CENTRALIZATION", "CHOLESKY", "COLUMN", "CORR",
        "DETERMINANT", "DIAG", "DPALINDROMIC", "ECORR", "EIGENVALUES", "EIGENVECTORS", "EPROD",
        "ESUM", "EUCLIDIANDIST", "EXP", "FIRST", "FLOOR", "GAMATRIX", "IFGE", "INERTIA", "INVERT",
        "LAPLACIANOF", "LAST", "MANHATTANDIST", "MAX", "MAXCOL", "MAXEDGE", "MAXROW", "MIN",
        "MINCOL", "MINEDGE", "MINROW", "MMAX", "MMIN", "MOMENT", "NBEQ", "NBVALUES",
        "NORMALIZEMAT", "ROW", "SECOND", "SLLAPLACIANOF", "SORT", "SQRT", "SUM", "SUMCOL", "SUMGE",
        "SUMPRODUCT", "SUMROW", "TRANSPOSE", "VALUE AT", "VAR"
    };
    invariantsVal = {
        "ABC", "ALGCONN", "AVDIST", "BALABAN", "CLAWS", "CLIQMAX", "CDOMINATION", "CHEMENERGY",
        "CHROMATIC", "CVCOVER", "DEGMAX", "DEGMIN", "DENSITY", "DIAMETER", "DOMINATION", "EE",
        "ENERGY", "GA", "GCLUSCOEF", "GIRTH", "HARARY", "HOMOLUMO", "IGSUURBALLE", "IRRDIV",
        "IRRMULT", "ISUURBALLE", "K4", "KIRCHHOFF", "MATCHING", "NCONN", "ORDER", "PENDING",
        "PLATT", "RADIUS", "RANDIC", "RWINDEX", "SIZE", "STABLEMAX", "SZEGED", "TRIANGLES",
        "VCOVER", "WIENER", "ZAGREBM1", "ZAGREBM2"
    };
    invariantsVec = {
        "CENTRALITY", "CLOSENESS", "CLUSCOEF", "CUTCENTRALITY", "CHROMATICVAL", "DCENTRALITY",
        "DCENTRALITY2", "DEGREES", "DISTCLOSESTLEAF", "ECCENTRICITY", "HARMONIC", "IINDEX",
        "INCLIQMAX", "INCDOMINATION", "INCVCOVER", "INDOMINATION", "INSTABLEMAX", "INVCOVER",
        "KCHERRIES", "NUMERO", "NAVDISTIMPACT", "NDISSIPATION", "NTHROUGHPUT", "NWIENERIMPACT",
        "ONEVEC", "SUMDISTP", "TRANSMISSION"
    };
    invariantsMat = {
        "ADJACENCY", "BETWEENNESS", "COMNEIGH", "CUT", "DBETW", "DBETW2", "DISSIPATION",
        "DISTANCES", "EAVDISTIMPACT", "EINCLIQMAX", "EINMATCHING", "ELPATH", "EWIENERIMPACT",
        "GSUURBALLE", "IDENTITY", "INGIRTH", "INDIAMETER", "INSHORTESTPATH", "INTENSITY",
        "LAPLACIAN", "MODULARITY", "MBETWEENNESS", "NCUT", "NLAPLACIAN", "ONEMAT", "RESISTANCE",
        "SBETWEENNESS", "SLLAPLACIAN", "SUURBALLE"
    };
    invariantsFam = {
        "CATERPILLAR", "COMET", "LOBSTER", "PATH", "SPIDER", "STAR", "TREE", "TWIN"
    };
    constraints = {
        "<", "<=", "==", ">=", ">", "CONNECTED", "BICONNECTED", "DEGMAXLEQ", "MAXDIAMETER"
    };

    // The order of this list is the order of the entries in Documentation("All").
    all << invariantsVal << invariantsVec << invariantsMat << invariantsFam << operators << constraints;
    // These words stand in no category list, which is why type() compares them by name.
    all << "Z" << "OBJECTIVE" << "MINIMIZE" << "MAXIMIZE" << "MAXMIN" << "OR" << "REPORT";
}

BuildCalculus::~BuildCalculus() = default;

// Matches are exact and case-sensitive: "ORDER" gives 1, "order" gives 0. The result is nonzero
// for just the words held in the list of all keywords, so a word added there needs a branch here.
int BuildCalculus::type(QString keyword) const
{
    if (keyword == QLatin1String("REPORT"))
        return 7;
    if (keyword == QLatin1String("OR"))
        return 6;
    if (keyword == QLatin1String("Z") || keyword == QLatin1String("OBJECTIVE")
        || keyword == QLatin1String("MINIMIZE") || keyword == QLatin1String("MAXIMIZE")
        || keyword == QLatin1String("MAXMIN"))
        return 5;
    if (invariantsVal.contains(keyword) || invariantsVec.contains(keyword)
        || invariantsMat.contains(keyword))
        return 1;
    if (invariantsFam.contains(keyword))
        return 2;
    if (operators.contains(keyword))
        return 3;
    if (constraints.contains(keyword))
        return 4;
    return 0;
}

// The pointer leads into this registry and is valid as long as the registry lives. Null means that
// the key names no category, which Documentation() takes as a sign to treat it as a single
// keyword.
const QList<QString> *BuildCalculus::listOfKey(const QString &key) const
{
    if (key == QLatin1String("InvariantsVal"))
        return &invariantsVal;
    if (key == QLatin1String("InvariantsVec"))
        return &invariantsVec;
    if (key == QLatin1String("InvariantsMat"))
        return &invariantsMat;
    if (key == QLatin1String("InvariantsFam"))
        return &invariantsFam;
    if (key == QLatin1String("Operators"))
        return &operators;
    if (key == QLatin1String("Constraints"))
        return &constraints;
    if (key == QLatin1String("All"))
        return &all;
    return nullptr;
}

QString BuildCalculus::Documentation(QString key) const
{
    const QList<QString> *list = listOfKey(key);
    // Declared outside the test because list may point to it until the loop ends. An unknown key
    // thus gives an empty text, not the "Undefined object." of the methods below.
    const QList<QString> single{key};
    if (!list)
        list = &single;
    QString text;
    for (const QString &keyword : *list) {
        // A keyword whose item is not built yet gives an empty entry.
        std::unique_ptr<Calculus> item(makeCalculus(keyword, false));
        if (item)
            text += item->textDocumentation();
    }
    return text;
}

QString BuildCalculus::textDefinition(QString keyword) const
{
    std::unique_ptr<Calculus> item(makeCalculus(keyword, false));
    if (!item)
        return QStringLiteral("Undefined object.");
    return item->textDocumentation();
}

QString BuildCalculus::latexDefinition(QString keyword) const
{
    std::unique_ptr<Calculus> item(makeCalculus(keyword, false));
    if (!item)
        return QStringLiteral("Undefined object.");
    return item->latexDocumentation() + QStringLiteral("\\n\\n");
}

// Unlike the two methods above, this one makes the item with its display. An item that calls
// Calculus::setupBoard() then builds a dialog and asserts the GUI thread, so call this from there.
QString BuildCalculus::toolTip(QString keyword) const
{
    std::unique_ptr<Calculus> item(makeCalculus(keyword, true));
    if (!item)
        return QStringLiteral("Undefined object.");
    return item->getName() + QStringLiteral(": ") + item->textDocumentation();
}

Calculus *BuildCalculus::makeCalculus(QString keyword, bool withDisplay)
{
    const QHash<QString, CalculusMaker> &table = factoryTable();
    // constFind() searches once and leaves the hash as it is; operator[] would not compile on the
    // const table.
    const auto row = table.constFind(keyword);
    if (row == table.constEnd()) {
        std::fprintf(stderr, "%s unknown!!\n", keyword.toUtf8().constData());
        std::fflush(stderr);
        return nullptr;
    }
    return (*row)(withDisplay);
}

// Goes past the table and returns the concrete type, so the caller needs no cast. The caller owns
// the item.
invConstant *BuildCalculus::makeConstant(bool withDisplay)
{
    return new invConstant(withDisplay);
}

// Reads the catalogue rows again because a QHash does not keep the order of insertion.
QStringList BuildCalculus::factoryKeywords()
{
    QStringList keywords;
    const QVector<CatalogueRow> rows = fullCatalogue();
    for (const CatalogueRow &row : rows)
        keywords << QString::fromLatin1(row.keyword);
    return keywords;
}
