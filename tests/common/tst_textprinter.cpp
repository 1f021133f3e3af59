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

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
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

#include <array>
#include <memory>
#include <numeric>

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
    void pastThePrintLimitRefused();
    void progressBeforeAnyLayout_data();
    void progressBeforeAnyLayout();
    void cancelOnceCopied();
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
    void tallAsQt_data();
    void tallAsQt();
    void changedBeforeCopied_data();
    void changedBeforeCopied();
    void tableTakenInRows_data();
    void tableTakenInRows();
    void foundFaultsAsQt_data();
    void foundFaultsAsQt();
    void headerTallerThanAPage();
    void generatedAsQt_data();
    void generatedAsQt();
    void wordsBesideAListNumber_data();
    void wordsBesideAListNumber();
    void tallTablesEveryRow_data();
    void tallTablesEveryRow();
    void endsWithinATable_data();
    void endsWithinATable();
    void narrowTablesAsQt_data();
    void narrowTablesAsQt();
    void progressWithinATable();
    void nestedTableTakenInPieces_data();
    void nestedTableTakenInPieces();
};

using Build = std::function<void(QTextDocument &)>;
Q_DECLARE_METATYPE(Build)

namespace {
QTextCharFormat look(int size, bool bold)
{
    QTextCharFormat f;
    f.setFontFamily(QStringLiteral("Times"));
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

void paragraph(QTextCursor &c, const QString &text, const QTextCharFormat &format)
{
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    if (!c.document()->isEmpty())
        c.insertBlock(justified, format);
    else
        c.setBlockFormat(justified);
    c.insertText(text, format);
}

// Words of numbered lengths, none alike, so that a word lost, doubled or
// moved shows.
QString words(int first, int count)
{
    QString out;
    for (int i = first; i < first + count; ++i)
        out += QStringLiteral("w%1%2 ").arg(i).arg(QString(i % 7, QLatin1Char('x')));
    out.chop(1);
    return out;
}

// A page of the size and orientation named, with the margins a print
// dialog gives.
QPageLayout page(const QString &name = QStringLiteral("A4"))
{
    const QPageSize size(name.startsWith(QLatin1String("Letter")) ? QPageSize::Letter
                         : name.startsWith(QLatin1String("A5")) ? QPageSize::A5
                                                                 : QPageSize::A4);
    return QPageLayout(size, name.endsWith(QLatin1String("landscape")) ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

// What `paint` paints at `dpi` on `sheet`.
QByteArray onPage(int dpi, const QPageLayout &sheet, const std::function<void(QPdfWriter &)> &paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageLayout(sheet);
        paint(writer);
    }
    return buffer.data();
}

// What `paint` paints at `dpi` on A4.
QByteArray onA4(int dpi, const std::function<void(QPdfWriter &)> &paint)
{
    return onPage(dpi, page(), paint);
}

// The pages of `document` printed by TextPrinter or by Qt's own print.
QByteArray printed(const QTextDocument &document, int dpi, bool byQt, bool *ok = nullptr,
                   const QPageLayout &sheet = page())
{
    return onPage(dpi, sheet, [&](QPdfWriter &writer) {
        if (byQt) {
            document.print(&writer);
        } else {
            const bool done = TextPrinter::print(&writer, document);
            if (ok)
                *ok = done;
        }
    });
}

// A printer to the PDF file `path`, which holds "older" meanwhile.
std::unique_ptr<QPrinter> olderPdf(const QString &path)
{
    FileKit::write(path, "older");
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

QTextDocument *numberedLines(int count)
{
    auto *document = new QTextDocument;
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    document->setPlainText(lines.join(QLatin1Char('\n')));
    return document;
}

// Each page's lines; with `tops`, first the height of its first line, so
// that a page that begins lower or higher shows.
QVector<QStringList> pageLines(const QByteArray &pdf, bool tops = false)
{
    QVector<QStringList> out;
    bool ok = false;
    for (const PdfPage &p : PdfPage::readAll(pdf, &ok)) {
        QStringList lines = p.lines();
        if (tops) {
            double top = -1;
            for (const PdfPage::Mark &m : p.marks)
                if (m.glyph)
                    top = qMax(top, m.origin.y());
            lines.prepend(QStringLiteral("top %1").arg(top, 0, 'f', 2));
        }
        out.append(lines);
    }
    return ok ? out : QVector<QStringList>();
}

// What TextPrinter prints of `document` at `dpi` with `plan`, and why it
// failed, if it did: also when it does not end.
QByteArray printedPdfWith(const QTextDocument &document, const PagePlan &plan, QString *why, int dpi = 1200,
                          const QPageLayout &sheet = page())
{
    return onPage(dpi, sheet, [&](QPdfWriter &writer) {
        TextPrinter printer(document);
        printer.setPlan(plan);
        QPainter painter(&writer);
        printer.begin(&writer, &painter);
        QElapsedTimer clock;
        clock.start();
        while (printer.paintNext()) {
            if (clock.elapsed() > HangLimit::ms) {
                *why = QStringLiteral("the print did not end");
                return;
            }
        }
        *why = printer.failure();
    });
}

// The pages TextPrinter prints of `document` at `dpi` with `plan`, and why
// it failed, if it did.
QVector<QStringList> printedWith(const QTextDocument &document, const PagePlan &plan, QString *why, int dpi = 1200,
                                 bool tops = false, const QPageLayout &sheet = page())
{
    return pageLines(printedPdfWith(document, plan, why, dpi, sheet), tops);
}

// The seeds QVN_PRINT_SEEDS names ("9001-9300"), each with its resolution
// out of `resolutions` and its page (A4, Letter or A5 landscape) by turns,
// so that a run of the generators takes new inputs; none where it is not
// set, and the fixed cases run.
struct Drawn
{
    quint32 seed;
    int dpi;
    QString page;
};
QVector<Drawn> seedsAsked(const QVector<int> &resolutions)
{
    const QStringList range = qEnvironmentVariable("QVN_PRINT_SEEDS").split(QLatin1Char('-'));
    QVector<Drawn> out;
    const QStringList pages = {QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("A5 landscape")};
    const quint32 first = range.value(0).toUInt();
    for (quint32 seed = first; first > 0 && seed <= range.value(1, range.value(0)).toUInt(); ++seed)
        out.append({seed, resolutions.at(int(seed % uint(resolutions.size()))),
                    pages.at(int(seed / uint(resolutions.size()) % 3))});
    return out;
}

// A run of seeds asked says each document's pages, for its figures.
void tellPages(int pages)
{
    if (qEnvironmentVariableIsSet("QVN_PRINT_SEEDS"))
        qInfo("pages: %d", pages);
}

// Whether a glyph or a line (a table's border) of the print runs past the
// paper's right-hand edge.
bool pastTheEdge(const QByteArray &pdf)
{
    for (const PdfPage &page : PdfPage::readAll(pdf))
        for (const PdfPage::Mark &m : page.marks)
            if ((m.glyph ? m.origin.x() + m.advance : m.box.right()) > page.mediaBox.right() + 0.01)
                return true;
    return false;
}

// Adds a row for each seed asked: its seed, resolution and page.
void addSeedsAsked(const QVector<int> &resolutions)
{
    for (const Drawn &d : seedsAsked(resolutions))
        QTest::addRow("seed %u, %d dpi, %s", d.seed, d.dpi, qPrintable(d.page)) << d.seed << d.dpi << d.page;
}

// The characters of the pages but blanks, in order, each page's number (its
// last line) taken off and checked; a note instead when a number is wrong.
QString charactersOf(const QVector<QStringList> &pages)
{
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList &lines = pages.at(p);
        if (lines.isEmpty() || lines.last() != QString::number(p + 1))
            return QStringLiteral("page %1 numbered %2").arg(p + 1).arg(lines.value(lines.size() - 1));
        out += lines.mid(0, lines.size() - 1).join(QString());
    }
    return out.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The document's characters but blanks and the marks that stand for pictures.
QString charactersOf(const QTextDocument &document)
{
    return document.toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))).remove(QChar::ObjectReplacementCharacter);
}

// The first page Qt prints of the document's start.
QStringList firstPageByQt(const QTextDocument &document, int dpi)
{
    std::unique_ptr<QTextDocument> head(document.clone());
    QTextCursor c(head.get());
    c.setPosition(qMin(5000, head->characterCount() - 1));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return pageLines(printed(*head, dpi, true)).value(0);
}
} // namespace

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

