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

// A text document printed page by page, read back from the PDF written: the
// pages Qt's own print gives where that holds the whole text, every line in
// order on as many pages as it takes where Qt's would lose it.
class TestTextPrinter : public QObject
{
    Q_OBJECT
private slots:
    void sameAsQt_data();
    void sameAsQt();
    void pastQtsLimit_data();
    void pastQtsLimit();
    void pageRange();
    void longWordsWhole_data();
    void longWordsWhole();
    void plans_data();
    void plans();
    void rangePastTheEnd_data();
    void rangePastTheEnd();
    void longTablesAsQt_data();
    void longTablesAsQt();
    void structuresAsQt_data();
    void structuresAsQt();
    void listCopiedInParts_data();
    void listCopiedInParts();
    void headerTallerThanAPage();
    void wordsBesideAListNumber_data();
    void wordsBesideAListNumber();
    void narrowTablesAsQt_data();
    void narrowTablesAsQt();
};

void TestTextPrinter::sameAsQt_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<bool>("pictures");
    QTest::newRow("headings and paragraphs") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Quelvan-III Documentation\n"), look(36, true));
        for (int chapter = 0; chapter < 12; ++chapter) {
            paragraph(c, QStringLiteral("Chapter %1\n").arg(chapter), look(24, true));
            for (int p = 0; p < 6; ++p)
                paragraph(c, words(1000 * chapter + 100 * p, 90), look(12, false));
        }
    }) << false;
    // Longer than a run: a run ends within each, the next goes on at its line.
    QTest::newRow("paragraphs of 25 pages") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Title"), look(36, true));
        for (int p = 0; p < 2; ++p)
            paragraph(c, words(10000 * p, 9000), look(12, false));
    }) << false;
    QTest::newRow("4,000 short lines") << Build([](QTextDocument &d) {
        QStringList lines;
        for (int i = 1; i <= 4000; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        d.setPlainText(lines.join(QLatin1Char('\n')));
    }) << false;
    // A table is never cut between runs: the run grows to hold it.
    QTest::newRow("a table of 25 pages among lines") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, words(0, 600), look(12, false));
        QTextTable *table = c.insertTable(1250, 2);
        for (int r = 0; r < 1250; ++r)
            for (int k = 0; k < 2; ++k) {
                QTextCursor cell = table->cellAt(r, k).firstCursorPosition();
                cell.insertText(QStringLiteral("r%1c%2").arg(r).arg(k));
            }
        c.movePosition(QTextCursor::End);
        paragraph(c, words(5000, 4000), look(12, false));
    }) << false;
    // Pictures added to the document (pasted ones are) print from it.
    QTest::newRow("pictures among paragraphs") << Build([](QTextDocument &d) {
        QImage picture(200, 120, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted:picture")), picture);
        QTextCursor c(&d);
        for (int p = 0; p < 30; ++p) {
            paragraph(c, words(100 * p, 80), look(12, false));
            c.insertImage(QStringLiteral("pasted:picture"));
        }
    }) << true;
    QTest::newRow("empty") << Build([](QTextDocument &) {}) << false;
}

void TestTextPrinter::sameAsQt()
{
    QFETCH(Build, build);
    QFETCH(bool, pictures);
    QTextDocument document;
    build(document);
    const QByteArray qtPdf = printed(document, 1200, true);
    const QByteArray ourPdf = printed(document, 1200, false);
    const QVector<QStringList> qt = pageLines(qtPdf);
    const QVector<QStringList> ours = pageLines(ourPdf);
    QCOMPARE(ourPdf.count("/Subtype /Image"), qtPdf.count("/Subtype /Image"));
    QCOMPARE(ourPdf.contains("/Subtype /Image"), pictures);
    QVERIFY(!qt.isEmpty());
    QCOMPARE(ours.size(), qt.size());
    for (int p = 0; p < qt.size(); ++p)
        QCOMPARE(ours.at(p), qt.at(p));
    QCOMPARE(charactersOf(ours), charactersOf(document));
}

