/*
 * Pins the keyword lists of BuildCalculus word for word and runs the items its factory makes on
 * small graphs. The expected lists, their sizes and the category codes are spelled out here, so a
 * keyword that is added, moved or renamed has to be changed here too. The factory is checked
 * against its own factoryKeywords(), so a listed keyword without a row passes as long as it yields
 * null and a diagnostic. The last two tests take one data row per factory keyword and display
 * setting. TipBench supplies the graphs and arguments for comparing a reused item with a fresh
 * one.
 */
#include "chainkit.h"
#include "itemkit.h"
#include "stderrcapture.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "items/invconstant.h"
#include "problem/constraintgroupor.h"

#include <QSet>
#include <QtTest>

#include <iterator>
#include <map>
#include <memory>

namespace {
// The registry's lists in their exact order.
const struct {
    // Serves both as the data row's name and as the key that field() turns into a member of
    // BuildCalculus.
    const char *field;
    // Split at the commas and nowhere else, so "VALUE AT" keeps its blank and stays one keyword.
    const char *keywords;
} expectedLists[] = {
    {"invariantsVal",
     "ABC,ALGCONN,AVDIST,BALABAN,CLAWS,CLIQMAX,CDOMINATION,CHEMENERGY,CHROMATIC,CVCOVER,DEGMAX,"
     "DEGMIN,DENSITY,DIAMETER,DOMINATION,EE,ENERGY,GA,GCLUSCOEF,GIRTH,HARARY,HOMOLUMO,"
     "IGSUURBALLE,IRRDIV,IRRMULT,ISUURBALLE,K4,KIRCHHOFF,MATCHING,NCONN,ORDER,PENDING,PLATT,"
     "RADIUS,RANDIC,RWINDEX,SIZE,STABLEMAX,SZEGED,TRIANGLES,VCOVER,WIENER,ZAGREBM1,ZAGREBM2"},
    {"invariantsVec",
     "CENTRALITY,CLOSENESS,CLUSCOEF,CUTCENTRALITY,CHROMATICVAL,DCENTRALITY,DCENTRALITY2,DEGREES,"
     "DISTCLOSESTLEAF,ECCENTRICITY,HARMONIC,IINDEX,INCLIQMAX,INCDOMINATION,INCVCOVER,"
     "INDOMINATION,INSTABLEMAX,INVCOVER,KCHERRIES,NUMERO,NAVDISTIMPACT,NDISSIPATION,NTHROUGHPUT,"
     "NWIENERIMPACT,ONEVEC,SUMDISTP,TRANSMISSION"},
    {"invariantsMat",
     "ADJACENCY,BETWEENNESS,COMNEIGH,CUT,DBETW,DBETW2,DISSIPATION,DISTANCES,EAVDISTIMPACT,"
     "EINCLIQMAX,EINMATCHING,ELPATH,EWIENERIMPACT,GSUURBALLE,IDENTITY,INGIRTH,INDIAMETER,"
     "INSHORTESTPATH,INTENSITY,LAPLACIAN,MODULARITY,MBETWEENNESS,NCUT,NLAPLACIAN,ONEMAT,"
     "RESISTANCE,SBETWEENNESS,SLLAPLACIAN,SUURBALLE"},
    {"invariantsFam",
     "CATERPILLAR,COMET,LOBSTER,PATH,SPIDER,STAR,TREE,TWIN"},
    {"operators",
     "CONSTANT,+,-,*,.*,/,./,ABS,ADDCOLS,ANGLE,AVERAGE,AVERAGEEDGE,CEIL,CENTER,CENTRALIZATION,"
     "CHOLESKY,COLUMN,CORR,DETERMINANT,DIAG,DPALINDROMIC,ECORR,EIGENVALUES,EIGENVECTORS,EPROD,"
     "ESUM,EUCLIDIANDIST,EXP,FIRST,FLOOR,GAMATRIX,IFGE,INERTIA,INVERT,LAPLACIANOF,LAST,"
     "MANHATTANDIST,MAX,MAXCOL,MAXEDGE,MAXROW,MIN,MINCOL,MINEDGE,MINROW,MMAX,MMIN,MOMENT,NBEQ,"
     "NBVALUES,NORMALIZEMAT,ROW,SECOND,SLLAPLACIANOF,SORT,SQRT,SUM,SUMCOL,SUMGE,SUMPRODUCT,"
     "SUMROW,TRANSPOSE,VALUE AT,VAR"},
    {"constraints",
     "<,<=,==,>=,>,CONNECTED,BICONNECTED,DEGMAXLEQ,MAXDIAMETER"},
};

// The order counts: these seven are appended to the joined lists and compared with b.all position
// by position.
const QStringList specials{"Z", "OBJECTIVE", "MINIMIZE", "MAXIMIZE", "MAXMIN", "OR", "REPORT"};
// Made by the factory but offered by no list.
const QStringList unlisted{"NBETWEENNESS", "RWBETWEENNESS", "SPSUURBALLE", "SPGSUURBALLE",
                           "ISPSUURBALLE", "ISPGSUURBALLE", "NODEIMPACT"};
// Items made under these five keywords all go by the name "Z", so tests that compare names or
// documentation must map the keyword first.
const QStringList objectiveKeywords{"Z", "OBJECTIVE", "MINIMIZE", "MAXIMIZE", "MAXMIN"};
// Distance items that keep the shape of their value when the graph is disconnected.
const QStringList keepShapeOnError{"TRANSMISSION", "AVDIST", "RADIUS", "ECCENTRICITY", "HARMONIC", "CLOSENESS",
                                   "GIRTH",        "INGIRTH", "INSHORTESTPATH", "CUT", "NCUT",
                                   "NBETWEENNESS", "CUTCENTRALITY", "IINDEX"};

// Graphs on which items fail or succeed: no vertex, one vertex, trees and a
// graph with a bridge, cycles, complete graphs and two disconnected ones.
const char *const tipGraphs[] = {"empty0", "K1", "K2", "P3", "P4", "K1,3", "paw",
                                 "C4",     "C5", "K4", "2K2", "E5", "Petersen"};
// The argument items: m, the degree column, the degree row, the adjacency
// matrix and the identity matrix (symmetric and positive definite).
enum ArgumentKind { Number, Column, Row, Adjacency, Identity, ArgumentKinds, NoArgument = ArgumentKinds };
// The kinds of argument 1 and of every other slot.
const struct {
    // The kind for slot 1. NoArgument leaves the slot holding whatever it held before; it does not
    // empty it.
    ArgumentKind first;
    // The kind for slots 2 to 4, as far as the item has them. A plan such as {Column, Number}
    // therefore gives a column in slot 1 and m in the others.
    ArgumentKind rest;
} argumentPlans[] = {
    {NoArgument, NoArgument}, {Number, Number},
    {Column, Column},         {Column, Number},   {Column, Row},
    {Row, Row},               {Row, Number},
    {Adjacency, Adjacency},   {Adjacency, Number},
    {Identity, Identity},     {Identity, Number},
};

// The fixture graphs and one argument item of each shape, computed with the
// item under test as the board does.
class TipBench
{
public:
    // One computation to try: a graph of tipGraphs together with one argument plan. The tests
    // refer to a setting by its index in the vector from settingsFor, so that order has to stay
    // stable within a test.
    struct Setting {
        QString graph;
        int plan; // index in argumentPlans, -1 for an item without arguments
    };

