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

// A print of a text as it runs in slices: its progress before and within
// the layout, Cancel and every end of the program wherever the print is
// (the layout held within Qt's layout of a long table by a gate), and a text
// too long to print.
class TestPrintEnd : public QObject
{
    Q_OBJECT
private slots:
    void pastThePrintLimitRefused();
    void progressBeforeAnyLayout_data();
    void progressBeforeAnyLayout();
    void cancelOnceCopied();
    void endsWithinATable_data();
    void endsWithinATable();
    void progressWithinATable();
};

// A text taller than a print can hold even at the least resolution fails
// the print as soon as its layout is done, saying why and how many pages it
// would take, and the file it would replace stays. Paragraphs far apart
// make a text of some 9,000 pages quickly: a print holds some 7,600 A4
// pages, a tenth of that if the bound is loosened tenfold.
void TestPrintEnd::pastThePrintLimitRefused()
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

void TestPrintEnd::progressBeforeAnyLayout_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled at once") << true;
    QTest::newRow("printed") << false;
}

// The progress window shows before the text is laid out, and Cancel at the
// first slice ends the print with nothing written.
void TestPrintEnd::progressBeforeAnyLayout()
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
void TestPrintEnd::cancelOnceCopied()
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

void TestPrintEnd::endsWithinATable_data()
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
void TestPrintEnd::endsWithinATable()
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

// While a long table is laid out (one call of Qt's), the progress window
// moves: its bar leaves 0 before the pages are known.
void TestPrintEnd::progressWithinATable()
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

QTEST_MAIN(TestPrintEnd)
#include "tst_printend.moc"
