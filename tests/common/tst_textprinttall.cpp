#include "common/printrun.h"
#include "common/progressbar.h"
#include "common/textcopy.h"
#include "common/textlayout.h"
#include "common/textprinter.h"
#include "dialogrecorder.h"
#include "filekit.h"
#include "hanglimit.h"
#include "layoutgate.h"
#include "pdfpage.h"
#include "printkit.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>
#include <numeric>

using namespace PrintKit;

// Texts of tens of pages that Qt's print holds at its limit (9,600 dpi), and
// the texts that lost a line, never ended or froze the window: printed page
// by page and read back from the PDF written, as Qt's own print of them,
// page for page; past Qt's limit every item once and in order.
class TestTextPrintTall : public QObject
{
    Q_OBJECT
private slots:
    void tallAsQt_data();
    void tallAsQt();
    void foundFaultsAsQt_data();
    void foundFaultsAsQt();
};

void TestTextPrintTall::tallAsQt_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<bool>("printable");
    // At 9,600 dots per inch Qt draws 76 pages.
    QTest::newRow("a table of one column, 3000 rows") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        QTextTable *table = c.insertTable(3000, 1);
        for (int r = 0; r < 3000; ++r)
            table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("row %1").arg(r));
        c.movePosition(QTextCursor::End);
        paragraph(c, QStringLiteral("After"), look(12, false));
    }) << true;
    // Cells of padding of their own: how tall the table is shows only once
    // it is laid out.
    QTest::newRow("a table of one column, 2500 rows, cells padded") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        QTextTable *table = c.insertTable(2500, 1);
        QTextTableCellFormat padded;
        padded.setTopPadding(3);
        for (int r = 0; r < 2500; ++r) {
            QTextTableCell cell = table->cellAt(r, 0);
            cell.setFormat(padded);
            cell.firstCursorPosition().insertText(QStringLiteral("row %1").arg(r));
        }
        c.movePosition(QTextCursor::End);
        paragraph(c, QStringLiteral("After"), look(12, false));
    }) << true;
    QTest::newRow("an ordered list of 3000 items") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        list(c, 1, 3000, QTextListFormat::ListDecimal);
        paragraph(c, QStringLiteral("After"), look(12, false));
    }) << true;
    QTest::newRow("a bulleted list of 3000 items, then text") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        list(c, 1, 3000, QTextListFormat::ListDisc);
        paragraph(c, words(0, 3000), look(12, false));
    }) << true;
    // Qt's own print loses the items past 76 pages: ours holds them all.
    QTest::newRow("an ordered list of 5000 items") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        list(c, 1, 5000, QTextListFormat::ListDecimal);
    }) << false;
}

// A table or list tens of pages long prints as Qt prints it, at a
// resolution where that is Qt's limit; past Qt's limit every item is
// printed, once and in order, numbered.
void TestTextPrintTall::tallAsQt()
{
    QFETCH(Build, build);
    QFETCH(bool, printable);
    QTextDocument document;
    build(document);
    QString why;
    const int dpi = 9600;
    const QVector<QStringList> ours = printedWith(document, PagePlan(), &why, dpi);
    QCOMPARE(why, QString());
    if (!printable) {
        // Each item once and in order, each number once (drawn scaled, a
        // number's baseline may be read as a line of its own).
        const QString got = charactersOf(ours);
        QVERIFY(got.startsWith(QStringLiteral("Before")));
        QVector<int> items, numbers;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("item(\\d{5})|(\\d+)\\.")).globalMatch(got);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1) > 0)
                items.append(m.captured(1).toInt());
            else
                numbers.append(m.captured(2).toInt());
        }
        std::sort(numbers.begin(), numbers.end());
        QVector<int> all(5000);
        std::iota(all.begin(), all.end(), 1);
        QCOMPARE(items, all);
        QCOMPARE(numbers, all);
        return;
    }
    const QVector<QStringList> expected = pageLines(printed(document, dpi, true));
    QVERIFY2(expected.size() > 40, qPrintable(QString::number(expected.size())));
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QVERIFY2(ours.at(p) == expected.at(p), qPrintable(QStringLiteral("page %1: %2 | %3").arg(p + 1).arg(ours.at(p).join(QLatin1Char(' ')), expected.at(p).join(QLatin1Char(' ')))));
}