// A text taller than a print can hold even at the least resolution fails
// the print as soon as its layout is done, saying why and how many pages it
// would take, and the file it would replace stays. Paragraphs far apart
// make a text of some 9,000 pages quickly: a print holds some 7,600 A4
// pages, a tenth of that if the bound is loosened tenfold.
void TestTextPrinter::pastThePrintLimitRefused()
{
    QTextDocument document;
    QTextCursor c(&document);
    QTextBlockFormat apart;
    apart.setTopMargin(900);
    for (int i = 0; i < 10000; ++i) {
        if (i > 0)
            c.insertBlock(apart);
        c.insertText(QStringLiteral("p%1").arg(i));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    DialogRecorder dialogs;
    std::unique_ptr<QPrinter> printer = olderPdf(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    printer->setResolution(9600);
    auto *pages = new TextPrinter(document);
    PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(pages), QStringLiteral("Printing"));
    QSignalSpy ended(&run, &PrintRun::signal_ended);
    run.start();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, HangLimit::ms);
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(pages->pagesDone(), 0);
    QCOMPARE(FileKit::read(path), QByteArray("older"));
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral("t.pdf")));
    const QList<DialogSeam::Request> warnings = dialogs.of(DialogSeam::Warning);
    QCOMPARE(warnings.size(), 1);
    const QRegularExpression said(QStringLiteral("^Unable to write .*: the text is about (\\d+) pages, more than the "
                                                 "(\\d+) a print holds at this page size"));
    const QRegularExpressionMatch match = said.match(warnings.first().text);
    QVERIFY2(match.hasMatch(), qPrintable(warnings.first().text));
    QVERIFY2(match.captured(1).toInt() > match.captured(2).toInt(), qPrintable(warnings.first().text));
    QVERIFY2(match.captured(2).toInt() > 5000, qPrintable(warnings.first().text));
    QCOMPARE(run.endLine(QStringLiteral("Text")), QString());
}

namespace {
// A table of `rows` rows of two cells ("r<row>c<column>"), in the looks a row
// asks for.
void table(QTextCursor &c, int rows, const QString &looks)
{
    QTextTableFormat format;
    if (looks == QLatin1String("bare")) {
        format.setBorder(0);
        format.setCellSpacing(0);
        format.setCellPadding(0);
    } else if (looks == QLatin1String("collapsed borders")) {
        format.setBorderCollapse(true);
        format.setBorder(2);
    } else if (looks == QLatin1String("header row")) {
        format.setHeaderRowCount(1);
    }
    QTextTable *t = c.insertTable(rows, 2, format);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 2; ++k) {
            QTextCursor cell = t->cellAt(r, k).firstCursorPosition();
            // Some rows in a smaller font: the least row is theirs.
            cell.insertText(QStringLiteral("r%1c%2").arg(r).arg(k),
                            looks == QLatin1String("small rows") && r % 2 ? look(7, false) : look(12, false));
        }
}

} // namespace

void TestTextPrinter::progressBeforeAnyLayout_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled at once") << true;
    QTest::newRow("printed") << false;
}

// The progress window shows before the text is laid out, and Cancel at the
// first slice ends the print with nothing written.
void TestTextPrinter::progressBeforeAnyLayout()
{
    QFETCH(bool, cancel);
    QTextDocument document;
    QTextCursor c(&document);
    paragraph(c, QStringLiteral("Before"), look(12, false));
    table(c, 1500, QStringLiteral("plain"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    DialogRecorder dialogs;
    std::unique_ptr<QPrinter> printer = olderPdf(path);
    auto *pages = new TextPrinter(document);
    PrintRun run(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(pages), QStringLiteral("Printing"));
    QSignalSpy ended(&run, &PrintRun::signal_ended);
    run.start();
    QVERIFY(run.progressWindow()->isVisible());
    QCOMPARE(pages->pagesToDo(), 0);
    QCOMPARE(ended.count(), 0);
    if (cancel)
        run.progressWindow()->cancelButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
    QCOMPARE(ended.first().first().toBool(), !cancel);
    QCOMPARE(pages->pagesDone() > 0, !cancel);
    QCOMPARE(FileKit::read(path) == QByteArray("older"), cancel);
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
    // Before any layout the pages are not known: the log says what is.
    if (cancel)
        QCOMPARE(run.endLine(QStringLiteral("Text")),
                 QStringLiteral("Print of Text cancelled before the first page: nothing was written."));
    if (!cancel) {
        const QString text = PdfPage::readAll(FileKit::read(path)).value(0).text();
        QVERIFY2(text.startsWith(QStringLiteral("Beforer0c0r0c1")), qPrintable(text.left(40)));
    }
}

// Cancel once the text is copied, while it is laid out or its first pages
// painted, keeps the file as it was; the layout's thread ends by itself.
void TestTextPrinter::cancelOnceCopied()
{
    std::unique_ptr<QTextDocument> document(numberedLines(40000));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    DialogRecorder dialogs;
    std::unique_ptr<QPrinter> printer = olderPdf(path);
    auto *pages = new TextPrinter(*document);
    std::unique_ptr<PrintRun> run(
        new PrintRun(nullptr, std::move(printer), std::unique_ptr<PrintRun::Pages>(pages), QStringLiteral("Printing")));
    QSignalSpy ended(run.get(), &PrintRun::signal_ended);
    // Held at its first question: nothing of the layout is done.
    LayoutGate gate(1);
    run->start();
    QVERIFY(gate.reached());
    QCOMPARE(ended.count(), 0);
    run->progressWindow()->cancelButton()->click();
    QVERIFY(gate.halted());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toBool(), false);
    QVERIFY2(run->endLine(QStringLiteral("Text")).startsWith(QStringLiteral("Print of Text cancelled")),
             qPrintable(run->endLine(QStringLiteral("Text"))));
    run.reset();
    QCOMPARE(FileKit::read(path), QByteArray("older"));
    QCOMPARE(FileKit::entries(dir.path()), QStringList(QStringLiteral("t.pdf")));
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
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

namespace {
// A table of `rows` rows of `columns` cells ("t<table>r<row>c<column>").
void longTable(QTextCursor &c, int id, int rows, int columns, int header)
{
    QTextTableFormat format;
    format.setHeaderRowCount(header);
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    QTextTable *t = c.insertTable(rows, columns, format);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            t->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("t%1r%2c%3").arg(id).arg(r).arg(k),
                                                             look(12, false));
    c.movePosition(QTextCursor::End);
}
} // namespace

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

namespace {
// Items that are told apart by their numbers and lengths, as pasted in the
// report: "item00001 relation text here SIZE <= ORDER".
QString item(int i)
{
    return QStringLiteral("item%1 relation text here SIZE <= ORDER%2").arg(i, 5, 10, QLatin1Char('0')).arg(QString(i % 5, QLatin1Char('x')));
}

void list(QTextCursor &c, int first, int count, QTextListFormat::Style style)
{
    QTextBlockFormat plain;
    c.insertBlock(plain, look(12, false));
    QTextList *l = c.createList(style);
    for (int i = first; i < first + count; ++i) {
        if (i > first) {
            c.insertBlock();
            l->add(c.block());
        }
        c.insertText(item(i), look(12, false));
    }
}

// A table whose cell (row, column) reads "r<row>c<column>", or "r<row>c<column> "
// and `words` words where `tall` asks for it; in a small font where the
// columns are many.
QTextTable *cells(QTextCursor &c, int rows, int columns, const std::function<int(int, int)> &tall = nullptr)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    QTextTable *t = c.insertTable(rows, columns, format);
    const QTextCharFormat small = look(columns > 8 ? 6 : 12, false);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            QString text = columns > 8 ? QStringLiteral("%1 %2").arg(r).arg(k) : QStringLiteral("r%1c%2").arg(r).arg(k);
            if (tall && tall(r, k) > 0)
                text += QLatin1Char(' ') + words(100 * r + k, tall(r, k));
            t->cellAt(r, k).firstCursorPosition().insertText(text, small);
        }
    c.movePosition(QTextCursor::End);
    return t;
}

