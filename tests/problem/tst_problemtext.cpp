/*
 * Checks that a Problem turns its text form into items and back without loss, and that it reports
 * clearly when it cannot. Small helpers build records joined by tabs and separated by "<NEW>"; the
 * tests feed them to openString() and compare saveString(), the item lists, the console signal and
 * the captured stderr with exact expectations. Later tests send the same text through save and
 * open dialogs, autosave files and clone(). The problems in a test work on the one graph that
 * init() rebuilds beforehand, and a dialog answer must be queued in the DialogRecorder before the
 * slot that asks for it is called.
 */
#include "dialogrecorder.h"
#include "filekit.h"
#include "graphfixtures.h"
#include "itemkit.h"
#include "problemtexts.h"
#include "requestlist.h"
#include "stderrcapture.h"

#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculusdisplay.h"
#include "items/infonode.h"
#include "items/invconstant.h"
#include "items/link.h"
#include "items/z.h"
#include "problem/constraintgroupor.h"
#include "problem/eval.h"
#include "problem/problem.h"

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// Problem text: writer, reader and its messages, problem files, autosave and clone.
class TestProblemText : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so a test may load
    // another graph without affecting the next one.
    void init();
    void exampleText();
    void everyKeywordRoundTrips();
    void readerErrors_data();
    void readerErrors();
    void failedReadKeepsTheProblem();
    void itemOfNoCategoryIsDropped();
    void flagsOnlyFromOne();
    void argumentAfterItsUserReadsBack();
    void constantSizes();
    void constantBeyondFiniteReadsBack();
    void descriptionRecord();
    void titlesAndDescriptionsStayInTheirFields();
    void saveAndOpenFiles();
    void dialogAnswers_data();
    void dialogAnswers();
    void openSaysWhy_data();
    void openSaysWhy();
    void typedName_data();
    void typedName();
    void failedSaveKeepsOldFile();
    void autosaveAndAutoload();
    void oversizedAutosaveRefused();
    void cloneOnItsOwnGraph();
    void orGroupAfterOpening();
    void complementAfterOpening();

private:
    // Owns the board graph. The problems receive the bare pointer from get() and are locals of the
    // tests, so they are gone before init() replaces the graph.
    std::unique_ptr<Graph> graph;
};

namespace {
const QString TAB = QStringLiteral("\t");

// One item record without tail, fields joined by TAB.
QString record(const QStringList &fields)
{
    // An empty field still leaves its tab, so positions hold. A record reads: keyword, given name,
    // four flags, x, y, four arguments, then a tail that depends on the keyword. A constant's tail
    // is rows, columns and values; an objective's tail is its sense.
    return fields.join(TAB);
}

// Record of an information item with no name, flags or arguments, placed at 100, 100.
QString info(const QString &name)
{
    return record({name, "", "0", "0", "0", "0", "100", "100", "NULL", "NULL", "NULL", "NULL"});
}

// exampleText() includes these records and is compared whole with saveString(), so their order and
// fields must be exactly what the writer puts out.
QString infoRecords()
{
    return info("Colors") + "<NEW>" + info("Labels") + "<NEW>" + info("E_Labels") + "<NEW>" + info("E_Hilights");
}

// A user constant 4, usable as an argument anywhere.
QString four()
{
    return record({"CONSTANT", "", "0", "0", "0", "0", "1", "2", "NULL", "NULL", "NULL", "NULL", "1", "1", "4"});
}

// A small problem: a reported constant, a constant named root taking it as
// argument, a maximised objective on root.
QString exampleText()
{
    return record({"CONSTANT", "", "1", "0", "0", "0", "35", "120", "NULL", "NULL", "NULL", "NULL", "1", "1", "4"}) + "<NEW>"
           + record({"CONSTANT", "root", "0", "0", "0", "0", "180", "120", "0", "NULL", "NULL", "NULL", "1", "1", "2.5"})
           + "<NEW>" + record({"Z", "", "0", "0", "0", "0", "300", "120", "1", "NULL", "NULL", "NULL", "max"}) + "<NEW>"
           + infoRecords() + "<NEW>" + "DESC\tMy title\t";
}

// A 1 by 1 constant holding v. QString::number() keeps six significant digits by default, which is
// exact for the small whole numbers used here: 6 becomes "6".
QString constant(double v)
{
    return record({"CONSTANT", "", "0", "0", "0", "0", "0", "0", "NULL", "NULL", "NULL", "NULL", "1", "1",
                   QString::number(v)});
}

// Builds a twelve-field record at the origin, without a tail. invert fills the sixth field, the
// complement flag. arg1 and arg2 are positions written as text and counted from 0; "NULL" leaves
// the argument unlinked.
QString plain(const QString &keyword, const QString &invert = "0", const QString &arg1 = "NULL",
              const QString &arg2 = "NULL")
{
    return record({keyword, "", "0", "0", "0", invert, "0", "0", arg1, arg2, "NULL", "NULL"});
}

// GIRTH >= 6 OR DIAMETER == 3: the members get their arguments only after the
// group record is read.
QString orText()
{
    // Arguments count from the first record: GIRTH is 0, the constant 6 is 1, DIAMETER is 2 and
    // the constant 3 is 3, so ">=" takes 0 and 1 and "==" takes 2 and 3. The tail "0", "1" of the
    // OR record counts constraints instead, and so names ">=" and "==".
    return plain("GIRTH") + "<NEW>" + constant(6) + "<NEW>" + plain("DIAMETER") + "<NEW>" + constant(3) + "<NEW>"
           + plain(">=", "0", "0", "1") + "<NEW>" + plain("==", "0", "2", "3") + "<NEW>"
           + record({"OR", "", "0", "0", "0", "0", "0", "0", "NULL", "NULL", "NULL", "NULL", "0", "1"}) + "<NEW>"
           + infoRecords() + "<NEW>" + "DESC\t\t";
}

// Decodes one byte to one character, which matches how problem files are stored, so the result can
// be compared directly with saveString(). A file that cannot be opened gives a marker text, which
// a comparison tells apart from an empty file.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromLatin1(f.readAll());
}

// Returns false when the file does not open or when fewer bytes than asked are taken. The file is
// closed by the destructor on return.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
} // namespace

