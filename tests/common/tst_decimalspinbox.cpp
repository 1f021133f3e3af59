/*
 * Checks how typed text becomes a number under several locales, first in NumberText::read alone
 * and then in a DecimalSpinBox fed key by key. One table of readings serves both, so the parser
 * and the box must accept and refuse the same texts. The other tests cover the box's own text read
 * back, the tool tip for an ambiguous text, and rounding to the decimals shown. The tests that
 * type need an active window with the focus in the box, and they look at the box twice: while the
 * text stands, and after Enter.
 */
#include "common/decimalspinbox.h"
#include "common/numbertext.h"
#include "hanglimit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestDecimalSpinBox : public QObject
{
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
    void typedUnderLocale_data();
    void typedUnderLocale();
    void ownTextReadsBack_data();
    void ownTextReadsBack();
    void ambiguityNamesBothSpellings_data();
    void ambiguityNamesBothSpellings();
    void keepsWhatItShows_data();
    void keepsWhatItShows();
};

namespace {
// Marks a row whose text must be refused. No row expects it as a real value, and it is never
// computed with, so comparing it with == and != is exact.
const double NOT_TAKEN = -1e300;

// Under each locale: a number in the C form or the locale's own is taken;
// grouped digits, the other decimal sign where it groups, words and values
// beyond a double are not.
void readingRows()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    // Two blanks that look like a space but are other characters; the French rows use them between
    // groups of digits.
    const QString nnbsp(QChar(0x202F));
    const QString nbsp(QChar(0x00A0));
    // The hard case is a point where the locale groups with points. In de_DE "1.000" could mean 1
    // or 1000 and is refused, and so is "0.125". "1.0000", "12.34", "1000.000" and ".125" cannot
    // be groups of three, so there the point is a decimal sign. de_CH does not group with points
    // and reads "1.000" as 1. In it_IT "1,000" is 1, while en_US refuses it as a grouped thousand.
    const struct {
        const char *locale, *name;
        QString typed;
        double value;
    } rows[] = {
        {"C", "point", "2.5", 2.5},
        {"C", "comma", "2,5", NOT_TAKEN},
        {"C", "grouped", "1,000", NOT_TAKEN},
        {"C", "exponent", "-1.5e3", -1500},
        {"C", "blanks around", " 4 ", 4},
        {"C", "nan", "nan", NOT_TAKEN},
        {"C", "inf", "inf", NOT_TAKEN},
        {"C", "emptied", "", NOT_TAKEN},
        {"C", "a sign alone", "-", NOT_TAKEN},
        {"C", "an exponent without digits", "1e", NOT_TAKEN},
        {"en_US", "point", "2.5", 2.5},
        {"en_US", "comma", "2,5", NOT_TAKEN},
        {"en_US", "grouped thousand", "1,000", NOT_TAKEN},
        {"en_US", "German grouping", "12.345,6", NOT_TAKEN},
        {"en_US", "thousand", "1000", 1000},
        {"en_US", "leading point", "-.5", -0.5},
        {"en_US", "NaN", "NaN", NOT_TAKEN},
        {"en_US", "minus inf", "-inf", NOT_TAKEN},
        {"en_US", "word", "abc", NOT_TAKEN},
        {"de_DE", "comma", "2,5", 2.5},
        {"de_DE", "point", "2.5", 2.5},
        {"de_DE", "a point and three digits", "1.000", NOT_TAKEN},
        {"de_DE", "a point and three digits, negative", "-1.000", NOT_TAKEN},
        {"de_DE", "a point and three digits, signed", "+12.345", NOT_TAKEN},
        {"de_DE", "a point and three digits, exponent", "1.000e3", NOT_TAKEN},
        {"de_DE", "a zero, a point and three digits", "0.125", NOT_TAKEN},
        {"de_DE", "a point and four digits", "1.0000", 1},
        {"de_DE", "a point and two digits", "12.34", 12.34},
        {"de_DE", "four digits, a point and three", "1000.000", 1000},
        {"de_DE", "a point and three digits, no lead", ".125", 0.125},
        {"de_DE", "exponent in the C form", "1e3", 1000},
        {"de_DE", "negative exponent in the C form", "-1.5e-3", -0.0015},
        {"de_DE", "grouped with decimals", "1.000,5", NOT_TAKEN},
        {"de_DE", "two groups", "1.000.000", NOT_TAKEN},
        {"it_IT", "a point and three digits", "1.000", NOT_TAKEN},
        {"it_IT", "comma", "1,000", 1},
        {"de_CH", "a point and three digits", "1.000", 1},
        {"de_CH", "apostrophe groups", "1'000", NOT_TAKEN},
        {"de_CH", "right quote groups", "1\u2019000", NOT_TAKEN},
        {"en_US", "a point and three digits", "1.000", 1},
        {"en_US", "negative grouped thousand", "-1,000", NOT_TAKEN},
        {"de_DE", "exponent", "-1,5e3", -1500},
        {"de_DE", "comma and point", "1,5.3", NOT_TAKEN},
        {"de_DE", "nan", "nan", NOT_TAKEN},
        {"fr_FR", "comma", "-3,25", -3.25},
        {"fr_FR", "point", "2.5", 2.5},
        {"fr_FR", "narrow no-break space groups", "1" + nnbsp + "000", NOT_TAKEN},
        {"fr_FR", "no-break space groups", "1" + nbsp + "000,5", NOT_TAKEN},
        {"fr_FR", "space groups", "1 000", NOT_TAKEN},
        {"fr_FR", "inf", "inf", NOT_TAKEN},
    };
    // The locale goes into the row's name because names such as "comma" and "point" come back
    // under several locales.
    for (const auto &r : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(r.locale), QLatin1String(r.name))))
            << QString::fromLatin1(r.locale) << r.typed << r.value;
}