void TestTextPrinter::pastQtsLimit_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("dpi");
    // At 9,600 dots per inch a line is some 1,900 pixels: 6,000 lines pass
    // the 2^23 pixels past which Qt's print draws nothing.
    QTest::newRow("6,000 lines at 9,600 dpi") << Build([](QTextDocument &d) {
        QStringList lines;
        for (int i = 1; i <= 6000; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        d.setPlainText(lines.join(QLatin1Char('\n')));
    }) << 9600;
    QTest::newRow("one paragraph of 6,000 lines at 9,600 dpi") << Build([](QTextDocument &d) {
        QStringList lines;
        for (int i = 1; i <= 6000; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        d.setPlainText(lines.join(QChar::LineSeparator));
    }) << 9600;
    QTest::newRow("title, heading and 6,000 wide relations at 9,600 dpi") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Quelvan-III Documentation\n"), look(36, true));
        paragraph(c, QStringLiteral("Graph conjectures\n"), look(24, true));
        for (int i = 0; i < 6000; ++i)
            paragraph(c,
                      QStringLiteral("%1 ORDER+2.5 [SIZE*DEGMAX]+0.333333 ENERGY^2+7 DEGMAX^2 <= 1 [ORDER*ENERGY]+4.25 "
                                     "SIZE^2+1.5 [SIZE*ENERGY]+%2")
                          .arg(i % 97 + 1)
                          .arg(i),
                      look(12, false));
    }) << 9600;
}

void TestTextPrinter::pastQtsLimit()
{
    QFETCH(Build, build);
    QFETCH(int, dpi);
    QTextDocument document;
    build(document);
    bool ok = false;
    const QVector<QStringList> pages = pageLines(printed(document, dpi, false, &ok));
    QVERIFY(ok);
    QCOMPARE(charactersOf(pages), charactersOf(document));
    // The first page as Qt prints it; every page but the first and the last
    // as full as the second, also where one run of pages follows another.
    QCOMPARE(pages.at(0), firstPageByQt(document, dpi));
    QVERIFY(pages.size() > 40);
    for (int p = 2; p < pages.size() - 1; ++p)
        QCOMPARE(pages.at(p).size(), pages.at(1).size());
}

// A page range prints those pages alone, as they are in the whole print,
// numbers included.
void TestTextPrinter::pageRange()
{
    std::unique_ptr<QTextDocument> document(numberedLines(4000));
    const QVector<QStringList> whole = pageLines(printed(*document, 1200, true));
    QVERIFY(whole.size() > 40);
    const auto range = [&document](int first, int last) {
        return pageLines(onA4(1200, [&](QPdfWriter &writer) { TextPrinter::print(&writer, *document, first, last); }));
    };
    QCOMPARE(range(3, 5), whole.mid(2, 3));
    // Past the end: to the last page.
    QCOMPARE(range(38, 1000), whole.mid(37));
}

