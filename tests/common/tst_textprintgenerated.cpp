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

// Texts drawn at random from the structures prints have broken on, printed
// page by page and read back from the PDF written: page for page as Qt's own
// print where that holds the whole text, every word and row once and in
// order past what Qt draws. QVN_PRINT_SEEDS ("9001-9300") draws others.
class TestTextPrintGenerated : public QObject
{
    Q_OBJECT
private slots:
    void generatedAsQt_data();
    void generatedAsQt();
    void tallTablesEveryRow_data();
    void tallTablesEveryRow();
};

void TestTextPrintGenerated::generatedAsQt_data()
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
void TestTextPrintGenerated::generatedAsQt()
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

void TestTextPrintGenerated::tallTablesEveryRow_data()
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
void TestTextPrintGenerated::tallTablesEveryRow()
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

QTEST_MAIN(TestTextPrintGenerated)
#include "tst_textprintgenerated.moc"
