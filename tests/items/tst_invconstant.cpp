/*
 * Follows a constant from its dialog to the item and out to the saved text. What is typed stays in
 * the table until slot_apply() takes it over; slot_clone() only leaves a request, which the next
 * computation carries out and clears. Saved values form a tail of tab-separated fields, rows,
 * columns, then the entries row by row, and readBack() turns it into a new item. Tests that change
 * the default locale check that typed text is understood or refused, while the tail keeps its C
 * form.
 */
#include "chainkit.h"
#include "itemkit.h"
#include "dialogrecorder.h"
#include "stderrcapture.h"
#include "tablegesture.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "items/constantdisplay.h"
#include "items/invconstant.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using ItemKit::Matrix;

namespace {
// The cast gives null unless the item's dialog is a ConstantDisplay. Callers use the result
// unchecked, so the item must have been built with its display.
ConstantDisplay *dialogOf(invConstant &c)
{
    return qobject_cast<ConstantDisplay *>(c.getCalculusDisplay());
}

// The constant as the problem reader rebuilds it from its save tail.
std::unique_ptr<invConstant> readBack(const QString &tail, bool withDisplay)
{
    // The tail starts with a tab, so field 0 is empty: "\t1\t2\t3.75\t2" gives 1 row, 2 columns
    // and the values 3.75 and 2 from field 3 on.
    const QStringList f = tail.split(QLatin1Char('\t'));
    std::unique_ptr<invConstant> c(BuildCalculus::makeConstant(withDisplay));
    QVector<double> values;
    for (int k = 3; k < f.size(); ++k)
        values << f[k].toDouble();
    // value() yields an empty string past the end of the list, so a tail that is too short gives
    // size 0 instead of an access out of range.
    c->loadData(f.value(1).toInt(), f.value(2).toInt(), values);
    return c;
}

Matrix valueOn(Graph &g, Calculus &item)
{
    // The chain holds this item alone: an argument linked to it is not computed again here.
    computeChain(g, {&item});
    return item.getValueMatrix();
}

QColor bodyColour(Calculus &item)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixel is read.
        QPainter painter(&image);
        painter.translate(100, 100);
        item.paint(&painter, nullptr, nullptr);
    }
    // The item's origin is at (100, 100), so this samples the point 40 to the right of it and 10
    // below.
    return image.pixelColor(100 + 40, 100 + 10);
}
} // namespace

class TestInvConstant : public QObject
{
    Q_OBJECT
private slots:
    // Reseeds before each test function and data row, so that random draws do not depend on the
    // tests run earlier.
    void init() { qvn_srand(11); }
    void freshBoardConstant();
    void typedValueSavesAndReadsBack_data();
    void typedValueSavesAndReadsBack();
    void untouchedCellsKeepFullPrecision();
    void saveTailRowByRow();
    void loadDataRule_data();
    void loadDataRule();
    void cloneCopiesValues();
    void cloneOfAnEmptyArgument();
    void cloneWithoutArgumentOrGraph();
    void sizeButtonsStayWithinBounds();
    void tableCellsReadAsNumbers();
    void typedTextUnderLocale_data();
    void typedTextUnderLocale();
    void mixedRowUnderGermanLocale();
    void valuesBeyondFiniteKeptUntouched();
};