void TestTextPrinter::longWordsWhole_data()
{
    QTest::addColumn<Build>("build");
    // A URL, a graph6 string or a long formula: no blank to break at.
    const QString token = QStringLiteral("https://example.org/") + QString(285, QLatin1Char('k'));
    const auto wrapAt = [](QTextDocument &d, QTextOption::WrapMode mode) {
        QTextOption option = d.defaultTextOption();
        option.setWrapMode(mode);
        d.setDefaultTextOption(option);
    };
    const auto wrapped = [token, wrapAt](QTextOption::WrapMode mode) {
        return Build([token, mode, wrapAt](QTextDocument &d) {
            wrapAt(d, mode);
            QTextCursor c(&d);
            paragraph(c, words(0, 40), look(12, false));
            paragraph(c, QStringLiteral("See ") + token + QStringLiteral(" and ") + token.toUpper(), look(12, false));
            paragraph(c, words(100, 40), look(12, false));
        });
    };
    // The report view wraps at blanks only: it scrolls, paper does not.
    QTest::newRow("word wrap") << wrapped(QTextOption::WordWrap);
    QTest::newRow("no wrap") << wrapped(QTextOption::NoWrap);
    QTest::newRow("manual wrap") << wrapped(QTextOption::ManualWrap);
    // Text pasted as preformatted keeps its lines on screen.
    QTest::newRow("preformatted paragraph") << Build([token, wrapAt](QTextDocument &d) {
        wrapAt(d, QTextOption::WordWrap);
        QTextCursor c(&d);
        paragraph(c, words(0, 40), look(12, false));
        QTextBlockFormat pre;
        pre.setNonBreakableLines(true);
        c.insertBlock(pre, look(12, false));
        c.insertText(words(200, 60) + QLatin1Char(' ') + token, look(12, false));
    });
    // One column, so that the cells' lines read in order.
    QTest::newRow("table cells") << Build([token, wrapAt](QTextDocument &d) {
        wrapAt(d, QTextOption::WordWrap);
        QTextCursor c(&d);
        paragraph(c, words(0, 40), look(12, false));
        QTextTable *table = c.insertTable(3, 1);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("name"));
        table->cellAt(1, 0).firstCursorPosition().insertText(token);
        table->cellAt(2, 0).firstCursorPosition().insertText(token.toUpper());
    });
}

// Every character of a word wider than the line reaches the page, within it:
// a word some times wider than the page breaks where the line ends, its
// letters as large as in Qt's print, rather than the text drawn as small as
// would hold it.
void TestTextPrinter::longWordsWhole()
{
    QFETCH(Build, build);
    QTextDocument document;
    build(document);
    bool ok = false;
    const QByteArray pdf = printed(document, 1200, false, &ok);
    QVERIFY(ok);
    QCOMPARE(charactersOf(pageLines(pdf)), charactersOf(document));
    const auto smallest = [](const QByteArray &print) {
        double out = std::numeric_limits<double>::max();
        for (const PdfPage &page : PdfPage::readAll(print))
            for (const PdfPage::Mark &m : page.marks)
                if (m.glyph)
                    out = qMin(out, m.size);
        return out;
    };
    QVERIFY(smallest(pdf) >= 0.99 * smallest(printed(document, 1200, true)));
    for (const PdfPage &page : PdfPage::readAll(pdf))
        for (const PdfPage::Mark &m : page.marks)
            if (m.glyph)
                QVERIFY2(m.origin.x() >= 0 && m.origin.x() + 0.4 * m.size <= page.mediaBox.right(),
                         qPrintable(QStringLiteral("%1 at %2 on a page %3 wide").arg(m.text).arg(m.origin.x()).arg(page.mediaBox.width())));
}

void TestTextPrinter::plans_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::newRow("2 copies collated") << 1 << 0 << 2 << true << false;
    QTest::newRow("3 copies uncollated") << 1 << 0 << 3 << false << false;
    QTest::newRow("last page first") << 1 << 0 << 1 << true << true;
    QTest::newRow("pages 3 to 27, last first, 2 copies") << 3 << 27 << 2 << true << true;
    QTest::newRow("pages 30 to the end, last first, 2 uncollated") << 30 << 0 << 2 << false << true;
    QTest::newRow("page 5 alone, 2 copies") << 5 << 5 << 2 << true << false;
}

// Copies and the last page first: each page as in the whole print, its own
// number at its foot, in the order asked; the text runs over several runs of
// pages, so that pages come back from runs laid out again.
void TestTextPrinter::plans()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    std::unique_ptr<QTextDocument> document(numberedLines(4000));
    const QVector<QStringList> whole = pageLines(printed(*document, 1200, true));
    QVERIFY(whole.size() > 40);
    QVector<int> order;
    for (int p = first; p <= (last > 0 ? last : whole.size()); ++p)
        order.append(p);
    if (reverse)
        std::reverse(order.begin(), order.end());
    QVector<QStringList> expected;
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (int p : order)
            for (int u = 0; u < (collate ? 1 : copies); ++u)
                expected.append(whole.at(p - 1));
    PagePlan plan;
    plan.first = first;
    plan.last = last;
    plan.copies = copies;
    plan.collate = collate;
    plan.reverse = reverse;
    QString why;
    const QVector<QStringList> pages = printedWith(*document, plan, &why);
    QCOMPARE(why, QString());
    QCOMPARE(pages.size(), expected.size());
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i), expected.at(i));
}

