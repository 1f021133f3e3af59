#include "common/decimalspinbox.h"
#include "common/numbertext.h"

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
};

namespace {
const double NOT_TAKEN = -1e300;

// Under each locale: a number in the C form or the locale's own is taken;
// grouped digits, the other decimal sign where it groups, words and values
// beyond a double are not.
void readingRows()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    const QString nnbsp(QChar(0x202F));
    const QString nbsp(QChar(0x00A0));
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
        {"de_DE", "point reads in the C form", "1.000", 1},
        {"de_DE", "grouped with decimals", "1.000,5", NOT_TAKEN},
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
    for (const auto &r : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(r.locale), QLatin1String(r.name))))
            << QString::fromLatin1(r.locale) << r.typed << r.value;
}

// Over the whole text: keys as a keyboard sends them, any character included.
void type(QWidget *w, const QString &text)
{
    w->findChild<QLineEdit *>()->selectAll();
    QTest::keyClick(w, Qt::Key_Backspace);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

void TestDecimalSpinBox::readings_data()
{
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
    QVERIFY2(QLocale(locale).name() == locale || locale == "C", qPrintable(QLocale(locale).name()));
    double v = NOT_TAKEN;
    QCOMPARE(NumberText::read(typed, QLocale(locale), &v), value != NOT_TAKEN);
    QCOMPARE(v, value);
}

void TestDecimalSpinBox::typedUnderLocale_data()
{
    readingRows();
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
    box.setRange(-1e6, 1e6);
    box.setDecimals(4);
    box.setValue(7);
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    QLineEdit *edit = box.findChild<QLineEdit *>();
    const QColor ground = edit->palette().color(QPalette::Base);
    type(&box, typed);
    QCOMPARE(edit->text(), typed);
    const bool taken = value != NOT_TAKEN;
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
    double shown = NOT_TAKEN;
    QVERIFY(NumberText::read(edit->text(), QLocale(locale), &shown));
    QCOMPARE(shown, box.value());

    // Leaving the box refuses alike.
    type(&box, typed);
    QLineEdit other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QTRY_VERIFY(finished.count() == 2);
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
    for (double v : {-12345.67, -0.5, 0.0, 1234.5, 99999.99}) {
        box.setValue(v);
        const QString text = box.text();
        int pos = 0;
        QString copy = text;
        QCOMPARE(box.validate(copy, pos), QValidator::Acceptable);
        QCOMPARE(box.valueFromText(text), v);
    }
}

QTEST_MAIN(TestDecimalSpinBox)
#include "tst_decimalspinbox.moc"