    // Builds the graphs and arguments once per bench. Items given these arguments hold plain
    // pointers to them, so the bench has to be declared before such items and outlive them.
    TipBench()
    {
        for (const char *name : tipGraphs)
            graphs[name] = ItemKit::makeGraph(name);
        arguments[Number].reset(new CountingItem(false, CountingItem::NumberValue));
        arguments[Column].reset(new CountingItem(false, CountingItem::ColumnValue));
        arguments[Row].reset(new CountingItem(false, CountingItem::RowValue));
        arguments[Adjacency].reset(new CountingItem(false, CountingItem::MatrixValue));
        // The one argument that comes from the factory under test, so the bench depends on the
        // IDENTITY keyword having a row.
        arguments[Identity].reset(BuildCalculus::makeCalculus(QStringLiteral("IDENTITY"), false));
    }

    // The argument slots the keyword's items take.
    QVector<int> slotsOf(const QString &keyword)
    {
        // Finds the slots by trying: a throwaway item is offered the number argument in slots 1 to
        // 4, and the slots it accepts are kept. An item that accepts only the first two gives {1,
        // 2}, and one without arguments gives an empty vector.
        std::unique_ptr<Calculus> probe(BuildCalculus::makeCalculus(keyword, false));
        QVector<int> argSlots;
        for (int k = 1; k <= 4; ++k)
            if (probe->setArgSlot(k, arguments[Number].get()))
                argSlots << k;
        return argSlots;
    }