void TestProblemText::init()
{
    graph.reset(new Graph("board", false));
    GraphFixtures::load(*graph, "P4");
}

// Reads the sample text with and without a scene, checks what each field became, and then requires
// the writer to give back the identical text.
void TestProblemText::exampleText()
{
    for (bool gui : {false, true}) {
        Problem p(graph.get(), "problem", gui);
        // The leading :: is needed: inside the class the plain name means this test method, not
        // the helper that returns the text.
        QVERIFY(p.openString(::exampleText()));
        QCOMPARE(p.getInvariants().size(), 2);
        Calculus *order = p.getInvariants()[0];
        Calculus *root = p.getInvariants()[1];
        QCOMPARE(order->getName(), QString("CONSTANT"));
        QVERIFY(order->inReport());
        QCOMPARE(order->pos(), QPointF(35, 120));
        // Values and arguments are numbered from 1 here, while argument positions in the text
        // start at 0: the "0" in the record of root becomes getArg(1), the first constant.
        QCOMPARE(order->getValue(1), 4.0);
        QCOMPARE(root->getGivenName(), QString("root"));
        QCOMPARE(root->getArg(1), order);
        QCOMPARE(root->getValue(1), 2.5);
        QCOMPARE(p.getZItems().size(), 1);
        QCOMPARE(p.getZItems()[0]->getArg(1), root);
        // The sense "max" reads as -1. The clone test shows the effect: maximising 2.5 is recorded
        // as -2.5.
        QCOMPARE(p.getZItems()[0]->getObj(), -1);
        QCOMPARE(p.userTitle(), QString("My title"));
        QCOMPARE(p.userDescription(), QString());
        QCOMPARE(p.saveString(), ::exampleText());
        if (gui)
            QCOMPARE(root->scene(), p.getScene());
    }
}

// Every keyword the factory makes today, with links, flags, names and senses,
// is written and read back to the same text.
void TestProblemText::everyKeywordRoundTrips()
{
    Problem p(graph.get(), "problem", true);
    BuildCalculus registry;
    // This 1 by 1 constant is the common first argument of the items made below. Its name and
    // report flag give the text one record with both set besides the first invariant's.
    invConstant *source = BuildCalculus::makeConstant(true);
    source->loadData(1, 1, {3});
    p.addOperatorItem(source);
    source->setInReport(true);
    source->setGivenName("the source");
    Calculus *firstInvariant = nullptr;
    int made = 0;
    for (const QString &keyword : BuildCalculus::factoryKeywords()) {
        const int category = registry.type(keyword);
        // The switch below has no add call for categories 0 and 6, so these keywords are passed
        // over before an item is made; one made anyway would be handed to no problem.
        if (category == 0 || category == 6)
            continue;
        Calculus *item = BuildCalculus::makeCalculus(keyword, true);
        QVERIFY2(item, qPrintable(keyword));
        // Gives every item its own position with a fraction that is exact in binary, so the
        // coordinates survive the trip through text. The third item, with made at 2, stands at 20,
        // -6.5.
        item->setPos(10 * made, -3.25 * made);
        switch (category) {
        case 1: p.addInvariantItem(item); break;
        case 2: p.addFamilyItem(item); break;
        case 3: p.addOperatorItem(item); break;
        case 4: p.addConstraintItem(item); break;
        case 5: p.addZItem(item); break;
        case 7: p.addReportItem(item); break;
        }
        // One invariant carries the flags and a name with a space; the others keep their defaults,
        // so both states appear in the text.
        if (category == 1 && !firstInvariant) {
            firstInvariant = item;
            item->setInReport(true);
            item->setNodInReport(true);
            item->setGivenName("first one");
            item->setInvertGraph(true);
        }
        // link1() makes its first parameter the first argument of its second. Invariants are left
        // unlinked, the other kinds take the constant.
        if (category != 1)
            p.link1(source, item);
        ++made;
    }
    invConstant *constant = BuildCalculus::makeConstant(true);
    // Two rows by two columns need exactly four values. They cover a whole number, a fraction, a
    // negative and a very small number, to catch precision lost in writing.
    constant->loadData(2, 2, {1, 2.5, -3, 1e-7});
    p.addOperatorItem(constant);
    // The item is made from the keyword MAXMIN, yet its record is written with the sense "maxmin"
    // as the tail. The two checks on the text do not clash, because contains() is case sensitive
    // by default.
    Z *both = static_cast<Z *>(BuildCalculus::makeCalculus("MAXMIN", true));
    p.addZItem(both);
    p.link1(source, both);
    p.link1(source, p.getLabels());
    p.getLabels()->setGivenName("vertex labels");
    p.getLabels()->setPos(-7, 8.5);
    p.slot_set_title("A title");
    // The description may hold a tab and a line break because it is the last field of the last
    // record: what follows the title's tab belongs to it.
    p.slot_set_description("First line\nsecond\tline");
    const QString text = p.saveString();
    QVERIFY(text.contains("MAXMIN") == false);
    QVERIFY(text.contains("\tmaxmin<NEW>"));
    QVERIFY(text.endsWith("DESC\tA title\tFirst line\nsecond\tline"));

    Problem board(graph.get(), "problem", true);
    // The pointer is taken before reading so that the check afterwards can prove the same object
    // is still in place, with the name, link and position from the text applied to it.
    infoNODE *labels = board.getLabels();
    QVERIFY(board.openString(text));
    QCOMPARE(board.saveString(), text);
    // The information items stay the board's own.
    QCOMPARE(board.getLabels(), labels);
    QCOMPARE(labels->getGivenName(), p.getLabels()->getGivenName());
    QVERIFY(labels->getLink(1));
    QCOMPARE(labels->getLink(1)->scene(), board.getScene());
    // Equal counts show that reading neither loses a link or item nor leaves an extra one in the
    // scene.
    QCOMPARE(board.getScene()->items().size(), p.getScene()->items().size());
    Problem headless(graph.get(), "clone", false);
    QVERIFY(headless.openString(text));
    QCOMPARE(headless.saveString(), text);
    QCOMPARE(headless.getInvariants().size(), p.getInvariants().size());
    QCOMPARE(headless.getZItems().size(), p.getZItems().size());
    QCOMPARE(headless.getReports().size(), p.getReports().size());
    // Items of two problems are different objects, so the source is matched by its place in the
    // invariant list rather than by pointer.
    QCOMPARE(headless.getLabels()->getArg(1), headless.getInvariants()[p.getInvariants().indexOf(source)]);
}