// Fills each cell of `t` that begins where it is found with its row and
// column.
void fill(QTextTable *t, const QString &what)
{
    for (int r = 0; r < t->rows(); ++r)
        for (int k = 0; k < t->columns(); ++k) {
            const QTextTableCell cell = t->cellAt(r, k);
            if (cell.row() == r && cell.column() == k)
                cell.firstCursorPosition().insertText(QStringLiteral("%1r%2c%3").arg(what).arg(r).arg(k), look(12, false));
        }
}
} // namespace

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
        return [rows, merge](QTextCursor &c) {
            QTextTableFormat format;
            format.setBorder(1);
            format.setCellSpacing(0);
            QTextTable *t = c.insertTable(rows, 3, format);
            for (int r = 0; r < rows; ++r)
                merge(t, r);
            fill(t, QStringLiteral("m"));
            c.movePosition(QTextCursor::End);
        };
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

void TestTextPrinter::tallAsQt_data()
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
void TestTextPrinter::tallAsQt()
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

void TestTextPrinter::changedBeforeCopied_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("table");
    QTest::newRow("edited") << false << false;
    QTest::newRow("deleted") << true << false;
    // Between two pieces of a table's rows.
    QTest::newRow("edited within a long table") << false << true;
    QTest::newRow("deleted within a long table") << true << true;
}

// The text is copied a part a piece: a text edited or gone before the copy
// is whole fails the print, rather than print some of each; edits after it
// do not reach the print. The page count is known from the first page on.
void TestTextPrinter::changedBeforeCopied()
{
    QFETCH(bool, deleted);
    QFETCH(bool, table);
    std::unique_ptr<QTextDocument> document(numberedLines(2000));
    const QString before = document->toPlainText();
    if (table) {
        QTextCursor c(document.get());
        longTable(c, 0, 1100, 3, 0);
    }
    QString why;
    bool taken = false;
    onA4(1200, [&](QPdfWriter &writer) {
        TextPrinter printer(*document);
        printer.setOnTaken([&taken] { taken = true; });
        QPainter painter(&writer);
        printer.begin(&writer, &painter);
        QVERIFY(printer.paintNext());
        QCOMPARE(taken, false);
        if (deleted)
            document.reset();
        else
            QTextCursor(document.get()).insertText(QStringLiteral("Edited "));
        while (printer.paintNext()) {
        }
        why = printer.failure();
    });
    QCOMPARE(why, QStringLiteral("the text changed before it was copied"));
    QVERIFY(!taken);

    document.reset(numberedLines(2000));
    QVector<QStringList> printed;
    bool knownAtFirst = true, knownAtLast = false;
    {
        TextPrinter printer(*document);
        printer.setOnTaken([&] { QTextCursor(document.get()).insertText(QStringLiteral("Edited ")); });
        printed = pageLines(onA4(1200, [&](QPdfWriter &writer) {
            QPainter painter(&writer);
            printer.begin(&writer, &painter);
            while (printer.paintNext())
                if (printer.pagesDone() == 1)
                    knownAtFirst = knownAtFirst && printer.pagesKnown();
            why = printer.failure();
            knownAtLast = printer.pagesKnown();
        }));
    }
    QCOMPARE(why, QString());
    QVERIFY(knownAtFirst);
    QVERIFY(knownAtLast);
    QVERIFY(document->toPlainText().startsWith(QStringLiteral("Edited ")));
    QCOMPARE(charactersOf(printed), QString(before).remove(QRegularExpression(QStringLiteral("\\s"))));
}

namespace {
// A format's properties but the object index, which differs from copy to
// copy.
QString propertiesOf(QTextFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    QString out;
    QDebug(&out).nospace() << format.properties();
    return out;
}

// What `document` holds, object indices aside: each table's format, each
// paragraph's place (its table cell, span and cell format), its formats,
// list and fragments.
QStringList structureOf(const QTextDocument &document)
{
    QStringList out{propertiesOf(document.rootFrame()->frameFormat())};
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QString line;
        if (const auto *table = qobject_cast<const QTextTable *>(document.frameAt(b.position()))) {
            const QTextTableCell cell = table->cellAt(b.position());
            line += QStringLiteral("table %1x%2 %3 cell %4,%5 span %6x%7 %8 | ")
                        .arg(table->rows())
                        .arg(table->columns())
                        .arg(propertiesOf(table->format()))
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(cell.rowSpan())
                        .arg(cell.columnSpan())
                        .arg(propertiesOf(cell.format()));
        }
        if (const QTextList *list = b.textList())
            line += QStringLiteral("item %1 of %2 | ").arg(list->itemNumber(b)).arg(propertiesOf(list->format()));
        line += propertiesOf(b.blockFormat()) + QStringLiteral(" | ") + propertiesOf(b.charFormat());
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            line += QStringLiteral(" | ") + it.fragment().text() + QLatin1Char(' ') + propertiesOf(it.fragment().charFormat());
        out << line;
    }
    return out;
}