// Over the whole text: keys as a keyboard sends them, any character included.
void type(QWidget *w, const QString &text)
{
    // Selecting and deleting empties the field even for the row that types nothing, where no key
    // would replace the selection.
    w->findChild<QLineEdit *>()->selectAll();
    QTest::keyClick(w, Qt::Key_Backspace);
    // One event for each character, so the box judges every beginning of the text: "1,000" passes
    // through "1" and "1,".
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

void TestDecimalSpinBox::readings_data()
{
    // The rows added below suit the parser alone: 1e-300 is a valid double, but a box with four
    // decimals would round it to 0.
    readingRows();
    QTest::newRow("C, beyond a double") << "C" << "1e400" << NOT_TAKEN;
    QTest::newRow("C, tiny") << "C" << "1e-300" << 1e-300;
    QTest::newRow("C, hexadecimal") << "C" << "0x10" << NOT_TAKEN;
}

void TestDecimalSpinBox::readings()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    // QLocale falls back to another locale when it does not know the name, and the row would then
    // test the wrong rules.
    QVERIFY2(QLocale(locale).name() == locale || locale == "C", qPrintable(QLocale(locale).name()));
    // A refusal must leave the caller's number alone, so the comparison of v below holds for
    // refused rows too.
    double v = NOT_TAKEN;
    QCOMPARE(NumberText::read(typed, QLocale(locale), &v), value != NOT_TAKEN);
    QCOMPARE(v, value);
}

void TestDecimalSpinBox::typedUnderLocale_data()
{
    readingRows();
    // A readable number, refused only because it lies above the box's 1000000.
    QTest::newRow("en_US, beyond the box") << "en_US" << "2000000" << NOT_TAKEN;
}