// Each row holds a text that must be refused, the one console message and the exact stderr output.
// The last two are separate columns because they differ in places, such as the number of closing
// dots.
void TestProblemText::readerErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("console");
    QTest::addColumn<QString>("stderrText");
    const QString missing = "Critical error, missing argument.";
    // Nine fields, one more than the loop below ever takes. With these nine the reader gets past
    // its "missing argument" check and complains about the arguments instead.
    const QStringList full{"REPORT", "", "0", "0", "0", "0", "1", "2", "NULL"};
    QTest::newRow("empty text") << "" << missing << missing + "\n";
    // The stderr message ends with one dot for each field present. With three fields the row is
    // "no field 4" and the message closes with "...".
    for (int fields = 1; fields <= 8; ++fields)
        QTest::newRow(qPrintable(QString("no field %1").arg(fields + 1)))
            << record(full.mid(0, fields)) << missing
            << "Critical error, missing argument" + QString(fields, '.') + "\n";
    const QString order = four();
    // Two separators in a row enclose an empty record. It is reported like a record of a single
    // field, with one dot, just as the empty text is.
    QTest::newRow("empty record") << order + "<NEW><NEW>" + infoRecords() << missing << missing + "\n";
    // The record has its twelve fields, so the keyword is what fails. stderr gets two lines, the
    // console only the second of them.
    QTest::newRow("unknown keyword")
        << order + "<NEW>" + record({"BOGUS", "", "0", "0", "0", "0", "1", "2", "NULL", "NULL", "NULL", "NULL"})
        << "BOGUS is not a valid name in problem description."
        << "BOGUS unknown!!\nBOGUS is not a valid name in problem description.\n";
    const QString wrongOrder = "Critical error, wrong argument for REPORT";
    QTest::newRow("no field 10") << record(full) << wrongOrder << wrongOrder + "\n";
    QTest::newRow("no field 12") << record(full + QStringList{"NULL", "NULL"}) << wrongOrder << wrongOrder + "\n";
    const QString wrongZ = "Critical error, wrong argument for Z";
    // The constant is position 0 and nothing else in the text can serve as an argument, so 1 must
    // be refused.
    QTest::newRow("argument out of range")
        << order + "<NEW>" + record({"Z", "", "0", "0", "0", "0", "1", "2", "1", "NULL", "NULL", "NULL", "min"}) << wrongZ
        << wrongZ + "\n";
    QTest::newRow("negative argument")
        << order + "<NEW>" + record({"Z", "", "0", "0", "0", "0", "1", "2", "-1", "NULL", "NULL", "NULL", "min"})
        << wrongZ << wrongZ + "\n";
    QTest::newRow("argument not a number")
        << order + "<NEW>" + record({"Z", "", "0", "0", "0", "0", "1", "2", "abc", "NULL", "NULL", "NULL", "min"})
        << wrongZ << wrongZ + "\n";
    // The argument 0 is valid here; what is absent is the thirteenth field with "min" or "max".
    // The message is the same as for a bad argument.
    QTest::newRow("objective without sense")
        << order + "<NEW>" + record({"Z", "", "0", "0", "0", "0", "1", "2", "0", "NULL", "NULL", "NULL"}) << wrongZ
        << wrongZ + "\n";
    // Constants have a message of their own, which starts with an asterisk on the console as well
    // as on stderr.
    const QString wrongConstant = "*Critical error, wrong argument for CONSTANT";
    const QStringList constant{"CONSTANT", "", "0", "0", "0", "0", "1", "2"};
    QTest::newRow("constant without field 12") << record(constant + QStringList{"NULL", "NULL", "NULL"}) << wrongConstant
                                               << wrongConstant + "\n";
    // The text has one record, so position 0 is the constant itself, and the test expects that to
    // be refused although the rows, columns and value are in order.
    QTest::newRow("constant argument out of range")
        << record(constant + QStringList{"0", "NULL", "NULL", "NULL", "1", "1", "5"}) << wrongConstant
        << wrongConstant + "\n";
    const QStringList args{"NULL", "NULL", "NULL", "NULL"};
    QTest::newRow("constant without size") << record(constant + args + QStringList{"1"})
                                           << "Problem : ERROR LOADING CONSTANT" << "Problem : ERROR LOADING CONSTANT\n";
    // 33 is one past the largest row count accepted; constantSizes() reads 32. A bad row count is
    // reported on stderr without a closing dot, a bad column count with one.
    QTest::newRow("constant rows 33") << record(constant + args + QStringList{"33", "1"})
                                      << "Critical error, invalid value in loading constant."
                                      << "Critical error, invalid value in loading constant\n";
    QTest::newRow("constant rows not a number") << record(constant + args + QStringList{"x", "1"})
                                                << "Critical error, invalid value in loading constant."
                                                << "Critical error, invalid value in loading constant\n";
    QTest::newRow("constant columns -1") << record(constant + args + QStringList{"1", "-1"})
                                         << "Critical error, invalid value in loading constant."
                                         << "Critical error, invalid value in loading constant.\n";
    // A 32 by 1 constant needs 32 values and the loop supplies 31, so the reader must notice the
    // end of the record instead of reading past it.
    QStringList values;
    for (int i = 0; i < 31; ++i)
        values << QString::number(i);
    QTest::newRow("constant short of values") << order + "<NEW>" + record(constant + args + QStringList{"32", "1"} + values)
                                              << "Problem : ERROR LOADING CONSTANT"
                                              << "Problem : ERROR LOADING CONSTANT.\n";
    QTest::newRow("constant value not a number") << record(constant + args + QStringList{"1", "2", "1", "y"})
                                                 << "Critical error, invalid value in loading constant."
                                                 << "Critical error, invalid value in loading constant.\n";
}