    QVector<Setting> settingsFor(const QVector<int> &argSlots) const
    {
        // Runs through the plans inside each graph. With 13 graphs and 11 plans an item with
        // arguments gets 143 settings, and graph i with plan p sits at index 11 * i + p; P4 with
        // plan 1 is 4 * 11 + 1 = 45. An item without arguments gets just the 13 graphs.
        QVector<Setting> settings;
        for (const char *name : tipGraphs) {
            if (argSlots.isEmpty())
                settings.append({name, -1});
            else
                for (int p = 0; p < int(std::size(argumentPlans)); ++p)
                    settings.append({name, p});
        }
        return settings;
    }

    // Gives the item the arguments of the setting and computes it on the setting's graph. The same
    // item may be passed again with another setting, which is how a failure is followed by a
    // success.
    void compute(Calculus &item, const QVector<int> &argSlots, const Setting &s)
    {
        // A plan of -1 comes only with an empty argSlots, so argumentPlans is never indexed with
        // it.
        for (int k : argSlots) {
            const ArgumentKind kind = k == 1 ? argumentPlans[s.plan].first : argumentPlans[s.plan].rest;
            if (kind != NoArgument)
                item.setArgSlot(k, arguments[kind].get());
        }
        // The arguments stand before the item in the chain because the item reads their values and
        // errors. All five are listed whatever the plan uses, so none is left with a value from
        // the previous graph.
        computeChain(*graphs.at(s.graph), {arguments[Number].get(), arguments[Column].get(), arguments[Row].get(),
                                           arguments[Adjacency].get(), arguments[Identity].get(), &item});
    }

private:
    std::map<QString, std::unique_ptr<Graph> > graphs;
    std::unique_ptr<Calculus> arguments[ArgumentKinds];
};

// Returns a reference into b, so b has to outlive the result. A name that matches none of the six
// lists falls through to b.all, which means a misspelt field shows up as a size mismatch and not
// as an error here.
const QList<QString> &field(const BuildCalculus &b, const QString &name)
{
    if (name == "invariantsVal")
        return b.invariantsVal;
    if (name == "invariantsVec")
        return b.invariantsVec;
    if (name == "invariantsMat")
        return b.invariantsMat;
    if (name == "invariantsFam")
        return b.invariantsFam;
    if (name == "operators")
        return b.operators;
    if (name == "constraints")
        return b.constraints;
    return b.all;
}
} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot once per row
// of the _data slot that carries its name.
class TestBuildCalculus : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so the random graphs of a row do not
    // depend on which rows ran before it.
    void init() { qvn_srand(2024); }
    void listsInExactOrder_data();
    void listsInExactOrder();
    void allJoinsTheListsAndTheSpecials();
    void type_data();
    void type();
    void unknownKeyword_data();
    void unknownKeyword();
    void factoryRowsAreUniqueAndListed();
    void orGroupAndConstant();
    void documentation();
    void everyKeywordComputes_data();
    void everyKeywordComputes();
    void successClearsFailureTip_data();
    void successClearsFailureTip();
};

void TestBuildCalculus::listsInExactOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("size");
    // Matched with expectedLists by position through k, so a list added there needs its size at
    // the same place here.
    const int sizes[] = {44, 27, 29, 8, 64, 9};
    int k = 0;
    for (const auto &l : expectedLists)
        QTest::newRow(l.field) << QString::fromLatin1(l.field)
                               << QString::fromLatin1(l.keywords).split(QLatin1Char(',')) << sizes[k++];
}