void TestInvConstant::freshBoardConstant()
{
    auto g = ItemKit::makeGraph("P4");
    invConstant c(true);
    QCOMPARE(c.getNbRows(), 0);
    // The colour tells whether the item has a value. It is tested by comparing channels, which
    // leaves the exact shade free.
    const QColor before = bodyColour(c);
    QVERIFY(before.red() > before.green()); // red: no value yet
    c.setGraph(g.get());
    c.bestBackup();
    // Given a graph, a constant nobody has edited is a single 0, not an empty value.
    QCOMPARE(ItemKit::compare(c.getValueMatrix(), ItemKit::number(0)), QString());
    // A single number is its own formula; a larger matrix gives "CONSTANT", as saveTailRowByRow()
    // shows.
    QCOMPARE(c.formula(), QStringLiteral("0"));
    QCOMPARE(c.getSRows(), QStringLiteral("1"));
    QCOMPARE(c.getSCols(), QStringLiteral("1"));
    QCOMPARE(c.toolTip(), QString());
    const QColor after = bodyColour(c);
    QVERIFY(after.red() > after.blue() && after.green() > after.blue()); // yellow
    ConstantDisplay *d = dialogOf(c);
    QCOMPARE(d->nameLabelText(), QStringLiteral("CONSTANT"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Constant definition"));
    QCOMPARE(c.getType(), QStringLiteral("Operator"));
}

void TestInvConstant::typedValueSavesAndReadsBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("tail");
    // The tail must keep all nine digits, more than the six that a table cell shows for a loaded
    // value.
    QTest::newRow("pi to 9 digits") << "3.14159265" << 3.14159265 << "\t1\t1\t3.14159265";
    QTest::newRow("integer") << "4" << 4.0 << "\t1\t1\t4";
    QTest::newRow("tiny") << "1e-300" << 1e-300 << "\t1\t1\t1e-300";
}

void TestInvConstant::typedValueSavesAndReadsBack()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, tail);
    auto g = ItemKit::makeGraph("C5");
    invConstant c(true);
    c.setGraph(g.get());
    ConstantDisplay *d = dialogOf(c);
    // Setting the text only edits the dialog; the next call takes it into the item, and compute()
    // then yields it.
    d->valueTable()->item(0, 0)->setText(typed);
    d->slot_apply();
    c.compute(true);
    QCOMPARE(c.getValueMatrix(), ItemKit::number(value));
    QCOMPARE(c.specificInformationToSave(), tail);
    // The search threads' copies and a reloaded board compute the same number.
    for (bool display : {false, true}) {
        // The tail must survive a full round, read and saved again, both with and without a
        // dialog.
        std::unique_ptr<invConstant> copy = readBack(tail, display);
        QCOMPARE(valueOn(*g, *copy), ItemKit::number(value));
        QCOMPARE(copy->specificInformationToSave(), tail);
    }
}

void TestInvConstant::untouchedCellsKeepFullPrecision()
{
    auto g = ItemKit::makeGraph("P3");
    invConstant c(true);
    c.setGraph(g.get());
    c.loadData(1, 2, {1.0 / 3.0, 2.0 / 3.0});
    ConstantDisplay *d = dialogOf(c);
    QCOMPARE(d->valueTable()->item(0, 0)->text(), QStringLiteral("0.333333"));
    // Only this cell is edited, so only this one may be read from its text. Reading "0.333333"
    // back from the other would lose 1/3 after the sixth digit.
    d->valueTable()->item(0, 1)->setText(QStringLiteral("5"));
    d->slot_apply();
    QCOMPARE(valueOn(*g, c), ItemKit::row({1.0 / 3.0, 5.0}));
}

void TestInvConstant::saveTailRowByRow()
{
    invConstant c(false);
    // Six values for 3 x 2 fill the rows in turn: {1, 2}, {3, 4}, {5, 6.5}.
    c.loadData(3, 2, {1, 2, 3, 4, 5, 6.5});
    QCOMPARE(c.specificInformationToSave(), QStringLiteral("\t3\t2\t1\t2\t3\t4\t5\t6.5"));
    // The tail closes the item's saved line, directly after "NULL" and before the line end.
    QVERIFY(c.getCaractToSave().endsWith(QStringLiteral("NULL\t3\t2\t1\t2\t3\t4\t5\t6.5\n")));
    auto g = ItemKit::makeGraph("P3");
    QCOMPARE(valueOn(*g, c), (Matrix{{1, 2}, {3, 4}, {5, 6.5}}));
    QCOMPARE(c.getSRows(), QStringLiteral("3"));
    QCOMPARE(c.getSCols(), QStringLiteral("2"));
    QCOMPARE(c.formula(), QStringLiteral("CONSTANT"));
}