void TestTextPrinter::rangePastTheEnd_data()
{
    QTest::addColumn<bool>("reorder");
    QTest::newRow("in one pass") << false;
    QTest::newRow("counted first") << true;
}

// A range beyond the last page paints nothing and says why.
void TestTextPrinter::rangePastTheEnd()
{
    QFETCH(bool, reorder);
    std::unique_ptr<QTextDocument> document(numberedLines(200));
    const int pages = pageLines(printed(*document, 1200, true)).size();
    QVERIFY(pages > 1);
    PagePlan plan;
    plan.first = pages + 1;
    plan.last = pages + 3;
    plan.reverse = reorder;
    QString why;
    // The writer's blank page, which the run then drops with the file.
    for (const QStringList &page : printedWith(*document, plan, &why))
        QVERIFY(page.isEmpty());
    QCOMPARE(why, QStringLiteral("the print has %1 pages, none of them from page %2 to %3").arg(pages).arg(pages + 1).arg(pages + 3));
    // Its last page alone is there.
    plan.first = pages;
    plan.last = pages + 5;
    QCOMPARE(printedWith(*document, plan, &why).size(), 1);
    QCOMPARE(why, QString());
}

void TestTextPrinter::longTablesAsQt_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<bool>("reverse");
    QTest::newRow("800 rows among paragraphs") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, words(0, 300), look(12, false));
        longTable(c, 0, 800, 2, 0);
        paragraph(c, words(300, 300), look(12, false));
    }) << false;
    QTest::newRow("600 rows of three cells first") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        longTable(c, 0, 600, 3, 0);
        paragraph(c, QStringLiteral("After"), look(12, false));
    }) << false;
    QTest::newRow("two long tables, a line between") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, 500, 2, 0);
        paragraph(c, QStringLiteral("Between"), look(12, false));
        longTable(c, 1, 500, 2, 0);
    }) << false;
    QTest::newRow("a header row") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, 800, 2, 1);
    }) << false;
    QTest::newRow("last page first") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, 800, 2, 0);
    }) << true;
}

// A long table prints as Qt prints it, every row once and in order, the
// header again at the top of each page, also last page first.
void TestTextPrinter::longTablesAsQt()
{
    QFETCH(Build, build);
    QFETCH(bool, reverse);
    QTextDocument document;
    build(document);
    QVector<QStringList> expected = pageLines(printed(document, 1200, true));
    QVERIFY(expected.size() > 10);
    if (reverse)
        std::reverse(expected.begin(), expected.end());
    QString why;
    PagePlan plan;
    plan.reverse = reverse;
    const QVector<QStringList> ours = printedWith(document, plan, &why, 1200);
    QCOMPARE(why, QString());
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
    if (!reverse && document.rootFrame()->childFrames().first()->frameFormat().toTableFormat().headerRowCount() == 0)
        QCOMPARE(charactersOf(ours), charactersOf(document));
}