// Runs one row of the table above. A single console message is expected even where stderr gets two
// lines, which also proves that no "Problem loaded" follows a refusal.
void TestProblemText::readerErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, console);
    QFETCH(QString, stderrText);
    Problem p(graph.get(), "problem", false);
    QSignalSpy messages(&p, &Problem::signal_console);
    // Starts at the opposite of the expected result, so the check cannot pass unless openString()
    // really returned false.
    bool ok = true;
    const QByteArray err = captureStderr([&] { ok = p.openString(text); });
    QVERIFY(!ok);
    QCOMPARE(QString::fromLocal8Bit(err), stderrText);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages[0][0].toString(), console);
    QCOMPARE(messages[0][1].toBool(), false);
    QCOMPARE(messages[0][2].toInt(), 0);
    QCOMPARE(messages[0][3].value<QColor>(), QColor(Qt::red));
}

// Whatever failed, the board keeps the problem it had.
void TestProblemText::failedReadKeepsTheProblem()
{
    for (bool gui : {false, true}) {
        Problem p(graph.get(), "problem", gui);
        QVERIFY(p.openString(::exampleText()));
        const QString before = p.saveString();
        const int sceneItems = gui ? p.getScene()->items().size() : 0;
        // Four good records, two constants and the first two information items, come before the
        // unknown keyword. The failure therefore strikes after items have been read, and none of
        // them may remain.
        const QString badFifth = four() + "<NEW>" + four() + "<NEW>" + infoRecords().section("<NEW>", 0, 1) + "<NEW>"
                                 + record({"NOPE", "", "0", "0", "0", "0", "1", "2", "NULL", "NULL", "NULL", "NULL"});
        const QString outOfRange =
            four() + "<NEW>" + record({"Z", "", "0", "0", "0", "0", "1", "2", "7", "NULL", "NULL", "NULL", "min"});
        // The three texts fail at different points: at the first record, at a keyword halfway
        // through, and at an argument position of 7 where one constant exists.
        for (const QString &text : {QString(), badFifth, outOfRange}) {
            // A failing QVERIFY here leaves just the lambda, not the test function, but the test
            // is already marked as failed by then.
            captureStderr([&] { QVERIFY(!p.openString(text)); });
            QCOMPARE(p.saveString(), before);
            if (gui)
                QCOMPARE(p.getScene()->items().size(), sceneItems);
        }
    }
}

// A keyword the factory makes but files under no list: the item is deleted,
// reported, and the rest of the text is read.
void TestProblemText::itemOfNoCategoryIsDropped()
{
    BuildCalculus registry;
    QString keyword;
    // Keeps the last keyword of category 0 found. Without one there is nothing to test, and the
    // test is skipped rather than passed.
    for (const QString &k : BuildCalculus::factoryKeywords())
        if (registry.type(k) == 0)
            keyword = k;
    if (keyword.isEmpty())
        QSKIP("the factory makes no keyword of category 0 yet");
    Problem p(graph.get(), "problem", false);
    QSignalSpy messages(&p, &Problem::signal_console);
    // The dropped record stands between two constants, so a count of two proves that reading went
    // on after it.
    const QString text = four() + "<NEW>"
                         + record({keyword, "", "0", "0", "0", "0", "1", "2", "NULL", "NULL", "NULL", "NULL"}) + "<NEW>"
                         + four() + "<NEW>DESC\t\t";
    bool ok = false;
    const QByteArray err = captureStderr([&] { ok = p.openString(text); });
    QVERIFY(ok);
    QCOMPARE(p.getInvariants().size(), 2);
    QCOMPARE(QString::fromLocal8Bit(err), keyword + " is not a valid name in problem description.\n");
    QCOMPARE(messages[0][0].toString(), keyword + " is not a valid name in problem description.");
    QCOMPARE(messages.last()[0].toString(), QString("Problem loaded"));
}

// A flag is set by the exact text "1" alone: of "true", "1", "yes" and "1" in the four flag
// fields, the second and fourth count. A coordinate of "nan" is taken as 0, while 1.5 beside it is
// kept.
void TestProblemText::flagsOnlyFromOne()
{
    Problem p(graph.get(), "problem", false);
    const QString text = record({"REPORT", "", "true", "1", "yes", "1", "1.5", "nan", "NULL", "NULL", "NULL", "NULL"})
                         + "<NEW>DESC\t\t";
    QVERIFY(p.openString(text));
    Calculus *order = p.getReports()[0];
    QVERIFY(!order->inReport());
    QVERIFY(order->nodInReport());
    QVERIFY(!order->vecInReport());
    QVERIFY(order->invertGraph());
    QVERIFY(!order->graphInReport());
    QCOMPARE(order->pos(), QPointF(1.5, 0));
}

// An operator placed before its argument in the list is written with a
// forward position, and reads back.
void TestProblemText::argumentAfterItsUserReadsBack()
{
    Problem p(graph.get(), "problem", false);
    p.addOperatorItem(BuildCalculus::makeConstant(false));
    Calculus *order = BuildCalculus::makeConstant(false);
    p.addOperatorItem(order);
    Calculus *z = BuildCalculus::makeCalculus("Z", false);
    p.addZItem(z);
    // Makes the second constant the argument of the first. The first record must then name
    // position 1, a record that comes after it, and so the reader cannot resolve arguments while
    // it is still going through the records.
    p.link1(order, p.getInvariants()[0]);
    p.link1(p.getInvariants()[0], z);
    const QString text = p.saveString();
    QVERIFY(text.startsWith("CONSTANT\t\t0\t0\t0\t0\t0\t0\t1\tNULL"));
    Problem copy(graph.get(), "clone", false);
    QVERIFY(copy.openString(text));
    QCOMPARE(copy.saveString(), text);
    QCOMPARE(copy.getInvariants()[0]->getArg(1), copy.getInvariants()[1]);
}