void TestInvConstant::loadDataRule_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QVector<double> >("values");
    // In the refused rows the expected value is 7, loaded beforehand: a refused load changes
    // nothing and writes a diagnostic.
    QTest::addColumn<Matrix>("value"); // empty: error
    QTest::addColumn<QByteArray>("diagnostic");
    QTest::newRow("exact") << 2 << 2 << QVector<double>{1, 2, 3, 4} << Matrix{{1, 2}, {3, 4}} << QByteArray();
    // More values than rows x columns are accepted; the fifth is dropped.
    QTest::newRow("extra ignored") << 2 << 2 << QVector<double>{1, 2, 3, 4, 5} << Matrix{{1, 2}, {3, 4}}
                                   << QByteArray();
    // Three values cannot fill 2 x 2, so the whole load is refused and no partial matrix results.
    QTest::newRow("fewer refused") << 2 << 2 << QVector<double>{1, 2, 3} << ItemKit::number(7)
                                   << QByteArray("ERR r=2 c=2 v.size()3\n");
    // A zero size is no refusal: it is taken without a diagnostic, replaces the 7, and shows as an
    // error when the item is computed.
    QTest::newRow("no rows: error") << 0 << 3 << QVector<double>() << Matrix() << QByteArray();
    QTest::newRow("no cols: error") << 2 << 0 << QVector<double>{} << Matrix() << QByteArray();
    // There are enough values for 33 x 1, so it is the bound of 32 rows that refuses this load.
    QTest::newRow("too many rows refused") << 33 << 1 << QVector<double>(33, 1.0) << ItemKit::number(7)
                                           << QByteArray("ERR r=33 c=1 v.size()33\n");
    // The product is -2, which two values would satisfy, so the sign of the sizes has to be tested
    // apart from the count.
    QTest::newRow("negative refused") << -1 << 2 << QVector<double>{1, 2} << ItemKit::number(7)
                                      << QByteArray("ERR r=-1 c=2 v.size()2\n");
    // The largest size, 32 x 32 = 1024 entries, is still accepted.
    QTest::newRow("32 x 32") << 32 << 32 << QVector<double>(1024, 2.5)
                             << Matrix(32, QVector<double>(32, 2.5)) << QByteArray();
}

void TestInvConstant::loadDataRule()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QVector<double>, values);
    QFETCH(Matrix, value);
    QFETCH(QByteArray, diagnostic);
    auto g = ItemKit::makeGraph("P4");
    // One rule on and off the board.
    for (bool display : {false, true}) {
        invConstant c(display);
        // A known value to start from, so that a refused load can be told from one that cleared
        // the item.
        c.loadData(1, 1, {7});
        const QByteArray err = captureStderr([&] { c.loadData(rows, cols, values); });
        QCOMPARE(err, diagnostic);
        // Called for the computation alone; the flag and the value are read from the item
        // afterwards.
        valueOn(*g, c);
        QCOMPARE(c.getError(), value.isEmpty());
        QCOMPARE(ItemKit::compare(c.getValueMatrix(), value), QString());
    }
}