// Cells of a long table, each its row and column in bold and italic words,
// some of several paragraphs, one holding a picture; the first `header` rows
// a header.
QTextTable *richTable(QTextCursor &c, int rows, int columns, int header)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setHeaderRowCount(header);
    QTextTable *t = c.insertTable(rows, columns, format);
    QTextCharFormat bold = look(12, true);
    QTextCharFormat italic = look(11, false);
    italic.setFontItalic(true);
    QTextTableCellFormat padded;
    padded.setPadding(4);
    padded.setBackground(Qt::lightGray);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            QTextTableCell cell = t->cellAt(r, k);
            if (r % 5 == 2)
                cell.setFormat(padded);
            QTextCursor in = cell.firstCursorPosition();
            in.insertText(QStringLiteral("r%1").arg(r), bold);
            in.insertText(QStringLiteral("c%1").arg(k), italic);
            if ((r + k) % 7 == 3) {
                QTextBlockFormat right;
                right.setAlignment(Qt::AlignRight);
                in.insertBlock(right, italic);
                in.insertText(QStringLiteral("more%1x%2").arg(r).arg(k), look(12, false));
            }
            if (r == 4 && k == 0)
                in.insertImage(QStringLiteral("pasted:cell"));
        }
    c.movePosition(QTextCursor::End);
    return t;
}

// A line, then a table of `rows` rows whose second cells are the items of
// one numbered list.
Build listThroughCells(int rows)
{
    return Build([rows](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        QTextTable *t = c.insertTable(rows, 2);
        QTextList *numbers = nullptr;
        for (int r = 0; r < t->rows(); ++r) {
            t->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("row%1").arg(r));
            QTextCursor in = t->cellAt(r, 1).firstCursorPosition();
            in.insertText(item(r));
            if (numbers)
                numbers->add(in.block());
            else
                numbers = in.createList(QTextListFormat::ListDecimal);
        }
    });
}

// Fills a table of `rows` rows of three cells that `merge` merges.
QTextTable *mergedTable(QTextCursor &c, int rows, const std::function<void(QTextTable *, int)> &merge)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    QTextTable *t = c.insertTable(rows, 3, format);
    for (int r = 0; r < rows; ++r)
        merge(t, r);
    fill(t, QStringLiteral("m"));
    c.movePosition(QTextCursor::End);
    return t;
}
} // namespace

void TestTextPrinter::tableTakenInRows_data()
{
    QTest::addColumn<Build>("build");
    // Rows of three cells enough for two pieces or more.
    constexpr int ROWS = TextCopy::cellsTakenAPiece / 3 + 100;
    const auto picture = [](QTextDocument &d) {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted:cell")), image);
    };
    QTest::newRow("plain, among paragraphs") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, ROWS, 3, 0);
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    QTest::newRow("rich cells, a header row") << Build([picture](QTextDocument &d) {
        picture(d);
        QTextCursor c(&d);
        paragraph(c, words(0, 50), look(12, false));
        richTable(c, ROWS, 3, 1);
        paragraph(c, words(100, 50), look(14, true));
    });
    QTest::newRow("staggered row spans") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        mergedTable(c, ROWS, [](QTextTable *t, int r) {
            if (r + 1 < t->rows())
                t->mergeCells(r, 1 + r % 2, 2, 1);
        });
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    QTest::newRow("spans of rows and columns") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        mergedTable(c, ROWS, [](QTextTable *t, int r) {
            if (r % 3 == 0 && r + 2 < t->rows()) {
                t->mergeCells(r, 2, 2, 1);
                t->mergeCells(r + 1, 0, 2, 2);
            }
            if (r % 11 == 5)
                t->mergeCells(r, 0, 1, 3);
        });
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    // Spans down from the last rows of a piece into those of the next, as
    // HTML pasted makes them.
    QTest::newRow("long row spans from HTML") << Build([](QTextDocument &d) {
        QString html = QStringLiteral("<p>Before</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int r = 0; r < ROWS; ++r) {
            html += QStringLiteral("<tr><td>label%1</td>").arg(r);
            if (r % 7 == 0)
                html += QStringLiteral("<td rowspan=\"7\" colspan=\"2\">block%1</td>").arg(r);
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table><p>After</p>");
        QTextCursor(&d).insertHtml(html);
    });
    // Cells that begin with a list, hold one after a paragraph, or hold a
    // table of their own: each such cell is copied whole. A table with
    // tables in its cells is laid out whole, as no run can begin within it
    // and break its rows as the whole does.
    const auto cellLists = [](QTextDocument &d, bool tables) {
        QString html = QStringLiteral("<p>Before</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (int r = 0; r < ROWS; ++r) {
            html += QStringLiteral("<tr><td>label%1</td>").arg(r);
            if (r % 3 == 0)
                html += QStringLiteral("<td><ol><li>first%1</li><li>second%1</li></ol></td>").arg(r);
            else if (r % 3 == 1)
                html += QStringLiteral("<td><p align=\"right\">note%1</p><ul><li>point%1</li></ul></td>").arg(r);
            else
                html += QStringLiteral("<td>plain%1</td>").arg(r);
            if (tables && r % 5 == 0)
                html += QStringLiteral("<td><table border=\"1\"><tr><td>in%1</td><td>side%1</td></tr></table></td>").arg(r);
            else
                html += QStringLiteral("<td>cell%1</td>").arg(r);
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table><p>After</p>");
        QTextCursor(&d).insertHtml(html);
    };
    QTest::newRow("lists in cells") << Build([cellLists](QTextDocument &d) { cellLists(d, false); });
    // Joined to its copy item by item, some items a piece.
    QTest::newRow("a numbered list through the cells") << listThroughCells(ROWS);
    QTest::newRow("lists and tables in cells") << Build([cellLists](QTextDocument &d) { cellLists(d, true); });
    QTest::newRow("a list right after the table") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, ROWS, 3, 0);
        QTextList *l = c.createList(QTextListFormat::ListDecimal);
        for (int i = 1; i <= 120; ++i) {
            if (i > 1) {
                c.insertBlock();
                l->add(c.block());
            }
            c.insertText(item(i), look(12, false));
        }
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    QTest::newRow("two tables, an empty paragraph between") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, ROWS, 3, 0);
        longTable(c, 1, 2 * ROWS, 2, 1);
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    QTest::newRow("a table first and one last") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        longTable(c, 0, ROWS, 3, 0);
        paragraph(c, words(0, 300), look(12, false));
        c.insertBlock();
        longTable(c, 1, ROWS, 3, 0);
    });
    QTest::newRow("empty paragraphs, a short table after") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, ROWS, 3, 0);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignCenter);
        c.setBlockFormat(centred);
        c.insertBlock(QTextBlockFormat(), look(20, true));
        cells(c, 5, 2);
        paragraph(c, QStringLiteral("\U0001D49CAfter"), look(12, false));
    });
    // The character the table's last piece copies is a surrogate pair.
    QTest::newRow("a letter past the 16 bits right after") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, ROWS, 3, 0);
        c.insertText(QStringLiteral("\U0001D49C after the table"), look(14, false));
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    QTest::newRow("a paragraph of one character after") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        longTable(c, 0, ROWS, 3, 0);
        c.insertText(QStringLiteral("x"), look(16, true));
        longTable(c, 1, ROWS, 3, 0);
    });
    // A long table within a cell is copied some rows a piece too, with the
    // text around it in the cell.
    QTest::newRow("in the one cell of another, text around") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        paragraph(c, QStringLiteral("Before"), look(12, false));
        QTextTable *outer = c.insertTable(1, 1);
        QTextCursor in = outer->cellAt(0, 0).firstCursorPosition();
        in.insertText(QStringLiteral("Above"), look(14, true));
        in.insertBlock();
        longTable(in, 0, ROWS, 3, 1);
        in = outer->cellAt(0, 0).lastCursorPosition();
        in.insertText(QStringLiteral("Below"), look(12, false));
        list(in, 0, 3, QTextListFormat::ListDecimal);
        c.movePosition(QTextCursor::End);
        paragraph(c, QStringLiteral("After"), look(12, false));
    });
    QTest::newRow("two, first in a cell beside others, three deep") << Build([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextTable *outer = c.insertTable(2, 2);
        outer->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("left"), look(12, false));
        QTextCursor in = outer->cellAt(0, 1).firstCursorPosition();
        longTable(in, 0, ROWS / 2, 3, 0);
        in = outer->cellAt(0, 1).lastCursorPosition();
        longTable(in, 1, ROWS / 2, 3, 0);
        QTextTable *middle = outer->cellAt(1, 0).firstCursorPosition().insertTable(1, 2);
        middle->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("middle"), look(12, true));
        in = middle->cellAt(0, 1).firstCursorPosition();
        longTable(in, 2, ROWS, 3, 0);
        outer->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("right"), look(12, false));
    });
}