void TestTextPrinter::structuresAsQt_data()
{
    QTest::addColumn<Build>("build");
    const auto around = [](const std::function<void(QTextCursor &)> &middle) {
        return Build([middle](QTextDocument &d) {
            QTextCursor c(&d);
            paragraph(c, words(0, 600), look(12, false));
            middle(c);
            c.movePosition(QTextCursor::End);
            paragraph(c, words(2000, 600), look(12, false));
        });
    };
    QTest::newRow("ordered list of 400 items") << around([](QTextCursor &c) {
        list(c, 1, 400, QTextListFormat::ListDecimal);
    });
    QTest::newRow("bulleted list of 400 items") << around([](QTextCursor &c) {
        list(c, 1, 400, QTextListFormat::ListDisc);
    });
    QTest::newRow("two ordered lists, a paragraph between") << around([](QTextCursor &c) {
        list(c, 1, 150, QTextListFormat::ListDecimal);
        paragraph(c, words(5000, 200), look(12, false));
        list(c, 151, 150, QTextListFormat::ListUpperRoman);
    });
    // Lists of one style are apart: the parts of each join their own.
    QTest::newRow("two ordered lists of one style, a paragraph between") << around([](QTextCursor &c) {
        list(c, 1, 150, QTextListFormat::ListDecimal);
        paragraph(c, words(5000, 200), look(12, false));
        list(c, 151, 150, QTextListFormat::ListDecimal);
    });
    QTest::newRow("a list first") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextList *l = c.createList(QTextListFormat::ListDecimal);
        for (int i = 1; i <= 300; ++i) {
            if (i > 1) {
                c.insertBlock();
                l->add(c.block());
            }
            c.insertText(item(i), look(12, false));
        }
        // Long enough to end runs of its own whatever the font.
        paragraph(c, words(2000, 3000), look(12, false));
    });
    QTest::newRow("nested lists") << around([](QTextCursor &c) {
        QTextBlockFormat plain;
        c.insertBlock(plain, look(12, false));
        QTextListFormat outer;
        outer.setStyle(QTextListFormat::ListDecimal);
        QTextListFormat inner;
        inner.setStyle(QTextListFormat::ListLowerAlpha);
        inner.setIndent(2);
        QTextList *top = c.createList(outer);
        for (int i = 0; i < 100; ++i) {
            if (i > 0) {
                c.insertBlock();
                top->add(c.block());
            }
            c.insertText(item(i), look(12, false));
            c.insertBlock();
            QTextList *sub = c.createList(inner);
            for (int j = 0; j < 3; ++j) {
                if (j > 0) {
                    c.insertBlock();
                    sub->add(c.block());
                }
                c.insertText(item(100000 + 3 * i + j), look(12, false));
            }
        }
    });
    // Every row boundary lies within a cell of two rows.
    QTest::newRow("staggered row spans") << around([](QTextCursor &c) {
        QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int r = 0; r < 200; ++r) {
            html += QStringLiteral("<tr><td>label%1</td>").arg(r);
            if (r % 2 == 0 || r == 0)
                html += QStringLiteral("<td rowspan=\"2\">even%1</td>").arg(r);
            if (r % 2 == 1 || r == 0)
                html += QStringLiteral("<td rowspan=\"%1\">odd%2</td>").arg(r == 0 ? 1 : 2).arg(r);
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
        c.insertHtml(html);
    });
    const auto merged = [](int rows, const std::function<void(QTextTable *, int)> &merge) {
        return [rows, merge](QTextCursor &c) { mergedTable(c, rows, merge); };
    };
    QTest::newRow("staggered merged cells") << around(merged(200, [](QTextTable *t, int r) {
        if (r + 1 < t->rows())
            t->mergeCells(r, 1 + r % 2, 2, 1);
    }));
    // A row begins a run every third row; the first column alone would say
    // every row.
    QTest::newRow("merged cells, 2 by 1 and 2 by 2") << around(merged(300, [](QTextTable *t, int r) {
        if (r % 3 == 0 && r + 2 < t->rows()) {
            t->mergeCells(r, 2, 2, 1);
            t->mergeCells(r + 1, 0, 2, 2);
        }
    }));
    QTest::newRow("tall rows go on to the next page") << around([](QTextCursor &c) {
        cells(c, 300, 2, [](int r, int k) { return r % 3 == 1 && k == 1 ? 40 : 0; });
    });
    QTest::newRow("rows taller than a page") << around([](QTextCursor &c) {
        cells(c, 30, 2, [](int r, int k) { return r % 7 == 3 && k == 0 ? 900 : 0; });
    });
    QTest::newRow("1 column") << around([](QTextCursor &c) { cells(c, 500, 1); });
    QTest::newRow("7 columns") << around([](QTextCursor &c) { cells(c, 150, 7); });
    // Narrow columns: words break within a cell on paper, so they do in
    // Qt's print here too.
    const auto anywhere = [](QTextCursor &c) {
        QTextOption option = c.document()->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        c.document()->setDefaultTextOption(option);
    };
    QTest::newRow("30 columns") << around([anywhere](QTextCursor &c) {
        anywhere(c);
        cells(c, 100, 30);
    });
    QTest::newRow("300 columns, 20 rows") << around([anywhere](QTextCursor &c) {
        anywhere(c);
        cells(c, 20, 300);
    });
    // Copied some rows a piece, into frames as the text's.
    const auto framed = [](QTextCursor &c) {
        QTextFrameFormat format;
        format.setBorder(2);
        format.setPadding(4);
        format.setMargin(6);
        QTextCursor in = c.insertFrame(format)->firstCursorPosition();
        in.insertText(words(7000, 30), look(12, false));
        in.insertBlock();
        return in;
    };
    QTest::newRow("a long table in a frame") << around([framed](QTextCursor &c) {
        QTextCursor in = framed(c);
        cells(in, TextCopy::cellsTakenAPiece / 3 + 10, 3);
    });
    QTest::newRow("a long table in a frame in a cell") << around([framed](QTextCursor &c) {
        QTextCursor cell = c.insertTable(1, 2)->cellAt(0, 1).firstCursorPosition();
        QTextCursor in = framed(cell);
        cells(in, TextCopy::cellsTakenAPiece / 3 + 10, 3);
    });
}