// Reads the largest row count accepted and the smallest size, 0 by 0, which needs no values at
// all.
void TestProblemText::constantSizes()
{
    QStringList values;
    for (int i = 0; i < 32; ++i)
        values << QString::number(i * 0.5);
    const QStringList head{"CONSTANT", "", "0", "0", "0", "0", "1", "2", "NULL", "NULL", "NULL", "NULL"};
    Problem p(graph.get(), "problem", false);
    QVERIFY(p.openString(record(head + QStringList{"32", "1"} + values) + "<NEW>DESC\t\t"));
    Calculus *c = p.getInvariants()[0];
    QCOMPARE(c->getNbRows(), 32);
    QCOMPARE(c->getNbCols(), 1);
    // Numbering starts at 1, so value 32 is the last one made by the loop: 31 times 0.5 is 15.5.
    QCOMPARE(c->getValue(32), 15.5);
    QVERIFY(p.openString(record(head + QStringList{"0", "0"}) + "<NEW>DESC\t\t"));
    // One item, not two: a successful read replaces the earlier problem instead of adding to it.
    QCOMPARE(p.getInvariants().size(), 1);
}

// The program writes a constant that holds no finite number (a "Clone" of
// an argument whose exponential overflowed) as "inf", "-inf" or "nan": such
// a file reads back, on and off the board, with the same values.
void TestProblemText::constantBeyondFiniteReadsBack()
{
    const QStringList head{"CONSTANT", "", "0", "0", "0", "0", "1", "2", "NULL", "NULL", "NULL", "NULL"};
    const QString text = record(head + QStringList{"1", "3", "inf", "-inf", "nan"}) + "<NEW>DESC\t\t";
    for (bool gui : {false, true}) {
        Problem p(graph.get(), "problem", gui);
        QVERIFY(p.openString(text));
        Calculus *c = p.getInvariants()[0];
        QCOMPARE(c->getValue(1), std::numeric_limits<double>::infinity());
        QCOMPARE(c->getValue(2), -std::numeric_limits<double>::infinity());
        // NaN is unequal to itself, so it needs isnan() where the infinities can be compared. The
        // second round trip below compares texts for that reason too.
        QVERIFY(std::isnan(c->getValue(3)));
        const QString saved = p.saveString();
        QVERIFY(saved.contains("\t1\t3\tinf\t-inf\tnan"));
        Problem again(graph.get(), "again", gui);
        QVERIFY(again.openString(saved));
        QCOMPARE(again.saveString(), saved);
    }
}

// Checks how the DESC record is split, that it ends the reading, and what happens when it is short
// or absent.
void TestProblemText::descriptionRecord()
{
    Problem p(graph.get(), "problem", true);
    QStringList order;
    // Both handlers append to one list, which records the order of the signals: the description is
    // announced before the title.
    connect(&p, &Problem::signal_problem_description, [&](QString d) { order << "description:" + d; });
    connect(&p, &Problem::signal_problem_title, [&](QString t) { order << "title:" + t; });
    QSignalSpy messages(&p, &Problem::signal_console);
    const QString order0 = four();
    // The title ends at the second tab and the rest of the record, tabs and line break included,
    // is the description. BOGUS after it would be an unknown keyword, but the single "Problem
    // loaded" message shows that it is never looked at.
    QVERIFY(p.openString(order0 + "<NEW>DESC\tT\tD1\tD2\nD3<NEW>BOGUS"));
    QCOMPARE(order, (QStringList{"description:D1\tD2\nD3", "title:T"}));
    QCOMPARE(p.userTitle(), QString("T"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages[0][0].toString(), QString("Problem loaded"));
    QCOMPARE(messages[0][3].value<QColor>(), QColor(Qt::black));
    // Read items are deselected.
    QVERIFY(!p.getInvariants()[0]->getSelected());

    // Without a description record, title and description stay.
    order.clear();
    QVERIFY(p.openString(order0 + "<NEW>" + order0));
    QCOMPARE(p.getInvariants().size(), 2);
    QCOMPARE(p.userTitle(), QString("T"));
    QCOMPARE(p.userDescription(), QString("D1\tD2\nD3"));
    QVERIFY(order.isEmpty());

    // A short description record reads as empty parts.
    QVERIFY(p.openString("DESC"));
    QCOMPARE(p.userTitle(), QString());
    QCOMPARE(p.userDescription(), QString());
    QVERIFY(p.getInvariants().isEmpty());
}

// Characters that would break the format are replaced when they are set, so the text can be split
// again in the same places.
void TestProblemText::titlesAndDescriptionsStayInTheirFields()
{
    Problem p(graph.get(), "problem", false);
    // Tab, carriage return, line feed and the whole "<NEW>" mark each become one space. In the
    // description the tabs and line breaks stay and just the mark is replaced, since nothing but
    // the record end closes that field.
    p.slot_set_title("a\tb\rc\nd<NEW>e");
    QCOMPARE(p.userTitle(), QString("a b c d e"));
    p.slot_set_description("line 1\n\tline 2<NEW>end");
    QCOMPARE(p.userDescription(), QString("line 1\n\tline 2 end"));
    Calculus *order = BuildCalculus::makeConstant(false);
    p.addOperatorItem(order);
    order->setGivenName("x\ty<NEW>z");
    const QString text = p.saveString();
    Problem copy(graph.get(), "clone", false);
    QVERIFY(copy.openString(text));
    QCOMPARE(copy.userTitle(), p.userTitle());
    QCOMPARE(copy.userDescription(), p.userDescription());
    QCOMPARE(copy.getInvariants()[0]->getGivenName(), QString("x y z"));
    QCOMPARE(copy.saveString(), text);
}

// Saves through the dialog, inspects the bytes and the derived names, then opens a second file in
// another problem.
void TestProblemText::saveAndOpenFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("my problem.qvn3");
    Problem p(graph.get(), "problem", false);
    QVERIFY(p.openString(::exampleText()));
    p.slot_set_title("caf\u00e9");
    QSignalSpy messages(&p, &Problem::signal_console);
    DialogRecorder dialogs;
    dialogs.queueFileName(path);
    p.slot_save();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages[0][0].toString(), QString("Problem saved"));
    QCOMPARE(readFile(path), p.saveString());
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Looks at the raw bytes: the accented letter is the single Latin-1 byte E9, where UTF-8 would
    // need two.
    QVERIFY(raw.readAll().contains("caf\xe9"));
    QCOMPARE(p.getFileName(), path);
    // The name drops folder and suffix; the base name drops the suffix but keeps the folder.
    QCOMPARE(p.getName(), QString("my problem"));
    QCOMPARE(p.getBaseName(), dir.path() + "/my problem");
    QCOMPARE(dialogs.of(DialogSeam::SaveFile)[0].title, QString("Save results as"));
    QCOMPARE(dialogs.of(DialogSeam::SaveFile)[0].filter, QString("*.qvn3"));

    // A NUL byte ends the text.
    const QString other = dir.filePath("other.qvn3");
    // The length is given because a byte array made from a bare literal would stop at the leading
    // NUL. It is 1 for the NUL, 5 for the mark and 4 for "junk", 10 in all.
    QVERIFY(writeFile(other, p.saveString().toLatin1() + QByteArray("\0<NEW>junk", 10)));
    Problem q(graph.get(), "problem", false);
    q.setWD(dir.path());
    dialogs.queueFileName(other);
    q.slot_open();
    QCOMPARE(q.saveString(), p.saveString());
    QCOMPARE(q.userTitle(), QString("caf\u00e9"));
    QCOMPARE(q.getName(), QString("other"));
    QCOMPARE(dialogs.of(DialogSeam::OpenFile)[0].title, QString("Choose problem to load"));
    QCOMPARE(dialogs.of(DialogSeam::OpenFile)[0].dir, dir.path());
}