namespace {
// The cells of `table` and of every table within it.
int cellsWithin(const QTextTable *table)
{
    int cells = table->rows() * table->columns();
    for (QTextFrame *f : table->childFrames())
        if (const auto *t = qobject_cast<const QTextTable *>(f))
            cells += cellsWithin(t);
    return cells;
}
} // namespace

// A long table is copied some rows a piece (a copy at once blocks the window
// in proportion to its cells): the copy holds what the text does, spans,
// formats, pictures and the paragraphs around included, and prints as Qt
// prints the text.
void TestTextPrinter::tableTakenInRows()
{
    QFETCH(Build, build);
    QTextDocument document;
    build(document);
    const QVector<QStringList> expected = pageLines(printed(document, 1200, true));
    QVERIFY(expected.size() > 2);
    int cells = 0;
    for (QTextFrame *f : document.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            cells = qMax(cells, cellsWithin(t));
    int pieces = 0;
    bool taken = false;
    QString why;
    QStringList copied;
    const QVector<QStringList> ours = pageLines(onA4(1200, [&](QPdfWriter &writer) {
        TextPrinter printer(document);
        printer.setOnTaken([&] {
            taken = true;
            copied = structureOf(printer.textCopy());
        });
        QPainter painter(&writer);
        printer.begin(&writer, &painter);
        while (!taken && printer.paintNext())
            ++pieces;
        while (printer.paintNext()) {
        }
        why = printer.failure();
    }));
    QCOMPARE(why, QString());
    // The longest table (with those within it) alone takes a piece for each
    // of its rows' parts.
    const int aPiece = TextCopy::cellsTakenAPiece;
    QVERIFY2(pieces >= (cells + aPiece - 1) / aPiece, qPrintable(QStringLiteral("%1 pieces").arg(pieces)));
    std::unique_ptr<QTextDocument> whole(document.clone());
    const QStringList structure = structureOf(*whole);
    QCOMPARE(copied.size(), structure.size());
    for (int i = 0; i < structure.size(); ++i)
        QCOMPARE(copied.at(i), structure.at(i));
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
}

namespace {
// A line, then a table of `rows` rows: the row's name, and a cell that
// `second` writes, as HTML pasted into the report.
Build pastedTable(int rows, const std::function<QString(int)> &second, bool header = false)
{
    return Build([rows, second, header](QTextDocument &d) {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted:cell")), image);
        QString html = QStringLiteral("<p>One line before the table.</p><table border=\"1\" cellspacing=\"0\">");
        if (header)
            html += QStringLiteral("<thead><tr><th>Name</th><th>Value</th></tr></thead>");
        for (int r = 0; r < rows; ++r)
            html += QStringLiteral("<tr><td>X%1</td><td>%2</td></tr>").arg(r, 5, 10, QLatin1Char('0')).arg(second(r));
        html += QStringLiteral("</table><p>After.</p>");
        QTextCursor(&d).insertHtml(html);
    });
}

QString twoParagraphs(int r)
{
    return QStringLiteral("<p>Y%1a</p><p>Y%1b</p>").arg(r, 5, 10, QLatin1Char('0'));
}
} // namespace

void TestTextPrinter::foundFaultsAsQt_data()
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
void TestTextPrinter::foundFaultsAsQt()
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

namespace {
// A random text of the structures prints have broken on: paragraphs,
// lists nested, tables with spans, header rows, pictures and cells of
// several paragraphs or a list, page breaks; `size` long ones among them.
// With `more`, also tables in cells and in a one-cell table, tables of a
// width asked for, and preformatted text (a seed without gives the text it
// always gave).
QString randomText(quint32 seed, int size, bool more = false)
{
    QRandomGenerator random(seed);
    const auto pick = [&random](int n) { return int(random.bounded(n)); };
    int word = 0;
    const auto text = [&](int count) {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QStringLiteral("w%1%2 ").arg(word++).arg(QString(pick(6), QLatin1Char('x')));
        return out.trimmed();
    };
    std::function<QString(int)> list = [&](int depth) {
        const bool ordered = pick(2);
        const char *styles[] = {"decimal", "lower-alpha", "upper-roman", "disc", "square"};
        QString out = ordered ? QStringLiteral("<ol style=\"list-style-type:%1\">").arg(QLatin1String(styles[pick(3)]))
                              : QStringLiteral("<ul>");
        const bool long_ = size > 0 && depth == 0 && pick(3) == 0;
        const int items = long_ ? size : 1 + pick(8);
        for (int i = 0; i < items; ++i) {
            out += QStringLiteral("<li>") + text(1 + pick(20));
            if (!long_ && depth < 3 && pick(6) == 0)
                out += list(depth + 1);
            out += QStringLiteral("</li>");
        }
        return out + (ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>"));
    };
    std::function<QString(int)> table;
    // A table in a cell only where the whole stays narrower than a page.
    const auto cell = [&](const QString &tag, bool nest) {
        const int kind = pick(more ? 11 : 8);
        if (kind == 8 && nest)
            return QStringLiteral("<%1>%2%3</%1>").arg(tag, text(1), table(1));
        if (kind == 9)
            return QStringLiteral("<%1>%2<br>%3</%1>").arg(tag, text(1 + pick(3)), text(1 + pick(3)));
        switch (kind) {
        case 0:
            return QStringLiteral("<%1><p>%2</p><p>%3</p></%1>").arg(tag, text(1 + pick(4)), text(1 + pick(4)));
        case 1:
            return QStringLiteral("<%1>%2</%1>").arg(tag, list(2));
        case 2:
            return QStringLiteral("<%1>%2<img src=\"pasted:picture\" width=\"%3\" height=\"%4\"></%1>")
                .arg(tag, text(1))
                .arg(20 + pick(60))
                .arg(10 + pick(80));
        default:
            return QStringLiteral("<%1>%2</%1>").arg(tag, text(1 + pick(6)));
        }
    };
    table = [&](int depth) {
        const int columns = 1 + pick(depth > 0 ? 2 : 4);
        const bool long_ = size > 0 && depth == 0 && pick(3) == 0;
        const int rows = long_ ? size : 1 + pick(12);
        QString out = QStringLiteral("<table border=\"%1\" cellspacing=\"%2\" cellpadding=\"%3\"")
                          .arg(pick(3))
                          .arg(pick(3))
                          .arg(pick(5));
        if (more && pick(3) == 0)
            out += QStringLiteral(" width=\"%1%\"").arg(30 + 10 * pick(7));
        out += QLatin1Char('>');
        if (pick(3) == 0) {
            out += QStringLiteral("<thead><tr>");
            for (int k = 0; k < columns; ++k)
                out += QStringLiteral("<th>%1</th>").arg(text(1));
            out += QStringLiteral("</tr></thead>");
        }
        // Where a cell spans from above, its column is left out.
        QVector<int> covered(columns, 0);
        for (int r = 0; r < rows; ++r) {
            out += QStringLiteral("<tr>");
            for (int k = 0; k < columns;) {
                if (covered[k] > 0) {
                    --covered[k];
                    ++k;
                    continue;
                }
                const int down = pick(6) == 0 ? 1 + pick(qMin(4, rows - r)) : 1;
                int across = 1;
                if (pick(8) == 0)
                    while (k + across < columns && covered[k + across] == 0 && across < 2)
                        ++across;
                for (int j = k; j < k + across; ++j)
                    covered[j] = down - 1;
                QString one = long_ && pick(4) > 0 ? QStringLiteral("<td>%1</td>").arg(text(1 + pick(3)))
                                                    : cell(QStringLiteral("td"), depth == 0 && columns <= 2);
                one.insert(3, QStringLiteral(" rowspan=\"%1\" colspan=\"%2\"").arg(down).arg(across));
                out += one;
                k += across;
            }
            out += QStringLiteral("</tr>");
        }
        return out + QStringLiteral("</table>");
    };
    QString html;
    const int parts = 2 + pick(10);
    for (int i = 0; i < parts; ++i) {
        switch (pick(more ? 8 : 6)) {
        case 0:
            html += list(0);
            break;
        case 1:
            html += table(0);
            break;
        case 6:
            html += QStringLiteral("<pre>%1\n%2\n\n    %3</pre>").arg(text(1 + pick(5)), text(1 + pick(5)), text(1 + pick(3)));
            break;
        case 7:
            html += QStringLiteral("<table border=\"1\"><tr><td>%1</td></tr></table>").arg(table(0));
            break;
        case 2:
            html += QStringLiteral("<p style=\"page-break-before:always\">%1</p>").arg(text(1 + pick(30)));
            break;
        case 3:
            html += QStringLiteral("<p>%1<img src=\"pasted:picture\" width=\"%2\" height=\"%3\">%4</p>")
                        .arg(text(3))
                        .arg(50 + pick(300))
                        .arg(20 + pick(400))
                        .arg(text(3));
            break;
        default:
            html += QStringLiteral("<h%1>%2</h%1><p>%3</p>").arg(1 + pick(3)).arg(text(3)).arg(text(5 + pick(200)));
        }
    }
    return html;
}
} // namespace

void TestTextPrinter::generatedAsQt_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("more");
    const QVector<int> resolutions = {300, 1200, 9600};
    // QVN_PRINT_SIZE: the length of the long lists and tables among them;
    // QVN_PRINT_PLAIN: without the structures `more` adds.
    const int asked = qEnvironmentVariableIntValue("QVN_PRINT_SIZE");
    const bool more = !qEnvironmentVariableIsSet("QVN_PRINT_PLAIN");
    for (const Drawn &d : seedsAsked(resolutions))
        QTest::addRow("seed %u, size %d, %d dpi, %s%s", d.seed, asked, d.dpi, qPrintable(d.page), more ? ", more" : "")
            << d.seed << asked << d.dpi << d.page << more;
    if (!seedsAsked(resolutions).isEmpty())
        return;
    const QString a4 = QStringLiteral("A4");
    for (quint32 seed = 1; seed <= 24; ++seed)
        QTest::addRow("seed %u", seed) << seed << 0 << resolutions[seed % 3] << a4 << false;
    // Long lists and tables.
    for (quint32 seed = 101; seed <= 103; ++seed)
        QTest::addRow("seed %u, long", seed) << seed << 1500 << resolutions[seed % 2] << a4 << false;
    // A list's number in a cell on the baseline of the last word of the
    // cell before.
    QTest::addRow("seed 5024") << 5024u << 0 << resolutions[5024 % 3] << a4 << false;
    // So too past what Qt draws, laid out at a lower resolution.
    QTest::addRow("seed 9116, long") << 9116u << 1500 << resolutions[9116 % 3] << a4 << false;
    // Tables in cells, preformatted text, other pages; tables that reach
    // into the right-hand margin, as Qt's print keeps them (their words
    // broke where a line ends); tables wider than the page, whose columns
    // all shrank to a few letters (every table's words broke); a table
    // whose border alone runs past the paper.
    const QStringList pages = {a4, QStringLiteral("Letter"), QStringLiteral("A5 landscape")};
    for (quint32 seed : {201u, 202u, 203u, 204u, 205u, 206u, 207u, 208u, 209u, 20015u, 20067u, 20105u, 20143u, 30473u,
                         31381u, 40316u})
        QTest::addRow("seed %u, more, %s", seed, qPrintable(pages.at(int(seed / 3 % 3))))
            << seed << 0 << resolutions[seed % 3] << pages.at(int(seed / 3 % 3)) << true;
}

// Random texts print as Qt's own print of them does, page for page, each
// page's first line as high, at 300, 1,200 and 9,600 dpi; past what Qt
// draws, every character once and in order.
void TestTextPrinter::generatedAsQt()
{
    QFETCH(quint32, seed);
    QFETCH(int, size);
    QFETCH(int, dpi);
    QFETCH(QString, page);
    QFETCH(bool, more);
    const QPageLayout sheet = ::page(page);
    QTextDocument document;
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted:picture")), picture);
    if (more) {
        QTextOption whole = document.defaultTextOption();
        whole.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(whole);
    }
    QTextCursor(&document).insertHtml(randomText(seed, size, more));
    QString why;
    const QByteArray pdf = printedPdfWith(document, PagePlan(), &why, dpi, sheet);
    const QVector<QStringList> ours = pageLines(pdf, true);
    QCOMPARE(why, QString());
    const QByteArray qtPdf = printed(document, dpi, true, nullptr, sheet);
    const QVector<QStringList> expected = pageLines(qtPdf, true);
    QVERIFY(!ours.isEmpty());
    tellPages(ours.size());
    // Every word, also past what Qt draws, read word by word: cells of a row
    // share lines, where a list's number in one cell may stand on the
    // baseline of the last word of the cell before (the order is the
    // pages'; header rows come again on each page).
    const auto wordsOf = [](const QString &text) {
        QStringList out;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("w(\\d+)")).globalMatch(text);
        while (it.hasNext())
            out << it.next().captured(1);
        std::sort(out.begin(), out.end());
        out.removeDuplicates();
        return out;
    };
    QStringList printedWords;
    for (const PdfPage &page : PdfPage::readAll(pdf))
        printedWords += page.words();
    QCOMPARE(wordsOf(printedWords.join(QLatin1Char(' '))), wordsOf(document.toPlainText()));
    QVERIFY(!pastTheEdge(pdf));
    if (ours.size() * double(sheet.paintRectPixels(dpi).height()) > TextLayout::qtDraws)
        return;
    // Where Qt's print runs past the paper's right-hand edge (whole words
    // wider side by side than the page, or a table's border), it cuts what
    // is past it; ours is drawn smaller.
    if (pastTheEdge(qtPdf))
        return;
    QCOMPARE(ours.size(), expected.size());
    for (int p = 0; p < ours.size(); ++p)
        QCOMPARE(ours.at(p), expected.at(p));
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

namespace {
// A text that is mostly one table, its rows made tall by their cells'
// padding so that the table passes 2^25 pixels (where Qt's fixed-point
// positions wrap round) at `dpi` with a few hundred rows: rows "R<row>C<k>",
// header rows "H<row>C<k>", the table alone or in a one-cell table, a line
// before and after or not, as `seed` draws.
void tallTable(QTextDocument &d, quint32 seed, int dpi, int *rowsOut)
{
    QRandomGenerator random(seed);
    const int columns = 1 + int(random.bounded(4));
    const int header = int(random.bounded(3));
    const bool nested = random.bounded(3) == 0;
    const bool around = random.bounded(2) == 0;
    const int rows = 250 + int(random.bounded(250));
    // Some 2.05 to 2.85 times 2^25 pixels in all: a height that wraps
    // round to a positive one.
    const double times = 2.05 + random.bounded(0.8);
    const double padding = times * 33554432.0 * 96 / (double(dpi) * rows);
    QTextCursor c(&d);
    if (around)
        c.insertText(QStringLiteral("Before"), look(12, false));
    if (nested) {
        c.insertTable(1, 1, QTextTableFormat());
    }
    QTextTableFormat format;
    format.setHeaderRowCount(header);
    format.setBorder(1);
    format.setCellPadding(1 + int(random.bounded(3)));
    QTextTable *t = c.insertTable(header + rows, columns, format);
    QTextTableCellFormat tall;
    tall.setBottomPadding(padding);
    for (int r = 0; r < header + rows; ++r)
        for (int k = 0; k < columns; ++k) {
            QTextTableCell cell = t->cellAt(r, k);
            if (r >= header)
                cell.setFormat(tall);
            cell.firstCursorPosition().insertText(r < header ? QStringLiteral("H%1C%2").arg(r).arg(k)
                                       : QStringLiteral("R%1C%2").arg(r - header).arg(k),
                            look(10, false));
        }
    if (around) {
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        c.insertText(QStringLiteral("After"), look(12, false));
    }
    *rowsOut = rows;
}

// The rows of a generator's test: seeds 1 to 6, each at one of
// `resolutions` in turn.
void seedsAt(const QVector<int> &resolutions)
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("page");
    addSeedsAsked(resolutions);
    for (quint32 seed = 1; seed <= 6 && seedsAsked(resolutions).isEmpty(); ++seed)
        QTest::addRow("seed %u", seed) << seed << resolutions[seed % 3] << QStringLiteral("A4");
}
} // namespace

