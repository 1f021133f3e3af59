/*
 * Drives the report window through its check boxes and buttons and checks the text, the layout and
 * the PDF files that come out. A test builds its own Report from a problem, the calculus registry
 * and two conjecture widgets, passing null for those it does without. Clicks on boxes rebuild the
 * document in the text view, which the tests then read back as plain text, blocks or HTML.
 * Printing runs in slices from the event loop, so a test queues its answer to the print dialog
 * first, clicks, and waits for the run to end before it opens the file. Lists of conjectures come
 * from small front ends built in memory, with no search run.
 */
#include "analysis/analyst.h"
#include "analysis/conjecture.h"
#include "analysis/conjectureformula.h"
#include "analysis/conjecturesdisplay.h"
#include "analysis/conjecturesettings.h"
#include "analysis/conjecturewidget.h"
#include "analysis/report.h"
#include "analysiskit.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "problem/problem.h"
#include "common/printrun.h"
#include "common/progressbar.h"
#include "pdfpage.h"
#include "problemtexts.h"
#include "randomgraphs.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPixmap>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <random>

// Qt Test runs the private slots in the order declared and pairs a slot with the one of the same
// name ending in _data, whose rows it is run on. State does not pass from test to test, apart from
// the shared registry below.
class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void construction();
    void boxPlaces_data();
    void boxPlaces();
    void titleOnly();
    void cascade_data();
    void cascade();
    void uncheckCascade();
    void introWithoutTechnical();
    void sectionOrder();
    void headingStyles_data();
    void headingStyles();
    void technicalLines();
    void documentationSections();
    void currentProblem();
    void plainTextOnly();
    void conjectures();
    void conjecturesOfAnEarlierTable();
    void longListLaidOut_data();
    void longListLaidOut();
    void tallListCut_data();
    void tallListCut();
    void longListEndDrawn();
    void printEdited();
    void printLongWord();
    void printSettings();
    void printLong_data();
    void printLong();
    void printCancelled();
    void problemAndTwoConjectures();

private:
    // Shared by the tests that need documentation texts; it lives as long as the test object, so
    // it outlasts the reports that are given its address.
    BuildCalculus calculus;
};

namespace {
using Sections = QVector<int>;

// Indexed by Report::Section, so the order must follow that enumeration: entry 3 is the heading
// written for Report::Invariants. The words are those of the document and differ in places from
// the labels of the boxes, as "Overview of QVN" does from "Introduction to QVN".
const QStringList HEADINGS = {"Overview of QVN", "Technical information on the current version", "Problem definition",
                              "Invariants",      "Values",   "Vectors",  "Matrices", "Families",
                              "Operators",       "Constraints", "Current problem", "Graph conjectures",
                              "Vertex conjectures", "References"};

// Bold paragraphs of 16 points or more: the title and the headings, in document order.
QStringList headings(const QTextEdit *t)
{
    // The test reads the block's own character format, not that of the text fragments, so a
    // heading counts here when its paragraph was started with the heading's format.
    QStringList out;
    for (QTextBlock b = t->document()->begin(); b.isValid(); b = b.next()) {
        const QTextCharFormat f = b.charFormat();
        const QString s = b.text().trimmed();
        // 75 is bold on Qt 5's weight scale, where normal is 50. The weight test keeps out the
        // title of a problem, which has 24 points but normal weight, and the trimmed text keeps
        // out blank paragraphs that carry a heading's format.
        if (!s.isEmpty() && f.fontWeight() >= 75 && f.fontPointSize() >= 16)
            out << s;
    }
    return out;
}

// Takes out blanks and line feeds alike, so that a text from the view and the same text from a PDF
// compare equal wherever lines and pages break.
QString blankless(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Waits for the print in slices to end.
bool printEnded(const Report &r)
{
    // The wait keeps the event loop turning, without which the slices of the print would not
    // advance. It returns true at once when no print is running, and false after 900,000 ms, which
    // is 15 minutes.
    return QTest::qWaitFor([&r] { return !r.printRun(); }, 900000);
}

// Gives one entry for a paragraph, blank ones included; a text that ends in a line feed therefore
// gives an empty last entry.
QStringList lines(const QTextEdit *t)
{
    return t->toPlainText().split(QLatin1Char('\n'));
}

// Counts page objects in the raw bytes. The line feed in the pattern keeps the page tree's "/Type
// /Pages" out of the count, and -1 for a file that can't be opened can't be mistaken for an empty
// print.
int pdfPages(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count("/Type /Page\n") : -1;
}

// A conjecture front end whose list holds the given conjectures.
struct Front {
    // The widget is handed the addresses of the three members above it, so it has to stay declared
    // last: members are built in this order and destroyed in the reverse one.
    Analyst analyst{nullptr};
    ConjectureSettings settings;
    ConjecturesDisplay display;
    ConjectureWidget widget{&analyst, &settings, &display};
    explicit Front(const QVector<Conjecture> &list = {})
    {
        // The conjectures go in first and the display is rebuilt once after the loop, also for an
        // empty list.
        for (const Conjecture &c : list)
            display.addConjecture(c);
        display.rebuild();
    }
};

// The numbers are fixed fillers that do not follow from the formula; the tests that use this
// helper compare formula texts.
Conjecture conjecture(const QString &formula)
{
    return Conjecture(formula, {1.0}, 0.0, 1, 0.0, {0});
}

// `count` one-line relations listed by the front end.
void listShort(Front &front, int count)
{
    // Stages the relations one by one and shows them in a single step, in the order given by their
    // indexes. The index on the right keeps the formulas distinct although the left factor
    // repeats: i = 100 gives "4 SIZE <= 100 ORDER", since 100 % 97 + 1 is 4.
    QVector<int> order;
    for (int i = 0; i < count; ++i) {
        front.display.stage(conjecture(QStringLiteral("%1 SIZE <= %2 ORDER").arg(i % 97 + 1).arg(i)));
        order.append(i);
    }
    front.display.showStaged(order);
}
} // namespace

void TestReport::initTestCase()
{
    // Makes the type known to Qt's meta-object system by name, as queued signals and signal spies
    // need for their arguments.
    qRegisterMetaType<Conjecture>();
}

void TestReport::construction()
{
    Report r(nullptr, &calculus, nullptr, nullptr);
    QCOMPARE(r.windowTitle(), QStringLiteral("QVN-III Report"));
    QVERIFY(!r.isModal());
    QCOMPARE(r.parent(), nullptr);
    QVERIFY(r.textView()->toPlainText().isEmpty());
    QVERIFY(!r.textView()->isReadOnly());
    QCOMPARE(r.textView()->minimumWidth(), 610);
    QCOMPARE(r.textView()->minimumHeight(), 400);
    QCOMPARE(r.textView()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    QCOMPARE(r.textView()->lineWrapColumnOrWidth(), 600);
    for (int s = 0; s < Report::SECTIONS; ++s)
        QVERIFY(!r.box(Report::Section(s))->isChecked());
    r.show();
    // Quit hides the window and leaves the document alone: the counter is still 0 after it, and
    // the refresh click that follows is the first rebuild.
    r.quitButton()->click();
    QVERIFY(r.isHidden());
    QCOMPARE(r.rebuilds(), 0);
    r.refreshButton()->click();
    QCOMPARE(r.rebuilds(), 1);
}

// One row for each section. The grid row is the section's number and the column is its depth in
// the tree of boxes: Values, section 4, stands in column 2 below Invariants in column 1, itself
// below Problem definition in column 0.
void TestReport::boxPlaces_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const int columns[] = {0, 1, 0, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0};
    const QStringList labels = {"Introduction to QVN", "Technical information", "Problem definition", "Invariants",
                                "Values", "Vectors", "Matrices", "Families", "Operators", "Constraints",
                                "Current problem", "Graph conjectures", "Vertex conjectures", "References"};
    for (int s = 0; s < Report::SECTIONS; ++s)
        QTest::newRow(qPrintable(labels.at(s))) << s << labels.at(s) << s << columns[s];
}

void TestReport::boxPlaces()
{
    QFETCH(int, section);
    QFETCH(QString, label);
    QFETCH(int, row);
    QFETCH(int, column);
    Report r(nullptr, &calculus, nullptr, nullptr);
    QCheckBox *b = r.box(Report::Section(section));
    QCOMPARE(b->text(), label);
    // The grid is reached through the box's parent widget, so the boxes must lie directly in the
    // QGridLayout of that parent; with another layout the cast gives null and the test stops at
    // the check.
    auto *grid = qobject_cast<QGridLayout *>(b->parentWidget()->layout());
    QVERIFY(grid);
    int rr, cc, rs, cs;
    grid->getItemPosition(grid->indexOf(b), &rr, &cc, &rs, &cs);
    QCOMPARE(rr, row);
    QCOMPARE(cc, column);
    // The label spans three columns whatever its depth, so a long label does not push the indented
    // boxes to the right.
    QCOMPARE(cs, 3);
}

void TestReport::titleOnly()
{
    Report r(nullptr, &calculus, nullptr, nullptr);
    r.refreshButton()->click();
    // With no box checked the title is still written, and the line feed after it shows as an empty
    // last paragraph.
    QCOMPARE(r.textView()->toPlainText(), QStringLiteral("Quelvan-III Documentation\n"));
    QCOMPARE(headings(r.textView()), QStringList{"Quelvan-III Documentation"});
}

// The checked column lists the clicked section and those below it in the tree. Invariants brings
// its four subsections but not Operators and Constraints, which are its siblings, and a section
// with nothing below it brings itself alone.
void TestReport::cascade_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Sections>("checked");
    QTest::newRow("Problem definition")
        << int(Report::ProblemDefinition)
        << Sections{Report::ProblemDefinition, Report::Invariants, Report::Values, Report::Vectors, Report::Matrices,
                    Report::Families, Report::Operators, Report::Constraints};
    QTest::newRow("Introduction") << int(Report::Introduction) << Sections{Report::Introduction, Report::Technical};
    QTest::newRow("Invariants") << int(Report::Invariants)
                                << Sections{Report::Invariants, Report::Values, Report::Vectors, Report::Matrices,
                                            Report::Families};
    QTest::newRow("Values alone") << int(Report::Values) << Sections{Report::Values};
    QTest::newRow("References alone") << int(Report::References) << Sections{Report::References};
}