// An empty answer stands for a cancelled dialog. The last column lists the boxes expected after
// the file dialog, with <dir> in place of the temporary folder, whose path is known only when the
// test runs.
void TestProblemText::dialogAnswers_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("save cancelled") << true << "" << QStringList();
    QTest::newRow("load cancelled") << false << "" << QStringList();
    QTest::newRow("save unwritable") << true << "missing/p.qvn3"
                                     << QStringList("Warning: Failed to save data.\nUnable to write <dir>/missing/p.qvn3: "
                                                    "the folder does not exist.");
    QTest::newRow("load unreadable") << false << "missing.qvn3"
                                     << QStringList("Opening: Cannot open file <dir>/missing.qvn3: it does not exist.");
}

// A cancel (empty answer) says nothing; a real failure says so. Neither
// touches the problem, its file name or the folder.
void TestProblemText::dialogAnswers()
{
    QFETCH(bool, save);
    QFETCH(QString, answer);
    QFETCH(QStringList, boxes);
    QTemporaryDir dir;
    boxes.replaceInStrings("<dir>", QDir::toNativeSeparators(dir.path()));
    Problem p(graph.get(), "problem", false);
    QVERIFY(p.openString(::exampleText()));
    p.setWD(dir.path());
    const QString text = p.saveString();
    QSignalSpy messages(&p, &Problem::signal_console);
    DialogRecorder dialogs;
    dialogs.queueFileName(answer.isEmpty() ? QString() : dir.filePath(answer));
    save ? p.slot_save() : p.slot_open();
    QCOMPARE(dialogs.of(save ? DialogSeam::SaveFile : DialogSeam::OpenFile).size(), 1);
    // The first request is the file dialog itself, so mid(1) leaves the boxes shown after it.
    // After a cancel that list must be empty.
    QCOMPARE(QStringList(requestList(dialogs).mid(1)), boxes);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(p.saveString(), text);
    QCOMPARE(p.getFileName(), QString());
    QCOMPARE(p.getName(), QString("problem"));
    // Hidden entries are listed too, so a temporary file left behind by a failed save would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestProblemText::openSaysWhy_data()
{
    QTest::addColumn<QString>("kind"); // "file", or what stands at the path instead
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");   // empty: the problem loads
    const QByteArray good = ::exampleText().toLatin1();
    const QString notLoaded = "Opening: Cannot load the problem in <file>: ";
    QTest::newRow("as saved") << "file" << good << "";
    // The three bytes in front are the UTF-8 byte order mark, which some editors add. It must not
    // become part of the first keyword.
    QTest::newRow("byte order mark") << "file" << "\xEF\xBB\xBF" + good << "";
    QTest::newRow("line end after it") << "file" << good + "\n" << "";
    QTest::newRow("CR LF after it") << "file" << good + "\r\n" << "";
    QTest::newRow("byte order mark, CR LF after it") << "file" << "\xEF\xBB\xBF" + good + "\r\n" << "";
    QTest::newRow("empty") << "file" << QByteArray() << notLoaded + "it is empty.";
    QTest::newRow("line end only") << "file" << QByteArray("\r\n") << notLoaded + "it is empty.";
    QTest::newRow("unknown keyword") << "file" << QByteArray("NOSUCH\tn\t0\t0\t0\t0\t1\t2\tNULL\tNULL\tNULL\tNULL")
                                     << notLoaded
                                            + "it does not read as a problem: NOSUCH is not a valid name in problem description.";
    QTest::newRow("junk") << "file" << QByteArray("hello, world") << notLoaded + "it does not read as a problem: "
                                                                                  "Critical error, missing argument.";
    // The literal is split after FE because the hex escape would otherwise take the C as a further
    // digit. The explicit length of 8 keeps the NUL bytes: two for the mark and two for each of
    // three letters.
    QTest::newRow("UTF-16") << "file" << QByteArray("\xFF\xFE" "C\0o\0l\0", 8)
                            << notLoaded + "it is not a plain text file: it holds UTF-16 text.";
    QTest::newRow("binary") << "file" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << notLoaded + "it is not a plain text file: it holds NUL bytes (UTF-16 text or binary data).";
    QTest::newRow("missing") << "missing" << QByteArray() << "Opening: Cannot open file <file>: it does not exist.";
    QTest::newRow("FIFO") << "FIFO" << QByteArray()
                          << "Opening: Cannot open file <file>: it is a FIFO (named pipe), not a regular file.";
    QTest::newRow("socket") << "socket" << QByteArray()
                            << "Opening: Cannot open file <file>: it is a socket, not a regular file.";
    QTest::newRow("device") << "device" << QByteArray()
                            << "Opening: Cannot open file <file>: it is a device, not a regular file.";
}

// White board Open of a file: a refusal names the file and says why, and
// leaves the problem as it was; what editors add (a byte order mark, a line
// end) reads as the saved text. A FIFO is refused unopened: the window never waits.
void TestProblemText::openSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.qvn3");
    // A regular file gets the bytes of the row, other kinds are created by name, and for "missing"
    // the path is left empty.
    if (kind == "file")
        QVERIFY(FileKit::write(path, bytes));
    else if (kind != "missing")
        QVERIFY(FileKit::makeNoFile(path, kind));
    box.replace("<file>", QDir::toNativeSeparators(path));
    Problem p(graph.get(), "problem", false);
    // The problem on the board differs from the sample text, so the comparisons below can tell a
    // load from a refusal.
    QVERIFY(p.openString(ProblemTexts::single("ORDER", "max")));
    const QString before = p.saveString();
    DialogRecorder dialogs;
    dialogs.queueFileName(path);
    captureStderr([&] { p.slot_open(); });
    if (box.isEmpty()) {
        QCOMPARE(requestList(dialogs).mid(1), QStringList());
        QCOMPARE(p.saveString(), ::exampleText());
        QCOMPARE(p.getFileName(), path);
        return;
    }
    QCOMPARE(requestList(dialogs).mid(1), QStringList(box));
    QCOMPARE(p.saveString(), before);
    QCOMPARE(p.getFileName(), QString());
}