// Typed over the box's value, then Enter: a number is taken; any other text
// is shown marked while it stands, and Enter keeps the value the box had,
// not a number typed on the way ("1" of "1,000").
void TestDecimalSpinBox::typedUnderLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    DecimalSpinBox box;
    box.setLocale(QLocale(locale));
    // Range and decimals are wide enough for every value in the table; -0.0015 needs all four
    // decimals.
    box.setRange(-1e6, 1e6);
    box.setDecimals(4);
    // No row expects 7, so finding it later proves that the old value was kept.
    box.setValue(7);
    box.show();
    box.activateWindow();
    // Without an active window the box would not get the focus, and the last part of this test
    // depends on losing it.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    QLineEdit *edit = box.findChild<QLineEdit *>();
    // Taken before any typing, as the colour that an unmarked field must have and return to.
    const QColor ground = edit->palette().color(QPalette::Base);
    // Created after setValue(7), so it records only the changes that typing causes.
    QSignalSpy changes(&box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    type(&box, typed);
    QCOMPARE(edit->text(), typed);
    const bool taken = value != NOT_TAKEN;
    // While a refused text stands, the box holds no number typed on the way
    // to it ("1" of "1.000,5").
    QCOMPARE(box.value(), taken ? value : 7.0);
    // Listeners may hear of a number typed on the way, but the last one they hear must be the
    // value the box holds now.
    if (!changes.isEmpty())
        QCOMPARE(changes.last().first().toDouble(), box.value());
    // The flag, the tool tip and the background change together: all three mark a refused text and
    // none marks an accepted one.
    QCOMPARE(box.refusesText(), !taken);
    QCOMPARE(box.toolTip().isEmpty(), taken);
    QCOMPARE(edit->palette().color(QPalette::Base) == ground, taken);
    QSignalSpy finished(&box, &QAbstractSpinBox::editingFinished);
    QTest::keyClick(&box, Qt::Key_Enter);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(box.value(), taken ? value : 7.0);
    QVERIFY(!box.refusesText());
    QVERIFY(box.toolTip().isEmpty());
    QCOMPARE(edit->palette().color(QPalette::Base), ground);
    // After Enter the field must show a readable number again, even if a refused text stood there
    // a moment ago.
    double shown = NOT_TAKEN;
    QVERIFY(NumberText::read(edit->text(), QLocale(locale), &shown));
    QCOMPARE(shown, box.value());

    // Leaving the box refuses alike.
    type(&box, typed);
    // A second window takes the focus away, which ends the editing without Enter.
    QLineEdit other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    // The first editingFinished came from Enter, the second comes from losing the focus, perhaps
    // only once events have run.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, HangLimit::ms);
    QCOMPARE(box.value(), taken ? value : 7.0);
}

void TestDecimalSpinBox::ownTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *name : {"C", "en_US", "de_DE", "fr_FR", "sv_SE", "ar_EG"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// What the box shows for its value, thousands and minus signs included,
// reads back as that value under every locale.
void TestDecimalSpinBox::ownTextReadsBack()
{
    QFETCH(QString, locale);
    DecimalSpinBox box;
    box.setLocale(QLocale(locale));
    box.setRange(-100000, 100000);
    box.setDecimals(2);
    // None has more than two decimals, so setValue() rounds nothing and the comparison is with the
    // number put in.
    for (double v : {-12345.67, -0.5, 0.0, 1234.5, 99999.99}) {
        box.setValue(v);
        const QString text = box.text();
        int pos = 0;
        // validate() takes its text by reference and may change it, so it gets a copy and
        // valueFromText() the text as shown.
        QString copy = text;
        QCOMPARE(box.validate(copy, pos), QValidator::Acceptable);
        QCOMPARE(box.valueFromText(text), v);
    }
}

void TestDecimalSpinBox::ambiguityNamesBothSpellings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why"); // empty: no ambiguity
    // %1 is the typed text without outer blanks, %2 the same with the locale's decimal sign, %3
    // with the point left out: " -12.345e3 " leads to "-12,345e3" or "-12345e3".
    const QString why("\"%1\" may be read with a decimal point or with \".\" grouping digits: type \"%2\" or \"%3\"");
    QTest::newRow("de_DE, a thousand") << "de_DE" << "1.000" << why.arg("1.000", "1,000", "1000");
    QTest::newRow("de_DE, negative, exponent") << "de_DE" << " -12.345e3 " << why.arg("-12.345e3", "-12,345e3", "-12345e3");
    QTest::newRow("it_IT, a thousand") << "it_IT" << "1.000" << why.arg("1.000", "1,000", "1000");
    QTest::newRow("de_DE, four decimals") << "de_DE" << "1.0000" << "";
    QTest::newRow("de_DE, grouped with decimals") << "de_DE" << "1.000,5" << "";
    QTest::newRow("de_DE, a word") << "de_DE" << "abc" << "";
    QTest::newRow("en_US, a point and three digits") << "en_US" << "1.000" << "";
    QTest::newRow("de_CH, a point and three digits") << "de_CH" << "1.000" << "";
}