// A click sets the boxes below first, then rebuilds once with all of them.
void TestReport::cascade()
{
    QFETCH(int, clicked);
    QFETCH(Sections, checked);
    Report r(nullptr, &calculus, nullptr, nullptr);
    r.box(Report::Section(clicked))->click();
    // One click gives one rebuild however many boxes it sets: Problem definition sets eight, and a
    // rebuild for each would make the counter 8.
    QCOMPARE(r.rebuilds(), 1);
    QStringList expected{"Quelvan-III Documentation"};
    for (int s = 0; s < Report::SECTIONS; ++s) {
        const bool on = checked.contains(s);
        // Boxes outside the expected set are compared too, so a cascade that reaches too far fails
        // as well as one that stops short.
        QCOMPARE(r.box(Report::Section(s))->isChecked(), on);
        if (on)
            expected << HEADINGS.at(s);
    }
    QCOMPARE(headings(r.textView()), expected);
}

// Unchecking works down the tree like checking does. The loop relies on the sections from
// ProblemDefinition to Constraints having consecutive numbers; the Introduction branch, checked in
// between, must stay as it was.
void TestReport::uncheckCascade()
{
    Report r(nullptr, &calculus, nullptr, nullptr);
    r.box(Report::ProblemDefinition)->click();
    r.box(Report::Introduction)->click();
    r.box(Report::ProblemDefinition)->click();
    // Three clicks, three rebuilds: the click that unchecks counts like the ones that check.
    QCOMPARE(r.rebuilds(), 3);
    for (int s = Report::ProblemDefinition; s <= Report::Constraints; ++s)
        QVERIFY(!r.box(Report::Section(s))->isChecked());
    QVERIFY(r.box(Report::Technical)->isChecked());
    QCOMPARE(headings(r.textView()),
             (QStringList{"Quelvan-III Documentation", "Overview of QVN", "Technical information on the current version"}));
}

void TestReport::introWithoutTechnical()
{
    Report r(nullptr, &calculus, nullptr, nullptr);
    r.box(Report::Introduction)->click();
    QVERIFY(r.textView()->toPlainText().contains("Version 3.2.10"));
    // This click unchecks Technical, which the click on Introduction had set. The cascade goes
    // downwards only, so the parent stays checked and its own text stays in the document while the
    // version line goes.
    r.box(Report::Technical)->click();
    QVERIFY(r.box(Report::Introduction)->isChecked());
    QCOMPARE(headings(r.textView()), (QStringList{"Quelvan-III Documentation", "Overview of QVN"}));
    QVERIFY(!r.textView()->toPlainText().contains("Version 3.2.10"));
    QVERIFY(r.textView()->toPlainText().contains("non-dominated"));
}