// Lists, tables with spans and tall rows: every line of Qt's print on its
// page, list numbers and cells included, each page's first line as high.
void TestTextPrinter::structuresAsQt()
{
    QFETCH(Build, build);
    QTextDocument document;
    build(document);
    const QVector<QStringList> expected = pageLines(printed(document, 1200, true), true);
    QVERIFY(expected.size() > 2);
    QString why;
    const QVector<QStringList> ours = printedWith(document, PagePlan(), &why, 1200, true);
    QCOMPARE(why, QString());
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
}

void TestTextPrinter::listCopiedInParts_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::newRow("in order") << false;
    QTest::newRow("last page first") << true;
}

// A long list is copied some items a piece (a list copied at once takes the
// square of its items): the items join their list, numbered as in Qt's
// print, in order and last page first.
void TestTextPrinter::listCopiedInParts()
{
    QFETCH(bool, reverse);
    QTextDocument document;
    QTextCursor c(&document);
    paragraph(c, words(0, 300), look(12, false));
    list(c, 1, 600, QTextListFormat::ListDecimal);
    paragraph(c, words(1000, 3000), look(12, false));
    QVector<QStringList> expected = pageLines(printed(document, 1200, true));
    QVERIFY(expected.size() > 10);
    if (reverse)
        std::reverse(expected.begin(), expected.end());
    QString why;
    PagePlan plan;
    plan.reverse = reverse;
    const QVector<QStringList> ours = printedWith(document, plan, &why);
    QCOMPARE(why, QString());
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
}

// A header row taller than a page: Qt makes a layout of fewer than no
// pages, or thousands of blank ones. The print fails, saying so, rather
// than go on for ever or index with it.
void TestTextPrinter::headerTallerThanAPage()
{
    QTextDocument document;
    QString head;
    for (int i = 0; i < 400; ++i)
        head += QStringLiteral("<p>head line %1</p>").arg(i);
    QString html = QStringLiteral("<p>before</p><table border=\"1\"><thead><tr><th>") + head
                   + QStringLiteral("</th><th>h2</th></tr></thead>");
    for (int r = 0; r < 50; ++r)
        html += QStringLiteral("<tr><td>r%1</td><td>x</td></tr>").arg(r);
    QTextCursor(&document).insertHtml(html + QStringLiteral("</table><p>after</p>"));
    for (int dpi : {300, 1200}) {
        QString why;
        printedWith(document, PagePlan(), &why, dpi);
        QCOMPARE(why, QStringLiteral("a table's header rows are taller than a page"));
    }
}