void TestInvConstant::cloneCopiesValues()
{
    auto g = ItemKit::makeGraph("P4");
    invConstant source(false);
    // Neither fraction has a short decimal form, so a copy made through the table's text would be
    // noticed.
    source.loadData(2, 1, {1.0 / 3.0, 2.0 / 7.0});
    invConstant c(true);
    QVERIFY(c.setArg1(&source));
    computeChain(*g, {&source, &c});
    // Linking an argument does not copy it; the constant stays 0 until a clone is requested.
    QCOMPARE(c.getValueMatrix(), ItemKit::number(0)); // no request yet
    // This only records the request. The copy happens in the next chain, where the source stands
    // first and so has its value ready.
    dialogOf(c)->slot_clone();
    computeChain(*g, {&source, &c});
    QCOMPARE(c.getValueMatrix(), ItemKit::column({1.0 / 3.0, 2.0 / 7.0}));
    // The saved digits are enough to read back exactly the same doubles, unlike the six digits in
    // the table.
    QCOMPARE(c.specificInformationToSave(), QStringLiteral("\t2\t1\t0.3333333333333333\t0.2857142857142857"));
    // The table shows the copy, and "Apply" keeps it exact.
    ConstantDisplay *d = dialogOf(c);
    QCOMPARE(d->valueTable()->rowCount(), 2);
    QCOMPARE(d->valueTable()->item(1, 0)->text(), QStringLiteral("0.285714"));
    // The cloned cells count as untouched: row 2 shows 0.285714, but applying must leave 2/7 in
    // the item.
    d->slot_apply();
    QCOMPARE(valueOn(*g, c), ItemKit::column({1.0 / 3.0, 2.0 / 7.0}));
}

void TestInvConstant::cloneOfAnEmptyArgument()
{
    auto g = ItemKit::makeGraph("empty0");
    // On a graph without vertices a column with one entry per vertex has no entries, so there is
    // nothing to clone.
    CountingItem empty(false, CountingItem::ColumnValue);
    invConstant c(true);
    c.loadData(1, 1, {4});
    c.setArg1(&empty);
    dialogOf(c)->slot_clone();
    computeChain(*g, {&empty, &c});
    QVERIFY(c.getError());
    QCOMPARE(c.getToolTipText(), QStringLiteral("Argument error"));
    // The failed clone empties the item's value, while the table keeps showing the 4 loaded
    // before.
    QCOMPARE(c.getNbRows(), 0);
    QCOMPARE(dialogOf(c)->valueTable()->item(0, 0)->text(), QStringLiteral("4"));
}

void TestInvConstant::cloneWithoutArgumentOrGraph()
{
    invConstant c(true);
    ConstantDisplay *d = dialogOf(c);
    d->slot_clone(); // no graph: the request waits
    // Reading the request also clears it, which is why the second call gives false and
    // slot_clone() has to be called again below.
    QVERIFY(d->clone());
    QVERIFY(!d->clone());
    d->slot_clone();
    auto g = ItemKit::makeGraph("P4");
    QCOMPARE(valueOn(*g, c), ItemKit::number(0)); // no argument: nothing to copy
    // The computation used up the request although there was no argument to copy, so it cannot
    // fire later when one is linked.
    QVERIFY(!d->clone());
}

void TestInvConstant::sizeButtonsStayWithinBounds()
{
    auto g = ItemKit::makeGraph("P4");
    invConstant c(true);
    ConstantDisplay *d = dialogOf(c);
    // The table starts at 1 x 1, and removing a row or a column stops there.
    d->slot_del_row();
    d->slot_del_col();
    QCOMPARE(d->getNbRows(), 1);
    QCOMPARE(d->getNbCols(), 1);
    // From one row, 31 of the 40 clicks take effect and the rest stop at the bound of 32.
    for (int k = 0; k < 40; ++k)
        d->slot_add_row();
    d->slot_add_col();
    QCOMPARE(d->getNbRows(), 32);
    QCOMPARE(d->getNbCols(), 2);
    QCOMPARE(d->valueTable()->rowCount(), 32);
    // Cells made by resizing must come with an item holding 0, or reading the last corner would
    // meet a null pointer.
    QCOMPARE(d->valueTable()->item(31, 1)->text(), QStringLiteral("0"));
    QCOMPARE(d->valueTable()->item(31, 1)->textAlignment(), int(Qt::AlignRight));
    // Resizing alone does not change the item.
    QCOMPARE(valueOn(*g, c), ItemKit::number(0));
    // Only now does the item take the new size, 32 x 2, with zeros throughout.
    d->slot_apply();
    QCOMPARE(valueOn(*g, c), Matrix(32, QVector<double>(2, 0.0)));
}