// Whatever boxes are checked, and in whatever order, the sections keep one order.
void TestReport::sectionOrder()
{
    Report r(nullptr, nullptr, nullptr, nullptr);
    // A fixed seed makes the random masks the same on each run.
    std::mt19937 gen(113);
    for (int round = 0; round < 1 << 7; ++round) {
        QVector<int> order(Report::SECTIONS);
        for (int s = 0; s < Report::SECTIONS; ++s)
            order[s] = s;
        std::shuffle(order.begin(), order.end(), gen);
        // The first 14 rounds check one section each, so round 3 has mask 8 and expects Invariants
        // alone. The other rounds, up to 128 in all, take 32 random bits, of which the lowest 14
        // are used.
        const quint32 mask = round < Report::SECTIONS ? 1u << round : gen();
        for (int s = 0; s < Report::SECTIONS; ++s)
            r.box(Report::Section(s))->setChecked(false);
        // setChecked, unlike a click, leaves the boxes below as they are: the expected headings
        // are exactly the bits of the mask, with no cascade added. That lets the test reach
        // combinations such as Values without Invariants.
        for (int s : order)
            r.box(Report::Section(s))->setChecked(mask & (1u << s));
        // The refresh makes the document follow the boxes as they stand now, so the result does
        // not depend on what setChecked itself sets off.
        r.refreshButton()->click();
        QStringList expected{"Quelvan-III Documentation"};
        for (int s = 0; s < Report::SECTIONS; ++s)
            if (mask & (1u << s))
                expected << HEADINGS.at(s);
        QCOMPARE(headings(r.textView()), expected);
    }
}

// Section -1 stands for the title, which has no box and is written in each report.
void TestReport::headingStyles_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("title") << -1 << "Quelvan-III Documentation" << 36.0 << false << QColor(Qt::black);
    QTest::newRow("chapter") << int(Report::CurrentProblem) << "Current problem" << 24.0 << false << QColor(Qt::black);
    QTest::newRow("technical") << int(Report::Technical) << "Technical information on the current version" << 18.0
                               << false << QColor(Qt::black);
    QTest::newRow("section") << int(Report::Operators) << "Operators" << 18.0 << true << QColor(Qt::black);
    QTest::newRow("subsection") << int(Report::Families) << "Families" << 16.0 << true << QColor(Qt::blue);
}

void TestReport::headingStyles()
{
    QFETCH(int, section);
    QFETCH(QString, heading);
    QFETCH(double, size);
    QFETCH(bool, italic);
    QFETCH(QColor, colour);
    Report r(nullptr, nullptr, nullptr, nullptr);
    if (section >= 0)
        r.box(Report::Section(section))->setChecked(true);
    r.refreshButton()->click();
    // Compares the first paragraph whose whole text is the heading and returns from there, so
    // reaching the end of the loop means the heading was not written.
    for (QTextBlock b = r.textView()->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text() != heading)
            continue;
        const QTextCharFormat f = b.charFormat();
        QCOMPARE(f.fontFamily(), QStringLiteral("Times"));
        QCOMPARE(f.fontPointSize(), size);
        QCOMPARE(f.fontWeight(), 75);
        QCOMPARE(f.fontItalic(), italic);
        QCOMPARE(f.foreground().color(), colour);
        return;
    }
    QFAIL("heading missing");
}

void TestReport::technicalLines()
{
    Report r(nullptr, nullptr, nullptr, nullptr);
    r.box(Report::Technical)->click();
    // The list pins the blank paragraphs too: a heading is followed by one, and the section ends
    // in two empty entries, that is, in two line feeds after its last line.
    QCOMPARE(lines(r.textView()), (QStringList{"Quelvan-III Documentation", "",
                                               "Technical information on the current version", "",
                                               "This is Quelvan-III", "", "Version 3.2.10",
                                               "Compiled for 32 vertices.",
                                               "Support for threads enabled up to 16 threads", "", ""}));
    for (QTextBlock b = r.textView()->document()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith("Compiled"))
            QCOMPARE(b.charFormat().fontPointSize(), 12.0);
}

// Each documentation subsection is the registry's text for its key, as plain paragraphs.
void TestReport::documentationSections()
{
    Report r(nullptr, &calculus, nullptr, nullptr);
    r.box(Report::Families)->click();
    QCOMPARE(r.textView()->toPlainText(), QStringLiteral("Quelvan-III Documentation\n\nFamilies\n")
                                              + calculus.Documentation("InvariantsFam"));
    // The second click on Families unchecks it, so that the Constraints text is the last thing in
    // the document when its end is compared.
    r.box(Report::Families)->click();
    r.box(Report::Constraints)->click();
    QVERIFY(r.textView()->toPlainText().endsWith(calculus.Documentation("Constraints")));
    // Problem definition also sets the sections below it. The image is named in the HTML by its
    // resource path, and the check on the file shows that the path leads to a resource built into
    // the program, not just to a name in the text.
    r.box(Report::ProblemDefinition)->click();
    QVERIFY(r.textView()->toHtml().contains(":/src/images/print_screen_problem.png"));
    QVERIFY(QFile::exists(":/src/images/print_screen_problem.png"));
}

void TestReport::currentProblem()
{
    Graph g(QStringLiteral("g"), false);
    std::unique_ptr<Problem> p(new Problem(&g, QStringLiteral("board"), false));
    QVERIFY(p->openString(ProblemTexts::single("ORDER", "max")));
    // With an empty title no paragraph is written for it: the text expected below goes from the
    // heading straight to the description.
    p->slot_set_title(QString());
    p->slot_set_description(QStringLiteral("Largest order."));
    Report r(p.get(), &calculus, nullptr, nullptr);
    r.box(Report::CurrentProblem)->click();
    const QString def = p->algDefinition();
    QVERIFY(def.startsWith("Max\tZ1 = "));
    // The definition closes the report as the problem gives it, tab included, with nothing added
    // after it.
    QCOMPARE(r.textView()->toPlainText(), QStringLiteral("Quelvan-III Documentation\n\nCurrent problem\n\n"
                                                         "Largest order.\n\nQVN problem description\n\n")
                                              + def);
    // A new title doesn't reach the text until the report is rebuilt, hence the refresh.
    p->slot_set_title(QStringLiteral("Order"));
    r.refreshButton()->click();
    QStringList l = lines(r.textView());
    // Skips the report's title and the blank after it, entries 0 and 1, and takes the next five.
    QCOMPARE(l.mid(2, 5), (QStringList{"Current problem", "", "Order", "", "Largest order."}));
    for (QTextBlock b = r.textView()->document()->begin(); b.isValid(); b = b.next())
        if (b.text() == "Order" || b.text() == "QVN problem description") {
            // The problem's title has the size of a chapter heading but weight 50, normal on Qt
            // 5's scale, so headings() above does not take it for a section.
            QCOMPARE(b.charFormat().fontPointSize(), 24.0);
            QCOMPARE(b.charFormat().fontWeight(), 50);
        }
}