// The name ends at the dot of the file name: "my.graphs" is kept as typed and gives the name "my".
void TestProblemText::typedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("name");
    QTest::newRow("bare") << "energy" << "energy.qvn3" << "energy";
    QTest::newRow("with suffix") << "energy.txt" << "energy.txt" << "energy";
    QTest::newRow("other suffix") << "my.graphs" << "my.graphs" << "my";
}

// The save dialog adds ".qvn3" to a bare name, so the load dialog's filter
// finds the file again; a typed suffix is kept.
void TestProblemText::typedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, name);
    QTemporaryDir dir;
    Problem p(graph.get(), "problem", false);
    QVERIFY(p.openString(::exampleText()));
    DialogRecorder dialogs;
    dialogs.queueFileName(dir.filePath(typed));
    p.slot_save();
    // The list must hold exactly one entry, so a copy under the bare name or a leftover temporary
    // file would also fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList(written));
    QCOMPARE(readFile(dir.filePath(written)), p.saveString());
    QCOMPARE(p.getFileName(), dir.filePath(written));
    QCOMPARE(p.getName(), name);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
}

// The first save replaces an existing file. The second aims at a directory, must fail, and must
// leave the file name of the first in force.
void TestProblemText::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.qvn3");
    QVERIFY(writeFile(path, "old"));
    Problem p(graph.get(), "problem", false);
    DialogRecorder dialogs;
    dialogs.queueFileName(path);
    p.slot_save();
    QCOMPARE(readFile(path), p.saveString());
    // A directory in the way cannot be replaced.
    QVERIFY(QDir(dir.path()).mkdir("taken.qvn3"));
    dialogs.queueFileName(dir.filePath("taken.qvn3"));
    p.slot_save();
    // The recorder keeps requests from both saves, so a count of one also proves that the first
    // raised no warning.
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    QCOMPARE(p.getFileName(), path);
    QVERIFY(QFileInfo(dir.filePath("taken.qvn3")).isDir());
}

// Covers a set folder, the fallback to the current directory, and a folder that appears only after
// the first attempt has failed.
void TestProblemText::autosaveAndAutoload()
{
    QTemporaryDir dir;
    Problem p(graph.get(), "problem", false);
    QVERIFY(p.openString(::exampleText()));
    p.setAutosaveDir(dir.path());
    p.autosave();
    QCOMPARE(readFile(dir.filePath(".qvnpb")), ::exampleText());
    Problem q(graph.get(), "problem", false);
    q.setAutosaveDir(dir.path());
    QVERIFY(q.autoload());
    QCOMPARE(q.saveString(), ::exampleText());

    // Without a working directory: the current directory.
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(cwd.path()));
    Problem r(graph.get(), "problem", false);
    r.autosave();
    // The results are kept in variables and checked after the old directory is restored. A failing
    // QVERIFY in between would return at once and leave the following tests in a folder that is
    // being deleted.
    const bool written = QFile::exists(cwd.filePath(".qvnpb"));
    Problem s(graph.get(), "problem", false);
    const bool loaded = s.autoload();
    QDir::setCurrent(previous);
    QVERIFY(written);
    QVERIFY(loaded);

    // An unwritable place is reported and kept, so the next autosave tries it
    // again; a missing file is reported.
    Problem t(graph.get(), "problem", false);
    t.setAutosaveDir(dir.filePath("missing/deeper"));
    QSignalSpy messages(&t, &Problem::signal_console);
    t.autosave();
    QCOMPARE(t.getAutosaveDir(), dir.filePath("missing/deeper"));
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.first().at(0).toString().contains(dir.filePath("missing/deeper/.qvnpb")));
    QVERIFY(QDir().mkpath(dir.filePath("missing/deeper")));
    t.autosave();
    // Still one message: the second attempt succeeded silently, with no new call to
    // setAutosaveDir().
    QCOMPARE(messages.count(), 1);
    QVERIFY(QFile::exists(dir.filePath("missing/deeper/.qvnpb")));
    // This folder exists by now but holds no autosave file itself, so loading fails for want of
    // the file, not of the folder.
    t.setAutosaveDir(dir.filePath("missing"));
    bool ok = true;
    QCOMPARE(captureStderr([&] { ok = t.autoload(); }), QByteArray("Cannot open file (autoload)\n"));
    QVERIFY(!ok);
}

// An autosave file past the size limit is damaged: refused without reading
// it whole, the board as it was; one at the limit reads.
void TestProblemText::oversizedAutosaveRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(".qvnpb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(::exampleText().toLatin1()) > 0);
    file.close();
    // The rest of the file is NUL bytes, which the reader stops at.
    QVERIFY(file.resize(Problem::maxAutosaveSize + 1));
    Problem p(graph.get(), "problem", false);
    // The problem is still fresh here, so its text differs from the sample and an unwanted load
    // would show.
    const QString before = p.saveString();
    p.setAutosaveDir(dir.path());
    bool ok = true;
    QVERIFY(captureStderr([&] { ok = p.autoload(); }).startsWith("Damaged file (autoload)"));
    QVERIFY(!ok);
    QCOMPARE(p.saveString(), before);

    // Takes off one byte, which is one of the trailing NULs, so the text at the front is unharmed
    // and the size is exactly the limit.
    QVERIFY(file.resize(Problem::maxAutosaveSize));
    QVERIFY(p.autoload());
    QCOMPARE(p.saveString(), ::exampleText());
}