void TestInvConstant::tableCellsReadAsNumbers()
{
    // The dialog is used here without an item, so getM() shows what its own reading of the table
    // gives.
    ConstantDisplay d(QStringLiteral("CONSTANT"), QStringLiteral("text"));
    d.loadData(2, 2, {1, 2, 3, 4});
    // takeItem() hands the item over to the caller, who must delete it. The cell is then truly
    // empty, which reads as 0, unlike text that is no number.
    delete d.valueTable()->takeItem(0, 1);
    d.valueTable()->item(1, 0)->setText(QStringLiteral("x"));
    d.valueTable()->item(1, 1)->setText(QStringLiteral("-2.5e3"));
    // Called after the edits, as this call is what reads the table.
    const Matrix &m = d.getM();
    QCOMPARE(m[0][0], 1.0);
    QCOMPARE(m[0][1], 0.0);
    // Text that is not a number keeps the entry the copy had.
    QCOMPARE(m[1][0], 3.0);
    QCOMPARE(m[1][1], -2500.0);
    // Backups never overwrite the table.
    d.setValues(Matrix{{9}}, 1, 1);
    QCOMPARE(d.getNbRows(), 2);
    QCOMPARE(d.valueTable()->item(0, 0)->text(), QStringLiteral("1"));
}

void TestInvConstant::typedTextUnderLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    // When the text is not taken, the tail must still hold 1 in the first place; the 2 in the
    // second cell is never touched.
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("tail");
    QTest::newRow("German, decimal comma") << "de_DE" << "3,75" << true << "\t1\t2\t3.75\t2";
    QTest::newRow("German, decimal point") << "de_DE" << "3.75" << true << "\t1\t2\t3.75\t2";
    QTest::newRow("German, exponent") << "de_DE" << "-1,5e-3" << true << "\t1\t2\t-0.0015\t2";
    // Grouping separators are refused even where the locale would understand them: "1.000,5" is
    // not read as 1000.5.
    QTest::newRow("German, grouped thousands") << "de_DE" << "1.000,5" << false << "\t1\t2\t1\t2";
    // One point followed by exactly three digits could be 1 or 1000 where the locale groups with a
    // point, so it is refused, with a sign or an exponent as well.
    QTest::newRow("German, a point and three digits") << "de_DE" << "1.000" << false << "\t1\t2\t1\t2";
    QTest::newRow("German, the same, negative") << "de_DE" << "-1.000" << false << "\t1\t2\t1\t2";
    QTest::newRow("German, the same, exponent") << "de_DE" << "2.500e3" << false << "\t1\t2\t1\t2";
    // Four digits after the point cannot be a group of thousands, so this can only mean 2.5.
    QTest::newRow("German, a point and four digits") << "de_DE" << "2.5000" << true << "\t1\t2\t2.5\t2";
    QTest::newRow("German, C exponent") << "de_DE" << "1e3" << true << "\t1\t2\t1000\t2";
    QTest::newRow("German, a thousand") << "de_DE" << "1000" << true << "\t1\t2\t1000\t2";
    QTest::newRow("Italian, a point and three digits") << "it_IT" << "1.000" << false << "\t1\t2\t1\t2";
    // Swiss German groups with an apostrophe, so here the point can only be the decimal one and
    // 2.500 is 2.5.
    QTest::newRow("Swiss German, a point and three digits") << "de_CH" << "2.500" << true << "\t1\t2\t2.5\t2";
    QTest::newRow("Swiss German, apostrophe") << "de_CH" << "1'000" << false << "\t1\t2\t1\t2";
    QTest::newRow("English, a point and three digits") << "en_US" << "2.500" << true << "\t1\t2\t2.5\t2";
    QTest::newRow("German, a word") << "de_DE" << "abc" << false << "\t1\t2\t1\t2";
    QTest::newRow("German, emptied") << "de_DE" << "" << false << "\t1\t2\t1\t2";
    QTest::newRow("English, decimal comma") << "en_US" << "3,75" << false << "\t1\t2\t1\t2";
    QTest::newRow("English, decimal point") << "en_US" << "3.75" << true << "\t1\t2\t3.75\t2";
    QTest::newRow("English, grouped thousand") << "en_US" << "1,000" << false << "\t1\t2\t1\t2";
    QTest::newRow("English, German grouping") << "en_US" << "12.345,6" << false << "\t1\t2\t1\t2";
    QTest::newRow("French, decimal comma") << "fr_FR" << "-3,25" << true << "\t1\t2\t-3.25\t2";
    // U+202F is the narrow no-break space, used in French to group digits.
    QTest::newRow("French, grouped thousand")
        << "fr_FR" << QString("1") + QChar(0x202F) + QString("000") << false << "\t1\t2\t1\t2";
    QTest::newRow("C, decimal comma") << "C" << "3,75" << false << "\t1\t2\t1\t2";
    // Words that a reader of doubles takes for values are no numbers.
    for (const char *locale : {"C", "en_US", "de_DE", "fr_FR"})
        for (const char *word : {"nan", "NaN", "inf", "-inf"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(locale), QLatin1String(word))))
                << QString::fromLatin1(locale) << QString::fromLatin1(word) << false << "\t1\t2\t1\t2";
}