// Title, description, formulas and item names are text, never markup.
void TestReport::plainTextOnly()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("board"), false);
    // If this were read as HTML, the tags would vanish from the plain text and "&amp;" would
    // become "&", so finding the string unchanged shows that it went in as text.
    const QString title = "<b>Bold</b> &amp; <img src=\"x.png\">";
    const QString description = "<table><tr><td>cell</td></tr></table> a < b > c";
    p.slot_set_title(title);
    p.slot_set_description(description);
    // Read as HTML, the second formula would be split into two paragraphs by its line break tag.
    Front graphs({conjecture("<i>ORDER</i> <= SIZE + 1"), conjecture("SIZE<br>ORDER")});
    Report r(&p, &calculus, &graphs.widget, nullptr);
    r.box(Report::CurrentProblem)->click();
    r.box(Report::GraphConjectures)->click();
    const QString plain = r.textView()->toPlainText();
    QVERIFY(plain.contains(title));
    QVERIFY(plain.contains(description));
    QVERIFY(plain.contains("<i>ORDER</i> <= SIZE + 1\nSIZE<br>ORDER\n"));
    // Qt's HTML export writes a "<" or a quote found in the text as an entity. An unescaped table
    // tag or image source could therefore come only from a real table or image in the document.
    QVERIFY(!r.textView()->toHtml().contains("<table"));
    QVERIFY(!r.textView()->toHtml().contains("src=\"x.png\""));
}

void TestReport::conjectures()
{
    // A widget with an empty list still gets its heading and the blank after it; its section is
    // not skipped.
    Front none;
    Front two({conjecture("ORDER <= SIZE + 1"), conjecture("SIZE <= 3 ORDER")});
    Report r(nullptr, nullptr, &two.widget, &none.widget);
    r.box(Report::GraphConjectures)->click();
    r.box(Report::VertexConjectures)->click();
    QCOMPARE(r.textView()->toPlainText(), QStringLiteral("Quelvan-III Documentation\n\nGraph conjectures\n\n"
                                                         "ORDER <= SIZE + 1\nSIZE <= 3 ORDER\n\n"
                                                         "Vertex conjectures\n\n"));
}

// Relations found on a table since replaced are printed under the line that
// says on which.
void TestReport::conjecturesOfAnEarlierTable()
{
    Front two({conjecture("ORDER <= SIZE + 1"), conjecture("SIZE <= 3 ORDER")});
    // Records the row count and the time of the search, which the note repeats with the thousands
    // separated: 11117 is printed as "11,117".
    two.display.setFoundOn(11117, QDateTime(QDate(2026, 12, 17), QTime(0, 12, 41)));
    Report r(nullptr, nullptr, &two.widget, nullptr);
    r.box(Report::GraphConjectures)->click();
    const QString listed = QStringLiteral("ORDER <= SIZE + 1\nSIZE <= 3 ORDER\n");
    // Until the analyst builds a table the relations are printed without a note, although a row
    // count has been set.
    QCOMPARE(r.textView()->toPlainText(),
             QStringLiteral("Quelvan-III Documentation\n\nGraph conjectures\n\n") + listed);
    // Building the table makes the recorded one an earlier one. The open report shows that after a
    // refresh, with the note between the heading and the unchanged list.
    two.analyst.buildTable();
    r.refreshButton()->click();
    QCOMPARE(r.textView()->toPlainText(),
             QStringLiteral("Quelvan-III Documentation\n\nGraph conjectures\n\nRelations found on an earlier table "
                            "(11,117 rows, searched 2026-12-17 00:12:41), not on the one shown now.\n\n")
                 + listed);
}

// The hidden and the shown window are both tried because a text view may put off its layout until
// it is visible.
void TestReport::longListLaidOut_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("shown");
    QTest::newRow("3000 wide relations, hidden") << 3000 << true << false;
    QTest::newRow("3000 wide relations, shown") << 3000 << true << true;
    // Short lines, 6 million pixels: the view's layout in steps took minutes.
    QTest::newRow("300,000 short relations, shown") << 300000 << false << true;
}

void TestReport::longListLaidOut()
{
    // A long list written into the view was laid out paragraph by paragraph
    // as it went in, and a tall one never: the click writes the document,
    // the view lays it all out in one pass, and edits by hand go on as usual.
    QFETCH(int, count);
    QFETCH(bool, wide);
    QFETCH(bool, shown);
    QVector<Conjecture> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The wide formula ends in the running index, so that its last line can be told from the
        // others; the short one is a single digit, as that row is about the number of paragraphs
        // and not their width.
        const QString formula = wide ? QStringLiteral("%1 ORDER+2.5 [SIZE*DEGMAX]+0.333333 ENERGY^2+7 DEGMAX^2 <= "
                                                      "1 [ORDER*ENERGY]+4.25 SIZE^2+1.5 [SIZE*ENERGY]+%2")
                                           .arg(i % 97 + 1).arg(i)
                                     : QString::number(i % 10);
        list.append(conjecture(formula));
    }
    // Staged and listed without rows made: only the list's text matters here.
    Front front;
    QVector<int> order;
    for (int i = 0; i < list.size(); ++i) {
        front.display.stage(list.at(i));
        order.append(i);
    }
    front.display.showStaged(order);
    Report r(nullptr, nullptr, &front.widget, nullptr);
    r.setVisible(shown);
    r.box(Report::Introduction)->click();
    r.box(Report::GraphConjectures)->click();
    const QTextDocument *document = r.textView()->document();
    // The list ends in a line feed, which leaves an empty paragraph at the end of the document;
    // the last relation is the block before it.
    const QTextBlock last = document->lastBlock().previous();
    QCOMPARE(last.text(), list.last().getFormula());
    // A block has no lines until it is laid out, so a positive count on the last relation shows
    // that the layout had reached the end when the click returned, with no event loop run in
    // between.
    QVERIFY(last.layout()->lineCount() > 0);
    const QString plain = r.textView()->toPlainText();
    QVERIFY(plain.startsWith("Quelvan-III Documentation\n\nOverview of QVN\n"));
    QVERIFY(plain.endsWith(front.widget.getConjectures()));
    // The row of 300,000 relations is there for the layout alone; the edit and the second rebuild
    // are tried on the wide rows.
    if (!wide)
        return;
    // Edits by hand go on as before, and a rebuild drops them.
    QTextCursor c(r.textView()->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Edited line"));
    QVERIFY(r.textView()->toPlainText().endsWith("Edited line"));
    r.refreshButton()->click();
    QVERIFY(!r.textView()->toPlainText().contains("Edited line"));
    QVERIFY(r.textView()->document()->lastBlock().previous().layout()->lineCount() > 0);
}