void TestBuildCalculus::listsInExactOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QFETCH(int, size);
    BuildCalculus b;
    const QList<QString> &got = field(b, name);
    // The number is written down separately from the keywords, so a keyword lost from both the
    // list and its expected text still fails here.
    QCOMPARE(got.size(), size);
    QCOMPARE(QStringList(got), expected);
    // A set drops duplicates, so an equal size shows that no keyword stands in the list twice.
    QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), size);
}

void TestBuildCalculus::allJoinsTheListsAndTheSpecials()
{
    BuildCalculus b;
    QStringList joined;
    for (const auto &l : expectedLists)
        joined << QString::fromLatin1(l.keywords).split(QLatin1Char(','));
    // 44 + 27 + 29 + 8 + 64 + 9 = 181, and the seven specials bring b.all to 188.
    QCOMPARE(joined.size(), 181);
    joined << specials;
    QCOMPARE(b.all.size(), 188);
    QCOMPARE(QStringList(b.all), joined);
    // No keyword twice, so none is in two category lists.
    QCOMPARE(QSet<QString>(b.all.begin(), b.all.end()).size(), 188);
    QVERIFY(b.all.contains("VALUE AT"));
}

void TestBuildCalculus::type_data()
{
    QTest::addColumn<QString>("keyword");
    // The codes are 1 for the value, vector and matrix invariants, 2 for families, 3 for
    // operators, 4 for constraints, 5 for the objective keywords, 6 for OR and 7 for REPORT.
    // Everything else is 0, including keywords the factory makes but no list offers. The match is
    // case sensitive, as the two REPORT rows show.
    QTest::addColumn<int>("category");
    QTest::newRow("REPORT") << "REPORT" << 7;
    QTest::newRow("report") << "report" << 0;
    QTest::newRow("OR") << "OR" << 6;
    QTest::newRow("Z") << "Z" << 5;
    QTest::newRow("OBJECTIVE") << "OBJECTIVE" << 5;
    QTest::newRow("MAXMIN") << "MAXMIN" << 5;
    QTest::newRow("CONSTANT") << "CONSTANT" << 3;
    QTest::newRow("VALUE AT") << "VALUE AT" << 3;
    QTest::newRow("+") << "+" << 3;
    QTest::newRow("WIENER") << "WIENER" << 1;
    QTest::newRow("DEGREES") << "DEGREES" << 1;
    QTest::newRow("SUURBALLE") << "SUURBALLE" << 1;
    QTest::newRow("TREE") << "TREE" << 2;
    QTest::newRow(">=") << ">=" << 4;
    QTest::newRow("MAXDIAMETER") << "MAXDIAMETER" << 4;
    QTest::newRow("NODEIMPACT") << "NODEIMPACT" << 0;
    QTest::newRow("SPSUURBALLE") << "SPSUURBALLE" << 0;
    // Documentation() accepts this word as a request for all entries, but it is not a keyword and
    // has no category.
    QTest::newRow("All") << "All" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestBuildCalculus::type()
{
    QFETCH(QString, keyword);
    QFETCH(int, category);
    BuildCalculus b;
    QCOMPARE(b.type(keyword), category);
}

void TestBuildCalculus::unknownKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("lower case") << "maximize";
    QTest::newRow("value at without blank") << "VALUEAT";
    QTest::newRow("value at joined") << "VALUE_AT";
    QTest::newRow("empty") << "";
    QTest::newRow("an information item") << "Colors";
    QTest::newRow("not latin") << QString::fromUtf8("Wi\xc3\xa9ner");
}

void TestBuildCalculus::unknownKeyword()
{
    QFETCH(QString, keyword);
    for (bool display : {false, true}) {
        // Starts from a non-null value, so the null checked below can only have come from the
        // factory. The pointer is never dereferenced.
        Calculus *item = reinterpret_cast<Calculus *>(1);
        const QByteArray err = captureStderr([&] { item = BuildCalculus::makeCalculus(keyword, display); });
        QCOMPARE(item, static_cast<Calculus *>(nullptr));
        // The whole output is compared, so one lookup must write exactly one line. The keyword
        // goes out as UTF-8, which the accented row checks, and an empty keyword leaves just "
        // unknown!!".
        QCOMPARE(err, keyword.toUtf8() + " unknown!!\n");
    }
    BuildCalculus b;
    QString doc;
    // Captured only to keep the diagnostics out of the test log; the text is not checked here.
    captureStderr([&] { doc = b.Documentation(keyword); });
    QCOMPARE(doc, QString());
    // A failing QCOMPARE returns from the lambda and not from the test, so these comparisons come
    // last.
    captureStderr([&] {
        QCOMPARE(b.textDefinition(keyword), QStringLiteral("Undefined object."));
        QCOMPARE(b.latexDefinition(keyword), QStringLiteral("Undefined object."));
        QCOMPARE(b.toolTip(keyword), QStringLiteral("Undefined object."));
    });
}

