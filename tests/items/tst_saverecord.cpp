/*
 * Checks the text an item writes about itself: the tab-separated save record, the documentation
 * line and the multi-line problem document. Tests build small items, set their state through
 * setters, links or the dialog, and mostly compare the whole string, so a field that moves shows
 * up at once. A record holds twelve fields, namely name, given name, four flags, x, y and four
 * argument slots, then an optional tail and a newline. A filled argument slot shows the save index
 * of the linked item, so the indices are set before the record is asked for.
 */
#include "graph/utils.h"
#include "itemkit.h"
#include "items/calculusdisplay.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// A counting item under another keyword and documentation.
class NamedItem : public CountingItem
{
public:
    NamedItem(const QString &keyword, const QString &doc, bool withDisplay = false)
        : CountingItem(withDisplay)
    {
        // The base constructor has already run, so these assignments replace whatever texts it
        // set.
        name = keyword;
        textDoc = doc;
        latexDoc = QStringLiteral("$") + doc + QStringLiteral("$");
    }
};

// An operator with a tail after the twelve fields, as the objective has.
class TailedOperator : public SumOperator
{
public:
    TailedOperator() : SumOperator(false, 4) { name = QStringLiteral("+"); }
    // Goes into the record as it stands, so it must bring its own leading tab.
    QString tail;
    QString specificInformationToSave() override { return tail; }
};
} // namespace

class TestSaveRecord : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test and each data row, so all of them start from the same
    // seed.
    void init() { qvn_srand(3); }
    void recordOfAnInvariant();
    void argumentSlots_data();
    void argumentSlots();
    void positions_data();
    void positions();
    void givenNames_data();
    void givenNames();
    void tailComesBeforeTheNewline();
    void recordFollowsTheDialog();
    void textDocumentation();
    void problemDocument();
    void problemDocumentWithoutArguments();
};

void TestSaveRecord::recordOfAnInvariant()
{
    NamedItem item("DEGREES", "Degree vector.");
    item.setPos(12.5, -40);
    item.setInReport(true);
    item.setNodInReport(true);
    // The flags come in the order setInReport, setNodInReport, setVecInReport, setInvertGraph. An
    // empty given name still takes its field, hence the two tabs in a row.
    QCOMPARE(item.getCaractToSave(), QString("DEGREES\t\t1\t1\t0\t0\t12.5\t-40\tNULL\tNULL\tNULL\tNULL\n"));
    item.setInvertGraph(true);
    item.setVecInReport(true);
    item.setInReport(false);
    item.setGraphInReport(true); // not part of the record
    QCOMPARE(item.getCaractToSave(), QString("DEGREES\t\t0\t1\t1\t1\t12.5\t-40\tNULL\tNULL\tNULL\tNULL\n"));
}

void TestSaveRecord::argumentSlots_data()
{
    QTest::addColumn<QVector<int> >("linked");
    QTest::addColumn<QString>("fields");
    QTest::newRow("none") << QVector<int>{} << "NULL\tNULL\tNULL\tNULL";
    // Slots keep their place: producers 0 and 2 show up in slots 1 and 3, and the unused slots
    // read NULL instead of being dropped.
    QTest::newRow("1 and 3") << QVector<int>{1, 3} << "0\tNULL\t2\tNULL";
    QTest::newRow("4 only") << QVector<int>{4} << "NULL\tNULL\tNULL\t3";
    QTest::newRow("all") << QVector<int>{1, 2, 3, 4} << "0\t1\t2\t3";
}

void TestSaveRecord::argumentSlots()
{
    QFETCH(QVector<int>, linked);
    QFETCH(QString, fields);
    CountingItem producers[4];
    // Slot k is fed by producers[k - 1], so a linked slot k must show the index k - 1.
    for (int i = 0; i < 4; ++i)
        producers[i].setSaveIndex(i);
    TailedOperator op;
    for (int k : linked)
        QVERIFY(ItemKit::link(&producers[k - 1], &op, k));
    op.setPos(0, 0);
    QCOMPARE(op.getCaractToSave(), QString("+\t\t0\t0\t0\t0\t0\t0\t") + fields + "\n");
}

void TestSaveRecord::positions_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QString>("fields");
    // Coordinates are written with six significant digits, so 123.456789 becomes 123.457 and
    // 1234567 turns to 1.23457e+06. The digits beyond that are lost in the record.
    QTest::newRow("six digits") << QPointF(123.456789, 100.0) << "123.457\t100";
    QTest::newRow("large") << QPointF(1234567.0, -0.5) << "1.23457e+06\t-0.5";
    QTest::newRow("zero") << QPointF(0.0, 0.0) << "0\t0";
}