// The counts are chosen around a limit of 3,000 pixels: 300 wide relations or 400 lines overrun
// it, 20 wide ones fit. The rows with two lists show that both draw on one limit, the graph list
// first.
void TestReport::tallListCut_data()
{
    QTest::addColumn<int>("graphCount");
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<qreal>("limit");
    QTest::newRow("wide relations") << 300 << 0 << true << 3000.0;
    QTest::newRow("one-line relations") << 400 << 0 << false << 3000.0;
    QTest::newRow("the vertex list takes what is left") << 20 << 300 << true << 3000.0;
    QTest::newRow("nothing left for the vertex list") << 300 << 50 << true << 3000.0;
    QTest::newRow("both fit") << 20 << 20 << true << 3000.0;
}

void TestReport::tallListCut()
{
    // Past some tens of millions of pixels Qt's layout never ends: the
    // relations are written while they stay below the limit, whatever their
    // widths, and the report says how many it left out.
    QFETCH(int, graphCount);
    QFETCH(int, vertexCount);
    QFETCH(bool, wide);
    QFETCH(qreal, limit);
    // The seed is fixed, so the widths are the same on each run; the font still decides how many
    // lines they take and so how many relations fit.
    std::mt19937 gen(3);
    QSet<QString> formulas;
    const auto makeList = [&](int count) {
        QVector<Conjecture> list;
        for (int i = 0; i < count; ++i) {
            QString formula = QString::number(i);
            // Runs once more than the number drawn: a draw of 3 gives four terms, for 3, 2, 1 and
            // 0, so wide formulas have 1 to 12 terms. With wide false the condition stops the loop
            // before the first term.
            for (int terms = wide ? int(gen() % 12) : 0; terms >= 0 && wide; --terms)
                formula += QStringLiteral("+%1 [ORDER*DEGMAX]").arg(double(gen() % 10000) / 7, 0, 'g', 6);
            formula += QStringLiteral(" <= %1 SIZE").arg(i);
            list.append(conjecture(formula));
            // The set lets the height below be summed over the relations alone, without headings
            // and notes.
            formulas.insert(formula);
        }
        return list;
    };
    Front graphs(makeList(graphCount));
    Front vertices(makeList(vertexCount));
    Report r(nullptr, nullptr, &graphs.widget, &vertices.widget);
    // The limit has to be set before the clicks, since the relations to keep are chosen when the
    // document is rebuilt.
    r.setConjectureHeightLimit(limit);
    r.show();
    r.box(Report::GraphConjectures)->click();
    r.box(Report::VertexConjectures)->click();

    const QTextDocument *document = r.textView()->document();
    // Measures the paragraphs as Qt laid them out, both lists together, so the limit is compared
    // with real heights and not with the report's own estimate.
    qreal height = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (formulas.contains(b.text()))
            height += document->documentLayout()->blockBoundingRect(b).height();
    QVERIFY2(height <= limit, qPrintable(QString::number(height)));
    const QStringList paragraphs = r.textView()->toPlainText().split(QLatin1Char('\n'));
    int graphKept = 0;
    int vertexKept = 0;
    const auto check = [&](const Front &front, const QString &heading, int *kept) {
        const QStringList list = front.widget.getConjectures().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The heading ends in a line feed of its own.
        int at = paragraphs.indexOf(heading) + 2;
        // A heading that is not found gives index -1 and so at = 1, which this check catches; a
        // heading that is found gives 2 or more.
        QVERIFY(at > 1);
        QCOMPARE(paragraphs.value(at - 1), QString());
        // Counts the longest run of paragraphs equal to the start of the list. It stops at the
        // first difference, so a relation left out in the middle would show up as a smaller count
        // and a missing note.
        while (at < paragraphs.size() && *kept < list.size() && paragraphs.at(at) == list.at(*kept)) {
            ++at;
            ++*kept;
        }
        const QString note = QStringLiteral("The report lists the first %1 of these %2 relations, as many as its text "
                                            "can show; the Relations window lists them all.")
                                 .arg(*kept)
                                 .arg(list.size());
        // Works both ways: the note with the exact numbers must follow a list that was cut, and
        // must not follow one that was written whole.
        QCOMPARE(paragraphs.value(at) == note, *kept < list.size());
    };
    check(graphs, "Graph conjectures", &graphKept);
    check(vertices, "Vertex conjectures", &vertexKept);
    QVERIFY(graphKept > 0);
    if (graphKept == graphCount && vertexKept == vertexCount)
        return;
    // Cut only where the next relation would not have fitted: the bound is
    // close to the height laid out.
    QVERIFY2(height > limit / 2, qPrintable(QString::number(height)));
    // The vertex list may hold relations only if the graph list was written in full: the limit is
    // spent in document order.
    QVERIFY(graphKept == graphCount || vertexKept == 0);
}