void TestTextPrinter::wordsBesideAListNumber_data()
{
    QTest::addColumn<int>("dpi");
    for (int dpi : {300, 1200, 9600})
        QTest::addRow("%d dpi", dpi) << dpi;
}

// A cell's last word and the number of a list in the next cell may stand
// on one baseline: they are read as two words, as printed.
void TestTextPrinter::wordsBesideAListNumber()
{
    QFETCH(int, dpi);
    QTextDocument document;
    QTextCursor(&document).insertHtml(QStringLiteral(
        "<table border=\"0\" cellspacing=\"0\" cellpadding=\"3\"><tr><td>w209x</td><td>w212xx w213</td>"
        "<td><ol><li>w218xx</li></ol></td></tr></table>"));
    for (bool byQt : {true, false}) {
        const QVector<PdfPage> pages = PdfPage::readAll(printed(document, dpi, byQt));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.at(0).words(), QStringList({"w209x", "w212xx", "w213", "1.", "w218xx", "1"}));
    }
}

void TestTextPrinter::narrowTablesAsQt_data()
{
    seedsAt({300, 1200, 9600});
}

// Tables narrower than the page, of the report's names and numbers, with a
// header row or not: every word and number whole, page for page as Qt's own
// print, never a column shrunk to a letter.
void TestTextPrinter::narrowTablesAsQt()
{
    QFETCH(quint32, seed);
    QFETCH(int, dpi);
    QFETCH(QString, page);
    QRandomGenerator random(seed);
    const QStringList names = {QStringLiteral("Independence number"), QStringLiteral("Algebraic connectivity"),
                               QStringLiteral("Order"), QStringLiteral("Size"), QStringLiteral("Energy"),
                               QStringLiteral("Chromatic number")};
    QString html = QStringLiteral("<p>%1</p>").arg(words(0, 60));
    for (int t = 0; t < 3; ++t) {
        const int columns = 2 + int(random.bounded(2));
        html += QStringLiteral("<table border=\"1\" cellpadding=\"%1\" width=\"%2\">")
                    .arg(random.bounded(4))
                    .arg(QString::number(30 + 10 * random.bounded(4)) + QLatin1Char('%'));
        if (random.bounded(2))
            html += QStringLiteral("<thead><tr><th>Graph</th><th>Invariant</th>")
                    + (columns == 3 ? QStringLiteral("<th>Value</th>") : QString()) + QStringLiteral("</tr></thead>");
        for (int r = 0; r < 40 + int(random.bounded(80)); ++r) {
            html += QStringLiteral("<tr><td>G%1</td><td>%2</td>").arg(r).arg(names.at(int(random.bounded(names.size()))));
            if (columns == 3)
                html += QStringLiteral("<td>%1</td>").arg(random.bounded(10.0), 0, 'f', 10);
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table><p>%1</p>").arg(words(100 * (t + 1), 30));
    }
    QTextDocument document;
    QTextOption wrap = document.defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(wrap);
    QTextCursor(&document).insertHtml(html);
    const QPageLayout sheet = ::page(page);
    const QVector<QStringList> expected = pageLines(printed(document, dpi, true, nullptr, sheet), true);
    QString why;
    const QVector<QStringList> ours = printedWith(document, PagePlan(), &why, dpi, true, sheet);
    QCOMPARE(why, QString());
    tellPages(ours.size());
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
}

QTEST_MAIN(TestTextPrinter)
#include "tst_textprinter.moc"