void TestBuildCalculus::factoryRowsAreUniqueAndListed()
{
    BuildCalculus b;
    const QStringList made = BuildCalculus::factoryKeywords();
    // Two rows for one keyword would make the set smaller than the list.
    QCOMPARE(QSet<QString>(made.begin(), made.end()).size(), made.size());
    for (const QString &k : made)
        QVERIFY2(b.all.contains(k) || unlisted.contains(k), qPrintable(k));
    // Category 0 confirms that these keywords are in none of the lists, although the factory makes
    // them.
    for (const QString &k : unlisted)
        QCOMPARE(b.type(k), 0);
    // A listed keyword without its row yet gives no item and the diagnostic line.
    for (const QString &k : qAsConst(b.all)) {
        std::unique_ptr<Calculus> item;
        const QByteArray err = captureStderr([&] { item.reset(BuildCalculus::makeCalculus(k, false)); });
        // Works in both directions: an item appears exactly when factoryKeywords() names the
        // keyword, and the diagnostic appears exactly when there is no item.
        QCOMPARE(item != nullptr, made.contains(k));
        QCOMPARE(err.isEmpty(), item != nullptr);
    }
}

void TestBuildCalculus::orGroupAndConstant()
{
    // The typed makers and the keyword lookup have to agree on the class, with and without a
    // display. The dynamic_cast gives null for a null item too, so a failed lookup is caught by
    // the same check.
    for (bool display : {false, true}) {
        std::unique_ptr<invConstant> c(BuildCalculus::makeConstant(display));
        std::unique_ptr<Calculus> byKeyword(BuildCalculus::makeCalculus("CONSTANT", display));
        QVERIFY(c && dynamic_cast<invConstant *>(byKeyword.get()));
        QCOMPARE(c->getName(), QStringLiteral("CONSTANT"));
        QCOMPARE(c->getCalculusDisplay() != nullptr, display);
        std::unique_ptr<constraintgroupOR> group(BuildCalculus::makeOR(display));
        std::unique_ptr<Calculus> orByKeyword(BuildCalculus::makeCalculus("OR", display));
        QVERIFY(group && dynamic_cast<constraintgroupOR *>(orByKeyword.get()));
        QCOMPARE(group->getName(), QStringLiteral("OR"));
        QCOMPARE(group->getType(), QStringLiteral("OR"));
        QCOMPARE(group->getCalculusDisplay() != nullptr, display);
    }
}

void TestBuildCalculus::documentation()
{
    BuildCalculus b;
    // The five keywords share one entry because it is written under the item's name, which is "Z",
    // and not under the keyword asked for.
    for (const QString &k : objectiveKeywords)
        QCOMPARE(b.Documentation(k), QStringLiteral("Z : N/A\n"));
    QCOMPARE(b.Documentation("REPORT"), QStringLiteral("REPORT : N/A\n"));
    QVERIFY(b.Documentation("ORDER").startsWith("ORDER : "));
    QVERIFY(b.Documentation("ORDER").endsWith("\n"));
    QCOMPARE(b.Documentation("ORDER").count("\n"), 1);
    // The escaped backslashes make this two literal \n sequences in the text, not two line breaks.
    QCOMPARE(b.latexDefinition("CONSTANT"),
             QStringLiteral("Constant value, vector or matrix defined by the user.\\n\\n"));
    // The tool tip puts the name and a colon before the entry, and the entry begins with the name
    // itself, hence the doubled Z.
    QCOMPARE(b.toolTip("MAXIMIZE"), QStringLiteral("Z: Z : N/A\n"));
    QVERIFY(b.textDefinition("CONSTANT").startsWith("CONSTANT : Constant value, vector or matrix"));

    // "All" is the entries of every keyword the factory makes, in list order.
    QString expected;
    // Keywords without a factory row are left out, since textDefinition() would add "Undefined
    // object." for them where "All" adds nothing.
    for (const QString &k : qAsConst(b.all))
        if (BuildCalculus::factoryKeywords().contains(k))
            expected += b.textDefinition(k);
    QString all;
    captureStderr([&] { all = b.Documentation("All"); });
    QCOMPARE(all, expected);
    // One entry per objective keyword. The REPORT entry also ends in "N/A" but has no "Z" before
    // it, so it is not counted.
    QCOMPARE(all.count(QStringLiteral("Z : N/A\n")), 5);
}

