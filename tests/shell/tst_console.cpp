#include "shell/console.h"
#include "stderrcapture.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void startFilters_data();
    void startFilters();
    void verbosityAndDebug();
    void optimizerFilter_data();
    void optimizerFilter();
    void colours();
    void deprecatedForm();
    void markupStaysPlain();
    void print();
};

namespace {
QStringList paragraphs(const Console &c)
{
    const QString all = c.textArea()->toPlainText();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

QColor colourOf(const Console &c, int paragraph)
{
    const QTextBlock b = c.textArea()->document()->findBlockByNumber(paragraph);
    return b.begin().fragment().charFormat().foreground().color();
}
} // namespace

void TestConsole::startFilters_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("level 0") << false << 0 << true;
    QTest::newRow("level 1") << false << 1 << false;
    QTest::newRow("level 6") << false << 6 << false;
    QTest::newRow("negative level") << false << -3 << true;
    QTest::newRow("debug") << true << 0 << false;
}

void TestConsole::startFilters()
{
    QFETCH(bool, debug);
    QFETCH(int, level);
    QFETCH(bool, shown);
    Console c;
    QCOMPARE(c.verbosityBox()->value(), 0);
    QCOMPARE(c.optimizerBox()->value(), -1);
    QVERIFY(!c.debugBox()->isChecked());
    c.append("m", debug, level, Qt::black);
    QCOMPARE(paragraphs(c), shown ? QStringList({"m"}) : QStringList());
    c.append("m", debug, level, Qt::black, 3);
    QCOMPARE(paragraphs(c).size(), shown ? 2 : 0);
}

void TestConsole::verbosityAndDebug()
{
    Console c;
    c.verbosityBox()->setValue(3);
    c.append("three", false, 3, Qt::black);
    c.append("four", false, 4, Qt::black);
    c.debugBox()->setChecked(true);
    c.append("debug", true, 0, Qt::black);
    QCOMPARE(paragraphs(c), QStringList({"three", "debug"}));
}

void TestConsole::optimizerFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("0") << 0;
    QTest::newRow("7") << 7;
    QTest::newRow("16 matches none") << 16;
}

void TestConsole::optimizerFilter()
{
    QFETCH(int, filter);
    Console c;
    c.optimizerBox()->setValue(filter);
    for (int i = 0; i < 16; ++i)
        c.append(QString::number(i), false, 0, Qt::black, i);
    c.append("four", false, 0, Qt::black);
    QStringList expected;
    if (filter < 16)
        expected << QString::number(filter);
    expected << "four";
    QCOMPARE(paragraphs(c), expected);
}

void TestConsole::colours()
{
    Console c;
    c.append("red", false, 0, Qt::red);
    c.append("green", false, 0, Qt::green);
    QCOMPARE(colourOf(c, 0), QColor(Qt::red));
    QCOMPARE(colourOf(c, 1), QColor(Qt::green));
}

void TestConsole::deprecatedForm()
{
    Console c;
    c.verbosityBox()->setValue(0);
    c.optimizerBox()->setValue(5);
    c.append(QString("old"));
    QCOMPARE(paragraphs(c), QStringList({"[old](deprecated use of Console::append())"}));
    QCOMPARE(colourOf(c, 0), QColor(Qt::red));
}

void TestConsole::markupStaysPlain()
{
    Console c;
    c.append("<b>bold</b> & <i>x</i>", false, 0, Qt::black);
    QCOMPARE(paragraphs(c), QStringList({"<b>bold</b> & <i>x</i>"}));
}

void TestConsole::print()
{
    Console c;
    QCOMPARE(captureStderr([&] { c.slot_print(); }), QByteArray("Console::slot_print() not implemented yet\n"));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