void TestTextPrinter::tallTablesEveryRow_data()
{
    seedsAt({153600, 307200, 614400});
    // Qt's layout of this one at the device's resolution never ends, nor
    // asks the device anything that could stop it.
    if (seedsAsked({153600, 307200, 614400}).isEmpty())
        QTest::addRow("seed 40004, 614400 dpi, A5 landscape") << 40004u << 614400 << QStringLiteral("A5 landscape");
}

// A table taller than Qt's fixed-point positions hold at the device's
// resolution, in any frame: every row once and in order, the header rows at
// the top of the first page, never the rows a wrapped height leaves.
void TestTextPrinter::tallTablesEveryRow()
{
    QFETCH(quint32, seed);
    QFETCH(int, dpi);
    QFETCH(QString, page);
    QTextDocument document;
    int rows = 0;
    tallTable(document, seed, dpi, &rows);
    const bool header = document.toPlainText().contains(QStringLiteral("H0C0"));
    QString why;
    const QByteArray pdf = printedPdfWith(document, PagePlan(), &why, dpi, ::page(page));
    QCOMPARE(why, QString());
    QStringList seen;
    const QVector<PdfPage> pages = PdfPage::readAll(pdf);
    QVERIFY(!pages.isEmpty());
    tellPages(pages.size());
    for (const PdfPage &page : pages)
        for (const QString &word : page.words())
            if (word.startsWith(QLatin1Char('R')) && word.endsWith(QStringLiteral("C0")))
                seen << word;
    QStringList expected;
    for (int r = 0; r < rows; ++r)
        expected << QStringLiteral("R%1C0").arg(r);
    QCOMPARE(seen.size(), expected.size());
    QCOMPARE(seen, expected);
    if (header)
        QVERIFY(pages.first().words().contains(QStringLiteral("H0C0")));
}