// An ambiguous text says why it is refused and how to write either number,
// in the box's tool tip beside the value the box keeps.
void TestDecimalSpinBox::ambiguityNamesBothSpellings()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, why);
    QCOMPARE(NumberText::ambiguity(typed, QLocale(locale)), why);
    // A text that is not ambiguous has no such words to look for in the tool tip.
    if (why.isEmpty())
        return;
    DecimalSpinBox box;
    box.setLocale(QLocale(locale));
    box.setRange(-1e6, 1e6);
    box.setValue(7);
    // The box must put this tip aside while it explains a refusal and bring it back afterwards.
    box.setToolTip("a tip of its own");
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    type(&box, typed);
    QVERIFY(box.refusesText());
    // The fixed "7,00" fits because every ambiguous row uses a locale with a decimal comma, and
    // the box has its default two decimals.
    QCOMPARE(box.toolTip(), why + "; the box keeps 7,00");
    // Going from one refusal to another swaps the explanation, and back again. The box's own tip
    // must survive these swaps, which the check after Enter shows.
    type(&box, "abc");
    QCOMPARE(box.toolTip(), "Not a number from -1000000,00 to 1000000,00: the box keeps 7,00");
    type(&box, typed);
    QCOMPARE(box.toolTip(), why + "; the box keeps 7,00");
    QTest::keyClick(&box, Qt::Key_Enter);
    QCOMPARE(box.toolTip(), QString("a tip of its own"));
}

void TestDecimalSpinBox::keepsWhatItShows_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // A box from 0.1 to 5000 with two decimals, holding 10.
    QTest::newRow("de_DE, four decimals") << "de_DE" << "7,0733" << 7.07 << "7,07";
    QTest::newRow("en_US, four decimals") << "en_US" << "7.0733" << 7.07 << "7.07";
    // Four digits after the point rule out grouping, so even de_DE reads this as 7.0733.
    QTest::newRow("de_DE, C form, four decimals") << "de_DE" << "7.0733" << 7.07 << "7,07";
    QTest::newRow("de_DE, rounds up") << "de_DE" << "2,999" << 3.0 << "3,00";
    QTest::newRow("de_DE, thousands") << "de_DE" << "1234,5678" << 1234.57 << "1234,57";
    // 1,53e-1 is 0.153, which two decimals show as 0,15.
    QTest::newRow("de_DE, exponent") << "de_DE" << "1,53e-1" << 0.15 << "0,15";
    // Rounding comes before the range check: 0,104 becomes 0.10 and just fits, while 0,094 becomes
    // 0.09 and is refused.
    QTest::newRow("de_DE, rounds to the lowest") << "de_DE" << "0,104" << 0.1 << "0,10";
    QTest::newRow("de_DE, rounds below the lowest") << "de_DE" << "0,094" << NOT_TAKEN << "10,00";
    QTest::newRow("de_DE, rounds to nothing") << "de_DE" << "1e-3" << NOT_TAKEN << "10,00";
    // Above the maximum as typed, yet taken, since it rounds to 5000.00; 5000,006 rounds to
    // 5000.01 and is refused.
    QTest::newRow("de_DE, rounds to the highest") << "de_DE" << "5000,004" << 5000.0 << "5000,00";
    QTest::newRow("de_DE, rounds above the highest") << "de_DE" << "5000,006" << NOT_TAKEN << "10,00";
}

// A number with more decimals than the box shows is kept as shown, while it
// is typed and after: the box never holds digits it does not show.
void TestDecimalSpinBox::keepsWhatItShows()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    DecimalSpinBox box;
    box.setLocale(QLocale(locale));
    box.setRange(0.1, 5000);
    box.setDecimals(2);
    box.setValue(10);
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    type(&box, typed);
    // A refused row falls back to the 10 set above, hence its "10,00" as the text shown.
    const double held = value == NOT_TAKEN ? 10.0 : value;
    // Checked before Enter: with "7,0733" still in the field the value must already be 7.07, and
    // Enter then changes only the text.
    QCOMPARE(box.value(), held);
    QTest::keyClick(&box, Qt::Key_Enter);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.value(), held);
    QCOMPARE(box.valueFromText(box.text()), held);
}

// Unlike the tests without windows, this one needs a full application, because it shows widgets
// and sends them keys.
QTEST_MAIN(TestDecimalSpinBox)
#include "tst_decimalspinbox.moc"