void TestTextPrintTall::foundFaultsAsQt_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("dpi");
    // A line a cell's paragraph was pushed to the next page with.
    QTest::newRow("two-paragraph cells, 2,400 rows, 300 dpi") << pastedTable(2400, twoParagraphs) << 300;
    QTest::newRow("two-paragraph cells, 2,400 rows, 1,200 dpi") << pastedTable(2400, twoParagraphs) << 1200;
    QTest::newRow("two-paragraph cells, a header row") << pastedTable(2400, twoParagraphs, true) << 300;
    QTest::newRow("a two-item list in a cell") << pastedTable(1200, [](int r) {
        return QStringLiteral("<ul><li>Y%1a</li><li>Y%1b</li></ul>").arg(r);
    }) << 1200;
    QTest::newRow("a picture in a cell every 7th row") << pastedTable(1200, [](int r) {
        return r % 7 == 3 ? QStringLiteral("<p>Y%1</p><img src=\"pasted:cell\">").arg(r) : QStringLiteral("Y%1").arg(r);
    }) << 300;
    // Qt draws 76 pages at 9,600 dpi.
    QTest::newRow("two-paragraph cells, 800 rows, 9,600 dpi") << pastedTable(800, twoParagraphs) << 9600;
    QTest::newRow("a long list, then a table") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        list(c, 1, 1500, QTextListFormat::ListDecimal);
        c.insertBlock();
        longTable(c, 0, 600, 3, 0);
        paragraph(c, QStringLiteral("After"), look(12, false));
    }) << 1200;
    QTest::newRow("a numbered list through the cells of a long table") << listThroughCells(1500) << 1200;
    // Tables as wide as the page, their words kept whole as the report
    // keeps them: as Qt prints them.
    const auto wholeWords = [](const QString &html) {
        return Build([html](QTextDocument &d) {
            QTextOption whole = d.defaultTextOption();
            whole.setWrapMode(QTextOption::WordWrap);
            d.setDefaultTextOption(whole);
            QTextCursor(&d).insertHtml(html);
        });
    };
    QString wideRows;
    for (int r = 0; r < 120; ++r)
        wideRows += QStringLiteral("<tr><td>G%1 %2</td><td>Algebraic connectivity %3</td></tr>")
                        .arg(r)
                        .arg(words(10 * r, 9))
                        .arg(r * 0.0625, 0, 'f', 10);
    for (int dpi : {300, 1200, 9600}) {
        QTest::addRow("a table of width 100%%, %d dpi", dpi)
            << wholeWords(QStringLiteral("<p>Before</p><table border=\"1\" width=\"100%\">") + wideRows
                          + QStringLiteral("</table><p>After</p>"))
            << dpi;
        QTest::addRow("a table its words make as wide as the page, %d dpi", dpi)
            << wholeWords(QStringLiteral("<p>Before</p><table border=\"1\">") + wideRows + QStringLiteral("</table>"))
            << dpi;
    }
    // Qt sets the line after such a table a pixel above its last row's top
    // when the table runs over a page.
    QTest::newRow("a table with no border, padding nor spacing over pages") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextTableFormat bare;
        bare.setBorder(0);
        bare.setCellPadding(0);
        bare.setCellSpacing(0);
        QTextTable *t = c.insertTable(120, 3, bare);
        for (int r = 0; r < t->rows(); ++r)
            for (int k = 0; k < t->columns(); ++k)
                t->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("R%1C%2").arg(r).arg(k), look(10, false));
    }) << 1200;
    QTest::newRow("forced page breaks") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextBlockFormat broken;
        broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        broken.setTopMargin(12);
        for (int i = 0; i < 40; ++i) {
            paragraph(c, words(100 * i, 30 + 37 * i % 250), look(12, false));
            if (i % 3 == 1) {
                c.insertBlock(broken, look(14, true));
                c.insertText(QStringLiteral("Section %1").arg(i));
            }
        }
    }) << 1200;
}

// The texts that lost a line, never ended or froze the window print as
// Qt's own print does, page for page, each page's first line as high.
void TestTextPrintTall::foundFaultsAsQt()
{
    QFETCH(Build, build);
    QFETCH(int, dpi);
    QTextDocument document;
    build(document);
    const QVector<QStringList> expected = pageLines(printed(document, dpi, true), true);
    QString why;
    const QVector<QStringList> ours = printedWith(document, PagePlan(), &why, dpi, true);
    QCOMPARE(why, QString());
    QVERIFY(expected.size() > 1);
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
}

QTEST_MAIN(TestTextPrintTall)
#include "tst_textprinttall.moc"