// A number typed into a cell, Enter, "Apply", under the researcher's
// locale: it reads as meant, or the cell is marked, a box says which, and
// the constant keeps its value. The problem text stays in the C form.
void TestInvConstant::typedTextUnderLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, tail);
    struct LocaleScope {
        // Default construction takes the locale in force at that moment, so the scope object must
        // be declared before setDefault(). Its destructor restores that locale even when a failed
        // check leaves the function early; otherwise later tests would run under the wrong one.
        QLocale was;
        ~LocaleScope() { QLocale::setDefault(was); }
    } scope;
    QLocale::setDefault(QLocale(locale));
    auto g = ItemKit::makeGraph("P4");
    invConstant c(true);
    c.setGraph(g.get());
    c.loadData(1, 2, {1, 2});
    ConstantDisplay *d = dialogOf(c);
    d->show();
    d->activateWindow();
    // The gesture below sends real key events, which need an active window.
    QVERIFY(QTest::qWaitForWindowActive(d));
    QPushButton *apply = nullptr;
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Apply"))
            apply = b;
    QVERIFY(apply);
    // Set up before "Apply" is clicked, so that a warning raised by the click is recorded.
    DialogRecorder dialogs;
    // For the emptied row nothing is typed after Backspace, so that key alone has to clear the
    // cell.
    TableGesture::typeOver(d->valueTable(), 0, 0, 2, Qt::Key_Backspace, typed);
    QTest::mouseClick(apply, Qt::LeftButton);
    QTableWidgetItem *cell = d->valueTable()->item(0, 0);
    // Refused text stays in the cell for the user to correct; the tool tip is the mark that goes
    // with it.
    QCOMPARE(cell->text(), typed);
    QCOMPARE(cell->toolTip().isEmpty(), taken);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), taken ? 0 : 1);
    if (!taken)
        QVERIFY(dialogs.of(DialogSeam::Warning).first().text.contains(QStringLiteral("row 1, column 1")));
    QCOMPARE(c.specificInformationToSave(), tail);
    const Matrix value = valueOn(*g, c);
    for (bool display : {false, true})
        QCOMPARE(valueOn(*g, *readBack(tail, display)), value);
    if (!taken) {
        // A number typed over it clears the mark and applies.
        TableGesture::typeOver(d->valueTable(), 0, 0, 2, Qt::Key_Backspace, QStringLiteral("4"));
        QVERIFY(cell->toolTip().isEmpty());
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(valueOn(*g, c), (Matrix{{4, 2}}));
        // Still the one warning from the first "Apply": the corrected table raises no other.
        QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    }
}

