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

// The copy of the text a print takes in pieces while the window answers:
// a piece copies a part of a long text or table, at any depth; the copy
// holds what the text does, and an edit before it is whole fails the print.
class TestTextCopy : public QObject
{
    Q_OBJECT
private slots:
    void changedBeforeCopied_data();
    void changedBeforeCopied();
    void tableTakenInRows_data();
    void tableTakenInRows();
    void nestedTableTakenInPieces_data();
    void nestedTableTakenInPieces();
};

void TestTextCopy::changedBeforeCopied_data()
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
void TestTextCopy::changedBeforeCopied()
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
// The cells a piece of tableTakenInRows's copies takes: its tables are then
// of a few pages, not thirty (nestedTableTakenInPieces copies a piece as
// the program does).
constexpr int TEST_PIECE = 150;

// Copies take TEST_PIECE cells a piece while it lives.
struct ShortPieces {
    ShortPieces() { TextCopy::setCellsTakenAPiece(TEST_PIECE); }
    ~ShortPieces() { TextCopy::setCellsTakenAPiece(TextCopy::cellsTakenAPiece); }
};
} // namespace

void TestTextCopy::tableTakenInRows_data()
{
    QTest::addColumn<Build>("build");
    // Rows of three cells enough for two pieces or more, and of more list
    // items than a piece joins.
    constexpr int ROWS = TEST_PIECE / 3 + 50;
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

// A long table is copied some rows a piece (a copy at once blocks the window
// in proportion to its cells): the copy holds what the text does, spans,
// formats, pictures and the paragraphs around included, and prints as Qt
// prints the text.
void TestTextCopy::tableTakenInRows()
{
    QFETCH(Build, build);
    const ShortPieces shortPieces;
    QTextDocument document;
    build(document);
    const QVector<QStringList> expected = pageLines(printed(document, 1200, true));
    QVERIFY(expected.size() > 1);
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
    const int aPiece = TEST_PIECE;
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

void TestTextCopy::nestedTableTakenInPieces_data()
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
void TestTextCopy::nestedTableTakenInPieces()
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

QTEST_MAIN(TestTextCopy)
#include "tst_textcopy.moc"