// A clone must be independent of the board: it has its own graph and no scene, and making it
// neither changes the board graph's ID nor sends its signal.
void TestProblemText::cloneOnItsOwnGraph()
{
    Problem p(graph.get(), "problem", true);
    QVERIFY(p.openString(::exampleText()));
    // 17 differs from the 4 nodes of the graph, so the check on the copy shows that this setting
    // was carried over and not taken from the graph.
    p.setNbNod(17);
    const int id = graph->getID();
    QSignalSpy published(graph.get(), &Graph::signal_best_graph_changed);
    std::unique_ptr<Problem> copy(p.clone());
    QCOMPARE(graph->getID(), id);
    QCOMPARE(published.count(), 0);
    QVERIFY(copy->getGraph() != graph.get());
    QVERIFY(!copy->isGui());
    QVERIFY(!copy->getScene());
    QCOMPARE(copy->getName(), QString("clone"));
    QCOMPARE(copy->getNbNod(), 17);
    QCOMPARE(copy->saveString(), p.saveString());
    QCOMPARE(copy->getGraph()->getNbNodes(), 4);
    // The copy evaluates like the board.
    Eval e;
    copy->eval(&e);
    // The objective maximises root, whose value is 2.5, so the record shows it negated.
    QCOMPARE(e.display(), QString("<-2.5 >[0]"));
    // Moved to another graph, the copy leaves its own behind.
    std::unique_ptr<Graph> other(new Graph("other", false));
    GraphFixtures::load(*other, "K5");
    copy->setGraph(other.get());
    QCOMPARE(copy->getGraph(), other.get());
}

// Right after opening, with no refresh, an OR group holds and shows the
// smallest violation of its members, and the record counts it.
void TestProblemText::orGroupAfterOpening()
{
    // Replaces the P4 loaded by init(). K4 breaks both constraints, by different amounts, so the
    // smaller one can be recognised.
    QVERIFY(GraphFixtures::load(*graph, "K4"));
    for (bool gui : {false, true}) {
        Problem p(graph.get(), "problem", gui);
        QVERIFY(p.openString(orText()));
        QCOMPARE(p.getConstraints().size(), 2);
        // Girth 3 and diameter 1: squared violations 9 and 4.
        QCOMPARE(p.getConstraints()[0]->getValue(1), 9.0);
        // Diameter 1 misses the wanted 3 by 2, which squared is 4. Girth 3 is 3 short of 6, hence
        // the 9 before it.
        QCOMPARE(p.getConstraints()[1]->getValue(1), 4.0);
        QCOMPARE(p.getORItems().size(), 1);
        constraintgroupOR *group = p.getORItems()[0];
        QVERIFY(!group->getError());
        QCOMPARE(group->getValue(1), 4.0);
        if (gui) {
            QVERIFY(!group->getShownError());
            QCOMPARE(group->getCalculusDisplay()->getM()[0][0], 4.0);
        }
        Eval e;
        p.eval(&e);
        // One entry for the objective, 0 as the text has none, and one for the violation. The
        // violation is 4, the smaller of the two; 13 would mean that the members were being added
        // up.
        QCOMPARE(e.size(), 2);
        QCOMPARE(e.value(0), 0.0);
        QCOMPARE(e.value(1), 4.0);
    }
}

// Right after opening, an item set to use the complement holds and shows its
// value on the complement, the same as a plain item on the complement graph.
void TestProblemText::complementAfterOpening()
{
    const QStringList keywords{"ENERGY", "DIAMETER", "CHROMATIC", "TRIANGLES"};
    QString text;
    // The "1" is the complement flag. The items have no arguments, so their order among the
    // records does not matter to the reader, but the loop below relies on it to match keywords.
    for (const QString &k : keywords)
        text += plain(k, "1") + "<NEW>";
    text += infoRecords() + "<NEW>" + "DESC\t\t";
    QVERIFY(GraphFixtures::load(*graph, "P7"));
    std::unique_ptr<Graph> complement = ItemKit::makeComplementGraph("P7");
    for (bool gui : {false, true}) {
        Problem p(graph.get(), "problem", gui);
        QVERIFY(p.openString(text));
        QCOMPARE(p.getInvariants().size(), keywords.size());
        for (int k = 0; k < keywords.size(); ++k) {
            Calculus *item = p.getInvariants()[k];
            QVERIFY(item->invertGraph());
            std::unique_ptr<Calculus> onComplement(BuildCalculus::makeCalculus(keywords[k], false));
            // The reference value comes from a fresh item without the flag, computed on a graph
            // that already is the complement, so the two results are reached in different ways.
            const ItemKit::Outcome expected = ItemKit::computeOn(*onComplement, *complement);
            QVERIFY2(!item->getError(), qPrintable(keywords[k]));
            // qFuzzyCompare() is relative and unsuited to values of 0; the four values on the
            // complement are all well above that.
            QVERIFY2(qFuzzyCompare(item->getValue(1), expected.value[0][0]), qPrintable(keywords[k]));
            if (gui)
                QVERIFY2(qFuzzyCompare(item->getCalculusDisplay()->getM()[0][0], expected.value[0][0]),
                         qPrintable(keywords[k]));
        }
        // 11.1572, 2, 4 and 10 on the complement; 8.05468, 6, 2 and 0 on the path itself.
        QCOMPARE(p.getInvariants()[1]->getValue(1), 2.0);
        // A colour class in the complement is a set of mutually adjacent nodes on the path, at
        // most two, so 7 nodes need 4 colours.
        QCOMPARE(p.getInvariants()[2]->getValue(1), 4.0);
        // A triangle in the complement is three path nodes with no two adjacent: choosing 3 of 5
        // gives 10.
        QCOMPARE(p.getInvariants()[3]->getValue(1), 10.0);
    }
}

// Supplies main() with the application object that graphics scenes need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestProblemText)
#include "tst_problemtext.moc"