// One row as a German researcher may type it: the cell holding a word is
// the one marked, and nothing is applied until it holds a number.
void TestInvConstant::mixedRowUnderGermanLocale()
{
    struct LocaleScope {
        QLocale was;
        ~LocaleScope() { QLocale::setDefault(was); }
    } scope;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto g = ItemKit::makeGraph("P4");
    invConstant c(true);
    c.setGraph(g.get());
    c.loadData(1, 4, {1, 2, 3, 4});
    ConstantDisplay *d = dialogOf(c);
    const QStringList typed{"3,75", "1.000", "nan", "1,5e3"};
    // The marks depend on the change of text alone: they are checked below before slot_apply() is
    // called.
    for (int j = 0; j < 4; ++j)
        d->valueTable()->item(0, j)->setText(typed[j]);
    // "1.000" is 1 with a decimal point and a thousand to a German reader:
    // refused, and its mark says so.
    const QStringList tips{"",
                           "\"1.000\" may be read with a decimal point or with \".\" grouping digits: type "
                           "\"1,000\" or \"1000\"",
                           "Not a number", ""};
    for (int j = 0; j < 4; ++j)
        QCOMPARE(d->valueTable()->item(0, j)->toolTip(), tips[j]);
    DialogRecorder dialogs;
    d->slot_apply();
    // A single box names both refused cells, not one box for each.
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    QVERIFY(dialogs.of(DialogSeam::Warning).first().text.contains(
        QStringLiteral("row 1, column 2: \"1.000\"; row 1, column 3: \"nan\"")));
    // Nothing is applied in part: "3,75" and "1,5e3" are readable, yet the item keeps 1, 2, 3, 4
    // until all four cells can be read.
    QCOMPARE(c.specificInformationToSave(), QStringLiteral("\t1\t4\t1\t2\t3\t4"));
    d->valueTable()->item(0, 1)->setText(QStringLiteral("1000"));
    d->valueTable()->item(0, 2)->setText(QStringLiteral("-2"));
    d->slot_apply();
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 1);
    // Cells 1 and 4 were not typed again; their earlier text is applied now, "1,5e3" as 1500.
    QCOMPARE(c.specificInformationToSave(), QStringLiteral("\t1\t4\t3.75\t1000\t-2\t1500"));
}

// A constant that holds no finite number (a "Clone" of an argument whose
// exponential overflowed, or a file written so) shows it, and its untouched
// cells keep it when the table is applied; only typed text is read anew.
void TestInvConstant::valuesBeyondFiniteKeptUntouched()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto g = ItemKit::makeGraph("P4");
    invConstant c(true);
    c.setGraph(g.get());
    c.loadData(1, 3, {inf, -inf, nan});
    ConstantDisplay *d = dialogOf(c);
    QCOMPARE(d->valueTable()->item(0, 0)->text(), QStringLiteral("inf"));
    QCOMPARE(d->valueTable()->item(0, 2)->text(), QStringLiteral("nan"));
    DialogRecorder dialogs;
    // An edit in the middle forces a real apply while its neighbours stay untouched.
    d->valueTable()->item(0, 1)->setText(QStringLiteral("5"));
    d->slot_apply();
    // The words "inf" and "nan" would be refused if typed, so silence here shows that untouched
    // cells are not read from their text.
    QVERIFY(dialogs.requests.isEmpty());
    QCOMPARE(c.specificInformationToSave(), QStringLiteral("\t1\t3\tinf\t5\tnan"));
    const Matrix m = valueOn(*g, c);
    QCOMPARE(m[0][0], inf);
    QCOMPARE(m[0][1], 5.0);
    // NaN compares unequal even to itself, so an equality check could not serve here.
    QVERIFY(std::isnan(m[0][2]));
}

QTEST_MAIN(TestInvConstant)
#include "tst_invconstant.moc"