void TestReport::longListEndDrawn()
{
    // Qt's view draws no text more than 2^23 pixels down: the report keeps
    // its list above that line, so the end of what it lists can be read.
    Front front;
    // The order is the identity: the relations are shown in the sequence in which they are staged.
    QVector<int> order;
    // Six lines or more each in any common font (the fonts machines give for
    // "Times" differ by half in width): over twelve million pixels in all,
    // well past what the report lists.
    for (int i = 0; i < 100000; ++i) {
        front.display.stage(conjecture(QStringLiteral("%1 ORDER+2.5 [SIZE*DEGMAX]+0.333333 ENERGY^2+7 DEGMAX^2+"
                                                      "0.142857 [ORDER*DEGMAX]+12.5 [DEGMAX*ENERGY]+3 SIZE+"
                                                      "5.75 [ORDER*DEGMAX]^2+0.428571 [SIZE*ENERGY]^2+9 ORDER*"
                                                      "DEGMAX+1.125 ENERGY^3+0.3 [DEGMAX*SIZE]+11 ORDER <= "
                                                      "1 [ORDER*ENERGY]+4.25 SIZE^2+1.5 [SIZE*ENERGY]+0.875 "
                                                      "ORDER^2+6.125 [ORDER*SIZE]+2 ENERGY+0.6 [ENERGY*ORDER]^2+"
                                                      "3.5 [SIZE*DEGMAX]^2+0.272727 DEGMAX^3+13 SIZE*ENERGY+%2")
                                           .arg(i % 97 + 1)
                                           .arg(i)));
        order.append(i);
    }
    front.display.showStaged(order);
    Report r(nullptr, nullptr, &front.widget, nullptr);
    r.show();
    r.box(Report::GraphConjectures)->click();
    // Makes sure the list was really cut; otherwise the end looked at below would not be the one
    // that the limit decides.
    QVERIFY(r.textView()->toPlainText().contains(" of these 100000 relations, as many as its text can show"));
    QScrollBar *bar = r.textView()->verticalScrollBar();
    // Scrolls as far down as the view goes, so the picture taken next holds the last lines of the
    // document.
    bar->setValue(bar->maximum());
    const QImage end = r.textView()->viewport()->grab().toImage();
    // Counts pixels darker than mid grey in the viewport, which leaves out the scroll bars. Lines
    // drawn there give far more than 100; a blank viewport, as past the 2^23 line, gives about
    // none.
    int dark = 0;
    for (int y = 0; y < end.height(); ++y)
        for (int x = 0; x < end.width(); ++x)
            dark += qGray(end.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
}

void TestReport::printEdited()
{
    QTemporaryDir dir;
    Report r(nullptr, nullptr, nullptr, nullptr);
    r.refreshButton()->click();
    DialogRecorder rec;
    // An empty name stands for a dialog that was cancelled. The request is recorded, but no print
    // starts, so the next one can be queued at once.
    rec.queueFileName(QString());
    r.printButton()->click();
    QCOMPARE(rec.of(DialogSeam::Print).size(), 1);
    const QString plainPdf = dir.filePath("plain.pdf");
    rec.queueFileName(plainPdf);
    // Attached after the cancelled print, so it holds the messages of the real print alone.
    QSignalSpy console(&r, &Report::signal_console);
    r.printButton()->click();
    QVERIFY(printEnded(r));
    QCOMPARE(pdfPages(plainPdf), 1);
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.first().at(0).toString(), "Report printed to " + plainPdf + ", 1 page.");
    // Edits by hand: a hundred more lines are printed on further pages.
    QTextCursor c(r.textView()->document());
    // The edit goes into the view's own document, and a line feed in the inserted text starts a
    // new paragraph. The print has to take the document as edited instead of building it again.
    c.movePosition(QTextCursor::End);
    for (int i = 0; i < 100; ++i)
        c.insertText(QStringLiteral("\nEdited line %1").arg(i));
    const QString editedPdf = dir.filePath("edited.pdf");
    rec.queueFileName(editedPdf);
    // Calls the slot directly instead of clicking the button; the queued file name is used in the
    // same way.
    r.slot_print();
    QVERIFY(printEnded(r));
    QVERIFY(pdfPages(editedPdf) > 1);
    // A click on a box rebuilds and drops the edits.
    r.box(Report::References)->click();
    QVERIFY(!r.textView()->toPlainText().contains("Edited line"));
}

// The view wraps at blanks only and scrolls; on paper a token wider than the
// line (a URL, a graph6 string) breaks where the line ends, every character
// of it on the page.
void TestReport::printLongWord()
{
    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("board"), false);
    // The first part has 30 characters and the tildes add 275, which makes the 305 checked below.
    // With no blank in it, the token offers no ordinary place to break a line.
    const QString token = QStringLiteral("https://example.org/graphs?g6=") + QString(275, QLatin1Char('~'));
    QCOMPARE(token.size(), 305);
    p.slot_set_description(QStringLiteral("See ") + token + QStringLiteral(" for the list."));
    Report r(&p, nullptr, nullptr, nullptr);
    r.box(Report::CurrentProblem)->click();
    QVERIFY(r.textView()->toPlainText().contains(token));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("token.pdf"));
    DialogRecorder rec;
    rec.queueFileName(path);
    QSignalSpy console(&r, &Report::signal_console);
    r.printButton()->click();
    QVERIFY(printEnded(r));
    bool ok = false;
    const QVector<PdfPage> pages = PdfPage::readAll(FileKit::read(path), &ok);
    QVERIFY(ok);
    QString printed;
    // The pieces of the broken token are joined with nothing between them, so a character lost or
    // doubled at a line end would break the match below. The words around the token show that its
    // two ends are whole.
    for (const PdfPage &page : pages)
        printed += page.lines().join(QString());
    QVERIFY2(blankless(printed).contains(QStringLiteral("See") + token + QStringLiteral("forthelist.")), qPrintable(printed));
    QCOMPARE(console.size(), 1);
    // The log writes "1 page" in the singular; the number comes from the file read back, so the
    // message is checked against the real output.
    QCOMPARE(console.first().at(0).toString(), QStringLiteral("Report printed to %1, %2.").arg(path, pages.size() == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages.size())));
}