void TestBuildCalculus::everyKeywordComputes_data()
{
    // Gives two rows per factory keyword, "bare" without and "board" with a display. The tool tip
    // test fills its table from here as well, so a change of the columns affects both.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("withDisplay");
    for (const QString &k : BuildCalculus::factoryKeywords())
        for (bool display : {false, true})
            QTest::newRow(qPrintable(k + (display ? " board" : " bare"))) << k << display;
}

void TestBuildCalculus::everyKeywordComputes()
{
    QFETCH(QString, keyword);
    QFETCH(bool, withDisplay);
    std::unique_ptr<Calculus> item(BuildCalculus::makeCalculus(keyword, withDisplay));
    QVERIFY(item);
    const QString name = objectiveKeywords.contains(keyword) ? QStringLiteral("Z") : keyword;
    QCOMPARE(item->getName(), name);
    QCOMPARE(item->getCalculusDisplay() != nullptr, withDisplay);
    BuildCalculus b;
    const QString entry = b.Documentation(keyword);
    QVERIFY(entry.startsWith(item->getName() + " : "));
    // The separator " : " and the line break take 4 characters, so a longer entry has some text of
    // its own. The shortest case is "Z : N/A\n", with 8 characters against 1 + 4.
    QVERIFY(entry.size() > item->getName().size() + 4);

    // Only slot 1 is filled, and always with a column. An operator that needs more or another
    // shape may end in error, which the loop below accepts as long as the value's size is right.
    CountingItem argument(false, CountingItem::ColumnValue);
    const bool takesArgument = item->setArg1(&argument);
    Graph g(QStringLiteral("walk"), false);
    // Includes the empty graph, the single vertex and 32, the largest number of rows or columns
    // accepted below.
    const int orders[] = {0, 1, 2, 7, 13, 32};
    for (int order : orders)
        for (bool complement : {false, true}) {
            g.randomGraph(order);
            // Has to be set before the computation, which then works on the complement of the same
            // random graph.
            item->setInvertGraph(complement);
            computeChain(g, {&argument, item.get()});
            item->bestBackup();
            // A family keeps its 1 x 1 value (0) on a disconnected graph, in
            // error; so do the distance items that keep their shape. ECORR keeps
            // its value 1 when the graph has no edge or the vector no spread.
            const bool keepsValue = item->getType() == QLatin1String("Family") || keyword == QLatin1String("ECORR")
                                    || keepShapeOnError.contains(keyword);
            // An error normally leaves a 0 x 0 value. For the keywords that keep their value only
            // the bounds are checked, whether or not they are in error.
            if (item->getError() && !keepsValue) {
                QCOMPARE(item->getNbRows(), 0);
                QCOMPARE(item->getNbCols(), 0);
            } else {
                QVERIFY(item->getNbRows() >= 0 && item->getNbRows() <= 32);
                QVERIFY(item->getNbCols() >= 0 && item->getNbCols() <= 32);
            }
            // Working on the complement or inside an item must leave the graph's number of
            // vertices as it was.
            QCOMPARE(g.getNbNodes(), order);
        }
    // The record's first field gives the factory its keyword back.
    QVERIFY(item->getCaractToSave().startsWith(name + "\t"));
    // The formula is asked for only when slot 1 took the argument.
    if (takesArgument)
        QVERIFY(!item->formula().isEmpty());
}