void TestSaveRecord::positions()
{
    QFETCH(QPointF, pos);
    QFETCH(QString, fields);
    NamedItem item("ORDER", "Order.");
    item.setPos(pos);
    QCOMPARE(item.getCaractToSave(), QString("ORDER\t\t0\t0\t0\t0\t") + fields + "\tNULL\tNULL\tNULL\tNULL\n");
}

void TestSaveRecord::givenNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("blanks") << "upper bound" << "upper bound";
    QTest::newRow("tab") << "a\tb" << "a b";
    // Carriage return and line feed each become one blank, giving two, while the five characters
    // of <NEW> below become a single one.
    QTest::newRow("line ends") << "a\r\nb" << "a  b";
    QTest::newRow("record separator") << "x<NEW>y" << "x y";
    QTest::newRow("latin-1") << QString::fromUtf8("d\u00e9g") << QString::fromUtf8("d\u00e9g");
}

void TestSaveRecord::givenNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // With a dialog the cleaned name must also arrive there, so both kinds of item are tried.
    for (bool withDisplay : {false, true}) {
        NamedItem item("SIZE", "Size.", withDisplay);
        item.setPos(1, 2);
        item.setGivenName(typed);
        QCOMPARE(item.getGivenName(), kept);
        if (withDisplay)
            QCOMPARE(item.getCalculusDisplay()->givenName(), kept);
        const QString record = item.getCaractToSave();
        QCOMPARE(record, QString("SIZE\t") + kept + "\t0\t0\t0\t0\t1\t2\tNULL\tNULL\tNULL\tNULL\n");
        // Eleven tabs separate twelve fields. A tab or line end left in the name would shift the
        // fields or split the record.
        QCOMPARE(record.count('\t'), 11);
        QCOMPARE(record.count('\n'), 1);
    }
}

void TestSaveRecord::tailComesBeforeTheNewline()
{
    TailedOperator op;
    op.setPos(5, 6);
    op.tail = "\tmin";
    QCOMPARE(op.getCaractToSave(), QString("+\t\t0\t0\t0\t0\t5\t6\tNULL\tNULL\tNULL\tNULL\tmin\n"));
}

void TestSaveRecord::recordFollowsTheDialog()
{
    NamedItem item("DEGMAX", "Max.", true);
    item.setPos(10, 20);
    CalculusDisplay *d = item.getCalculusDisplay();
    // The switches are set on the dialog alone, so the first and fourth flag can read 1 only if
    // the item follows it.
    d->setInReport(true);
    d->enableInvertGraph(true);
    d->setInvertGraph(true);
    QCOMPARE(item.getCaractToSave(), QString("DEGMAX\t\t1\t0\t0\t1\t10\t20\tNULL\tNULL\tNULL\tNULL\n"));
    QVERIFY(item.invertGraph());
}

void TestSaveRecord::textDocumentation()
{
    NamedItem item("DEGMAX", "Maximum degree among vertices of the graph.");
    QCOMPARE(item.textDocumentation(), QString("DEGMAX : Maximum degree among vertices of the graph.\n"));
    item.setGivenName("bound");
    // A given name takes the place of the keyword in front of the colon.
    QCOMPARE(item.textDocumentation(), QString("bound : Maximum degree among vertices of the graph.\n"));
    QCOMPARE(item.latexDocumentation(), QString("$Maximum degree among vertices of the graph.$"));
    QCOMPARE(item.algString(), QString("N/A"));
    SumOperator undocumented;
    QCOMPARE(undocumented.latexDocumentation(), QString("Entry-wise sum of the arguments plus one."));
}

void TestSaveRecord::problemDocument()
{
    CountingItem a, b;
    // The z value is the number in the document: 1 gives Invariant-1 and 4 gives Operator-4.
    a.setZ(1);
    b.setZ(2);
    TailedOperator op;
    op.setZ(4);
    op.setGivenName("total");
    QVERIFY(ItemKit::link(&a, &op, 1));
    QVERIFY(ItemKit::link(&b, &op, 2));
    QCOMPARE(op.problemDocument(), QString("Operator-4: + (total)\nRows: NA\nColumns: NA\n"
                                           "arg1 = Invariant-1\narg2 = Invariant-2\n"));
}

void TestSaveRecord::problemDocumentWithoutArguments()
{
    CountingItem item(false, CountingItem::ColumnValue);
    item.setZ(3);
    const QString doc = item.problemDocument();
    QCOMPARE(doc, QString("Invariant-3: COUNT\nRows: n\nColumns: 1\n"));
    // Heading, rows and columns make three lines; an empty slot adds no arg line.
    QCOMPARE(doc.count('\n'), 3);
}

QTEST_MAIN(TestSaveRecord)
#include "tst_saverecord.moc"