namespace {
// The threads of this process.
int threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}


// A cursor in the one cell of a table in the one cell of another, `depth`
// tables deep from `c` (itself at no depth), each cell's text beginning
// with a line.
QTextCursor tablesDeep(QTextCursor &c, int depth)
{
    QTextCursor in = c;
    for (int d = 1; d <= depth; ++d) {
        in = in.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
        paragraph(in, QStringLiteral("Depth %1").arg(d), look(12, false));
    }
    return in;
}
} // namespace

void TestTextPrinter::endsWithinATable_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("depth");
    // The question of the layout it is held at: some 16 a cell; the table
    // asks some 50,000.
    QTest::addColumn<int>("question");
    // QVN_PRINT_END_AT: other questions, comma-separated.
    QVector<int> questions = {1000, 30000};
    if (qEnvironmentVariableIsSet("QVN_PRINT_END_AT")) {
        questions.clear();
        for (const QString &at : qEnvironmentVariable("QVN_PRINT_END_AT").split(QLatin1Char(',')))
            questions << at.toInt();
    }
    for (const char *how : {"cancel", "close the progress window", "quit", "delete"})
        for (int depth : {0, 2})
            for (int at : questions)
                QTest::addRow("%s, %d deep, at question %d", how, depth, at) << QString::fromLatin1(how) << depth << at;
    QTest::newRow("cancel, 1 deep, at question 30000") << QStringLiteral("cancel") << 1 << 30000;
}