// Copies and the last page first are printed as asked, the log says so; a
// range past the last page and grayscale asked of a PDF file are refused
// with a box, the older file kept.
void TestReport::printSettings()
{
    Front front;
    listShort(front, 300);
    Report r(nullptr, nullptr, &front.widget, nullptr);
    r.box(Report::GraphConjectures)->click();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    DialogRecorder rec;
    QSignalSpy console(&r, &Report::signal_console);
    // The feet of the pages printed: their numbers.
    const auto feet = [&path] {
        QStringList out;
        for (const PdfPage &page : PdfPage::readAll(FileKit::read(path)))
            out << page.lines().value(page.lines().size() - 1);
        return out;
    };
    rec.queueFileName(path);
    r.printButton()->click();
    QVERIFY(printEnded(r));
    const QStringList once = feet();
    const int n = once.size();
    // With more than three pages, the range 2 to 3 used later leaves out pages at both ends.
    QVERIFY(n > 3);
    QCOMPARE(console.last().at(0).toString(), QStringLiteral("Report printed to %1, %2 pages.").arg(path).arg(n));

    // The function queued with the name sets the printer up as a user would in the dialog; it has
    // to be queued before the click that opens it.
    rec.queuePrint(path, [](QPrinter &p) {
        p.setCopyCount(2);
        p.setPageOrder(QPrinter::LastPageFirst);
    });
    r.printButton()->click();
    QVERIFY(printEnded(r));
    QStringList backwards;
    for (int p = n; p >= 1; --p)
        backwards << QString::number(p);
    // Copies are collated here, each running from the last page to the first: four pages would
    // give 4 3 2 1 4 3 2 1. The log counts pages put out, so 2n.
    QCOMPARE(feet(), backwards + backwards);
    QCOMPARE(console.last().at(0).toString(),
             QStringLiteral("Report printed to %1, %2 pages (2 copies, last page first).").arg(path).arg(2 * n));

    rec.queuePrint(path, [](QPrinter &p) {
        p.setCopyCount(2);
        p.setCollateCopies(false);
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 3);
    });
    r.printButton()->click();
    QVERIFY(printEnded(r));
    // Uncollated, a page is repeated before the next one comes: two pages in two copies make the
    // four that the log reports. The feet keep the numbers of the whole report and do not start
    // again at 1.
    QCOMPARE(feet(), QStringList({"2", "2", "3", "3"}));
    QCOMPARE(console.last().at(0).toString(),
             QStringLiteral("Report printed to %1, 4 pages (pages 2 to 3, 2 copies uncollated).").arg(path));

    // The bytes and the number of messages are kept to show that the two refused prints below
    // change neither.
    const QByteArray kept = FileKit::read(path);
    const int lines = console.size();
    rec.queuePrint(path, [n](QPrinter &p) {
        p.setPrintRange(QPrinter::PageRange);
        // Starts one page past the end, so that no page of the report lies in the range.
        p.setFromTo(n + 1, n + 4);
    });
    r.printButton()->click();
    // Ends at once if the print was refused before a run began.
    QVERIFY(printEnded(r));
    rec.queuePrint(path, [](QPrinter &p) { p.setColorMode(QPrinter::GrayScale); });
    r.printButton()->click();
    QVERIFY(printEnded(r));
    QCOMPARE(FileKit::read(path), kept);
    // The directory holds the older file alone, so a refused print leaves no partial file beside
    // it.
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral("r.pdf")));
    QCOMPARE(console.size(), lines);
    const QList<DialogSeam::Request> boxes = rec.of(DialogSeam::Warning);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).text, QStringLiteral("Unable to write %1: the print has %2 pages, none of them from page %3 to %4.")
                                   .arg(path).arg(n).arg(n + 1).arg(n + 4));
    QCOMPARE(boxes.at(1).text, QStringLiteral("Unable to write %1: a PDF file is written in colour only; choose Color in the "
                                              "print dialog's options.").arg(path));
}

void TestReport::printLong_data()
{
    // At some 230 pixels a line, 40,000 lines come to about 9.2 million pixels, above the
    // 8,388,608 of 2^23.
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wide");
    // At 1,200 dots per inch a line is some 230 pixels: 40,000 lines pass
    // the 2^23 pixels past which Qt's own print of a text draws nothing.
    QTest::newRow("40,000 one-line relations") << 40000 << false;
}

// A report far longer than Qt prints whole is printed whole: every relation,
// in order, the title and the heading on the first page, each page numbered,
// and the log says how many pages. A rebuild while it prints changes nothing
// of it.
void TestReport::printLong()
{
    QFETCH(int, count);
    QFETCH(bool, wide);
    Front front;
    QVector<int> order;
    for (int i = 0; i < count; ++i) {
        front.display.stage(conjecture(wide ? QStringLiteral("%1 ORDER+2.5 [SIZE*DEGMAX]+0.333333 ENERGY^2+7 DEGMAX^2 <= "
                                                             "1 [ORDER*ENERGY]+4.25 SIZE^2+1.5 [SIZE*ENERGY]+%2")
                                                  .arg(i % 97 + 1)
                                                  .arg(i)
                                            : QStringLiteral("%1 SIZE <= %2 ORDER").arg(i % 97 + 1).arg(i)));
        order.append(i);
    }
    front.display.showStaged(order);
    Report r(nullptr, nullptr, &front.widget, nullptr);
    r.box(Report::GraphConjectures)->click();
    // Taken before the print starts and before the later rebuild adds the References, so it is the
    // text that the print must hold.
    const QString expected = blankless(r.textView()->toPlainText());
    // If the limit on the list's height had cut it, the comparison would pass on a shorter text,
    // and the print would not be as long as the test means it to be.
    QVERIFY(!r.textView()->toPlainText().contains(QStringLiteral("The report lists the first")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    DialogRecorder rec;
    rec.queueFileName(path);
    QSignalSpy console(&r, &Report::signal_console);
    r.printButton()->click();
    // The click returns with the run still going, so the steps below happen in the middle of the
    // print.
    QVERIFY(r.printRun());
    // The text is copied in the first pieces of the print: no edits until
    // then, and a rebuild leaves the text to the print.
    QVERIFY(r.textView()->isReadOnly());
    // Asks for a rebuild while the text is still being copied. Neither the References nor a shift
    // in the text may show in the file.
    r.box(Report::References)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!r.textView()->isReadOnly(), 900000);
    // A new cursor stands at the start of the document, so this would appear before the title on
    // the first page if the print still read from the view.
    QTextCursor(r.textView()->document()).insertText(QStringLiteral("Typed once the text was copied"));
    QVERIFY(printEnded(r));

    bool ok = false;
    const QVector<PdfPage> pages = PdfPage::readAll(FileKit::read(path), &ok);
    QVERIFY(ok);
    // More than 650 pages for 40,000 one-line relations means fewer than 62 of them to a page on
    // average.
    QVERIFY(pages.size() > 650);
    QString printed;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages.at(p).lines();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), QString::number(p + 1));
        // The foot is taken off before the pages are joined; its number would otherwise stand
        // between two relations and spoil the comparison.
        const QString text = lines.mid(0, lines.size() - 1).join(QString());
        if (p == 0)
            QVERIFY(blankless(text).startsWith(QStringLiteral("Quelvan-IIIDocumentationGraphconjectures")
                                               + blankless(front.widget.getConjectures().section(QLatin1Char('\n'), 0, 0))));
        printed += text;
    }
    // One comparison covers the content, the order and the page breaks: a relation lost, repeated
    // or moved anywhere in the print makes the two strings differ.
    QCOMPARE(blankless(printed), expected);
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.first().at(0).toString(),
             QStringLiteral("Report printed to %1, %2 pages.").arg(path).arg(pages.size()));
    QVERIFY(rec.of(DialogSeam::Warning).isEmpty());
}