void TestBuildCalculus::successClearsFailureTip_data()
{
    everyKeywordComputes_data();
}

// A failure's message is the tool tip only until the next success: after it
// the item shows what a fresh item shows after the same computation.
void TestBuildCalculus::successClearsFailureTip()
{
    // First records what a fresh item shows for each setting, then replays those successes on used
    // items and expects the same tips.
    QFETCH(QString, keyword);
    QFETCH(bool, withDisplay);
    // Declared before the items below, so the arguments they point to are destroyed after them.
    TipBench bench;
    const QVector<int> argSlots = bench.slotsOf(keyword);
    const QVector<TipBench::Setting> settings = bench.settingsFor(argSlots);
    const auto make = [&] { return std::unique_ptr<Calculus>(BuildCalculus::makeCalculus(keyword, withDisplay)); };

    // These two vectors run parallel to settings. A new item per setting keeps one result from
    // colouring the next, which makes successTips a fair standard.
    QVector<bool> fails;
    QStringList successTips;
    for (const TipBench::Setting &s : settings) {
        std::unique_ptr<Calculus> fresh = make();
        bench.compute(*fresh, argSlots, s);
        fails << fresh->getError();
        successTips << fresh->getToolTipText();
    }
    // With no success at all there is nothing to follow a failure, so the row is skipped and not
    // failed.
    const int firstSuccess = fails.indexOf(false);
    if (firstSuccess < 0)
        QSKIP("no success on the fixture graphs");

    // The checks inside return from this lambda only, so each caller has to ask
    // currentTestFailed() before it goes on.
    const auto checkSuccess = [&](Calculus &item, int k, const QString &after) {
        const QString where = settings[k].graph + QStringLiteral(" plan ") + QString::number(settings[k].plan)
                              + QStringLiteral(" after ") + after;
        bench.compute(item, argSlots, settings[k]);
        QVERIFY2(!item.getError(), qPrintable(where));
        QVERIFY2(item.getToolTipText() == successTips[k],
                 qPrintable(where + QStringLiteral(": tip \"") + item.getToolTipText() + QStringLiteral("\", expected \"")
                            + successTips[k] + QStringLiteral("\"")));
        // The graphics item's own tool tip is set by the backup and not by compute, so it is
        // compared after it, and only for items with a display.
        item.bestBackup();
        if (withDisplay)
            QCOMPARE(item.toolTip(), successTips[k]);
    };

    // Every failure, then the next success with the same arguments where
    // there is one (after a path, a cycle), else the first success.
    for (int f = 0; f < settings.size(); ++f) {
        if (!fails[f])
            continue;
        int k = firstSuccess;
        // Searches forward from the failure and wraps round at the end. With arguments the next
        // setting of the same plan is 11 further on: after index 45 (P4, plan 1) comes 56 (K1,3,
        // plan 1). Without arguments every plan is -1, so the nearest later success is taken.
        for (int step = 1; step < settings.size(); ++step) {
            const int j = (f + step) % settings.size();
            if (!fails[j] && settings[j].plan == settings[f].plan) {
                k = j;
                break;
            }
        }
        std::unique_ptr<Calculus> item = make();
        bench.compute(*item, argSlots, settings[f]);
        // The item is new but the setting is the same, so the failure has to repeat; otherwise the
        // success after it would prove nothing.
        QVERIFY(item->getError());
        const QString failure = item->getToolTipText();
        checkSuccess(*item, k, settings[f].graph + QStringLiteral(" (\"") + failure + QStringLiteral("\")"));
        if (QTest::currentTestFailed())
            return;
    }
    // One item through every success in turn (arguments once given stay).
    std::unique_ptr<Calculus> item = make();
    // Plan 0 is passed over for items with arguments: it sets no slot, so this item would still
    // hold the arguments of the setting before and could not match a fresh item that has none.
    for (int k = 0; k < settings.size(); ++k)
        if (!fails[k] && (settings[k].plan < 0 || argumentPlans[settings[k].plan].first != NoArgument)) {
            checkSuccess(*item, k, QStringLiteral("successes"));
            if (QTest::currentTestFailed())
                return;
        }
}

QTEST_MAIN(TestBuildCalculus)
#include "tst_buildcalculus.moc"