// Cancel and every end of the program stop a long table's layout, which
// Qt makes in one call, at any depth, where it is: the layout asks nothing
// more, and its thread is joined before they return.
void TestTextPrinter::endsWithinATable()
{
    QFETCH(QString, how);
    QFETCH(int, depth);
    QFETCH(int, question);
    QTextDocument document;
    QTextCursor c(&document);
    paragraph(c, QStringLiteral("Before"), look(12, false));
    QTextCursor in = tablesDeep(c, depth);
    // QVN_PRINT_END_ROWS: a table of another length.
    const int rows = qEnvironmentVariableIsSet("QVN_PRINT_END_ROWS") ? qEnvironmentVariableIntValue("QVN_PRINT_END_ROWS")
                                                                     : 1000;
    longTable(in, 0, rows, 4, 1);
    c.movePosition(QTextCursor::End);
    paragraph(c, QStringLiteral("After"), look(12, false));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    DialogRecorder dialogs;
    auto *pages = new TextPrinter(document);
    std::unique_ptr<PrintRun> run(
        new PrintRun(nullptr, olderPdf(path), std::unique_ptr<PrintRun::Pages>(pages), QStringLiteral("Printing")));
    QSignalSpy ended(run.get(), &PrintRun::signal_ended);
    const int before = threads();
    LayoutGate gate(question);
    run->start();
    QVERIFY(gate.reached());
    QVERIFY(threads() > before);
    if (how == QLatin1String("cancel")) {
        run->cancel();
    } else if (how == QLatin1String("close the progress window")) {
        run->progressWindow()->close();
    } else if (how == QLatin1String("quit")) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
    } else {
        run.reset();
    }
    QVERIFY(gate.halted());
    QCOMPARE(gate.askedAfter(), 0);
    // Joined: Qt's wait returns as the thread's last step begins, before
    // the system has taken it off its list.
    QTRY_VERIFY_WITH_TIMEOUT(threads() == before, HangLimit::ms);
    if (run) {
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        run.reset();
    }
    QCOMPARE(FileKit::read(path), QByteArray("older"));
    QCOMPARE(dialogs.of(DialogSeam::Warning).size(), 0);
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

// While a long table is laid out (one call of Qt's), the progress window
// moves: its bar leaves 0 before the pages are known.
void TestTextPrinter::progressWithinATable()
{
    QTextDocument document;
    QTextCursor c(&document);
    paragraph(c, QStringLiteral("Before"), look(12, false));
    longTable(c, 0, 1000, 4, 1);
    QTemporaryDir dir;
    auto *pages = new TextPrinter(document);
    PrintRun run(nullptr, olderPdf(dir.filePath(QStringLiteral("t.pdf"))), std::unique_ptr<PrintRun::Pages>(pages),
                 QStringLiteral("Printing"));
    // Held half way through the table.
    LayoutGate gate(30000);
    run.start();
    QVERIFY(gate.reached());
    const QProgressBar *bar = run.progressWindow()->bar(0);
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, HangLimit::ms);
    QVERIFY(!pages->pagesKnown());
    QVERIFY2(bar->value() < bar->maximum(), qPrintable(bar->text()));
    run.cancel();
}

namespace {
// The frames of `frame` at any depth, each with its kind and format.
QString framesOf(const QTextFrame *frame)
{
    QString out = qobject_cast<const QTextTable *>(frame) ? QStringLiteral("table(") : QStringLiteral("frame(");
    const QTextFrameFormat format = frame->frameFormat();
    out += QStringLiteral("%1 %2 %3 ").arg(format.border()).arg(format.margin()).arg(format.padding());
    for (const QTextFrame *child : frame->childFrames())
        out += framesOf(child);
    return out + QLatin1Char(')');
}
} // namespace

void TestTextPrinter::nestedTableTakenInPieces_data()
{
    // What the long table is in, from the text in: tables of one cell and
    // frames, each beginning and ending with a line of its own.
    QTest::addColumn<QStringList>("within");
    // Whether a line comes before it in the text.
    QTest::addColumn<bool>("before");
    QTest::newRow("a table") << QStringList{"table"} << true;
    QTest::newRow("a frame") << QStringList{"frame"} << true;
    QTest::newRow("a frame first in the text") << QStringList{"frame"} << false;
    QTest::newRow("a frame in a frame") << QStringList{"frame", "frame"} << true;
    QTest::newRow("a table in a frame") << QStringList{"frame", "table"} << true;
    QTest::newRow("a frame in a table") << QStringList{"table", "frame"} << false;
}

// A long table in the one cell of another, or in a frame, is copied some
// rows a piece, as one in the text is (a copy at once blocks the window over
// a second for 60,000 rows): no piece adds more than a piece's cells to the
// copy, and the copy holds every row once, in order, in frames as the
// text's.
void TestTextPrinter::nestedTableTakenInPieces()
{
    QFETCH(QStringList, within);
    QFETCH(bool, before);
    constexpr int ROWS = TextCopy::cellsTakenAPiece + 10;
    QTextDocument document;
    QTextCursor c(&document);
    if (before)
        paragraph(c, QStringLiteral("Before"), look(12, false));
    QTextCursor in = c;
    for (const QString &kind : qAsConst(within)) {
        QTextFrameFormat format;
        format.setBorder(kind.size());
        format.setMargin(3);
        format.setPadding(2);
        QTextCursor inside;
        if (kind == QLatin1String("table")) {
            inside = in.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
        } else {
            QTextFrame *frame = in.insertFrame(format);
            inside = frame->firstCursorPosition();
            QTextCursor end = frame->lastCursorPosition();
            end.insertText(QStringLiteral("Last in a ") + kind);
        }
        inside.insertText(QStringLiteral("First in a ") + kind);
        inside.insertBlock();
        in = inside;
    }
    longTable(in, 0, ROWS, 3, 1);
    c.movePosition(QTextCursor::End);
    paragraph(c, QStringLiteral("After"), look(12, false));
    int pieces = 0, blocks = 0, most = 0;
    QString copied, frames;
    bool taken = false;
    onA4(300, [&](QPdfWriter &writer) {
        TextPrinter printer(document);
        const auto grown = [&] {
            const int now = printer.textCopy().blockCount();
            most = qMax(most, now - blocks);
            blocks = now;
        };
        printer.setOnTaken([&] {
            taken = true;
            grown();
            copied = printer.textCopy().toPlainText();
            frames = framesOf(printer.textCopy().rootFrame());
        });
        QPainter painter(&writer);
        printer.begin(&writer, &painter);
        while (!taken && printer.paintNext()) {
            ++pieces;
            if (!taken)
                grown();
        }
    });
    QVERIFY(taken);
    QVERIFY2(pieces >= 3 * ROWS / TextCopy::cellsTakenAPiece, qPrintable(QString::number(pieces)));
    QVERIFY2(most <= TextCopy::cellsTakenAPiece + 3, qPrintable(QString::number(most)));
    QCOMPARE(copied, document.toPlainText());
    QCOMPARE(frames, framesOf(document.rootFrame()));
}

QTEST_MAIN(TestTextPrinter)
#include "tst_textprinter.moc"