// One print at a time; Cancel in its progress window keeps the older file
// and the log says how far it got.
void TestReport::printCancelled()
{
    Front front;
    // Long enough to be still printing when the second click comes and when the bar reaches two
    // pages.
    listShort(front, 5000);
    Report r(nullptr, nullptr, &front.widget, nullptr);
    r.box(Report::GraphConjectures)->click();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("older.pdf"));
    // An older file under the same name, short enough to be compared byte for byte after the
    // cancelled print.
    QVERIFY(FileKit::write(path, "%PDF-1.4 an older print\n%%EOF\n"));
    DialogRecorder rec;
    rec.queueFileName(path);
    QSignalSpy console(&r, &Report::signal_console);
    r.printButton()->click();
    PrintRun *run = r.printRun();
    QVERIFY(run);
    // The second click must not open a dialog, as the count of print requests stays at 1, and the
    // refusal goes to the log at once, while the first print runs on.
    r.printButton()->click();
    QCOMPARE(rec.of(DialogSeam::Print).size(), 1);
    QCOMPARE(console.size(), 1);
    QCOMPARE(console.first().at(0).toString(), QStringLiteral("A print of the report is still running."));
    // Cancelled between two slices, whatever the speed of the machine, once
    // the bar counts pages (it counts the layout's progress before).
    ProgressBar *window = run->progressWindow();
    // The bar first counts the layout, so its value alone would not do: the format must speak of
    // pages as well. The window is the context of the connection, which therefore ends with it.
    connect(window->bar(0), &QProgressBar::valueChanged, window, [window](int pages) {
        if (pages >= 2 && window->bar(0)->format().contains(QStringLiteral("pages")))
            window->cancelButton()->click();
    });
    QVERIFY(printEnded(r));
    QCOMPARE(FileKit::read(path), QByteArray("%PDF-1.4 an older print\n%%EOF\n"));
    // What was printed before the cancel leaves no file behind, neither under the name asked for
    // nor beside it.
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral("older.pdf")));
    // Two messages in all: the refusal of the second click and the line on the cancelled print.
    QCOMPARE(console.size(), 2);
    const QString line = console.last().at(0).toString();
    // The numbers are left open since they depend on how far the print got, and "about" is
    // optional before the total.
    QVERIFY2(QRegularExpression(QStringLiteral("^Print of Report cancelled after \\d+ of (about )?\\d+ pages: nothing was "
                                               "written\\.$"))
                 .match(line)
                 .hasMatch(),
             qPrintable(line));
    QVERIFY(rec.of(DialogSeam::Warning).isEmpty());
}

// A report on a problem and two conjectures that hold on a table of random
// graphs; with QVN_REPORT_PDF set it is printed there.
void TestReport::problemAndTwoConjectures()
{
    // The order of the names fixes the columns read below: 0 is SIZE and 1 is ENERGY.
    AnalysisKit::Stack stack({"SIZE", "ENERGY"}, false);
    stack.add(RandomGraphs::strings(200, 10, 29));
    Analyst *a = stack.table();
    QVERIFY(a->nbRows() > 100);
    // ENERGY <= 2 SIZE holds on every graph; SIZE - ENERGY <= b with b the table's largest gap.
    double gap = -1e300;
    // The 1e-9 leaves room for rounding where the bound is met exactly, as on a single edge, with
    // SIZE 1 and ENERGY 2. The largest gap is then the smallest constant for which the second
    // relation holds on all the rows, and -1e300 lets the first row replace it.
    for (int i = 0; i < a->nbRows(); ++i) {
        QVERIFY(a->value(i, 1) <= 2 * a->value(i, 0) + 1e-9);
        gap = qMax(gap, a->value(i, 0) - a->value(i, 1));
    }
    const QStringList names = a->getHeader();
    // The coefficients follow the columns: {-2, 1} with 0 reads ENERGY - 2 SIZE <= 0, and {1, -1}
    // with the gap reads SIZE - ENERGY <= gap. The texts are made from the same numbers, so
    // formula and coefficients agree.
    Front front({Conjecture(ConjectureFormula::text({-2, 1}, 0, names), {-2, 1}, 0, 0, 0, {}),
                 Conjecture(ConjectureFormula::text({1, -1}, gap, names), {1, -1}, gap, 1, 0, {0})});

    Graph g(QStringLiteral("g"), false);
    Problem p(&g, QStringLiteral("board"), false);
    QVERIFY(p.openString(ProblemTexts::single("ENERGY", "max")));
    // The constraint joins the objective before the problem is computed, and the report then shows
    // it under "Subject to" as Constraint1.
    p.addConstraintItem(BuildCalculus::makeCalculus(QStringLiteral("CONNECTED"), false));
    p.compute(true);
    p.slot_set_title(QStringLiteral("Largest energy of a connected graph"));
    p.slot_set_description(QStringLiteral("Connected graphs on 10 vertices whose energy (the sum of the absolute "
                                          "values of the adjacency eigenvalues) is largest."));
    Front none;
    Report r(&p, &calculus, &front.widget, &none.widget);
    // Clicks and not setChecked, so the sections below Introduction and Problem definition come
    // along. Vertex conjectures is left unchecked, so the empty front end adds nothing to the
    // text.
    for (Report::Section s : {Report::Introduction, Report::ProblemDefinition, Report::CurrentProblem, Report::GraphConjectures})
        r.box(s)->click();
    const QString plain = r.textView()->toPlainText();
    QVERIFY(plain.contains("Subject to\nConstraint1 : "));
    QVERIFY(plain.contains(front.widget.getConjectures()));
    // Two relations, each ended by its own line feed.
    QCOMPARE(front.widget.getConjectures().count('\n'), 2);

    QTemporaryDir dir;
    // An unset variable and an empty one both give an empty string, and the print then goes to the
    // temporary directory, which is removed at the end of the test.
    QString target = qEnvironmentVariable("QVN_REPORT_PDF");
    if (target.isEmpty())
        target = dir.filePath("report.pdf");
    DialogRecorder rec;
    rec.queueFileName(target);
    r.printButton()->click();
    QVERIFY(printEnded(r));
    QVERIFY(pdfPages(target) >= 1);
    // The picture of the white board is printed.
    QVERIFY(FileKit::read(target).contains("/Subtype /Image"));
}

// Makes the application object that widgets need before it builds the test object and runs its
// slots. The moc file is included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
