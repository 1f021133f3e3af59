#include "common/dialogseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// The real message boxes, shown without a test handler.
class TestDialogSeam : public QObject
{
    Q_OBJECT
private slots:
    void boxesShowTextAsTyped_data();
    void boxesShowTextAsTyped();
};

void TestDialogSeam::boxesShowTextAsTyped_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("press");
    QTest::newRow("warning") << int(DialogSeam::Warning) << int(QMessageBox::Ok);
    QTest::newRow("critical") << int(DialogSeam::Critical) << int(QMessageBox::Ok);
    QTest::newRow("information") << int(DialogSeam::Information) << int(QMessageBox::Ok);
    QTest::newRow("question, no") << int(DialogSeam::Question) << int(QMessageBox::No);
    QTest::newRow("question, yes") << int(DialogSeam::Question) << int(QMessageBox::Yes);
}

// A box's text may name a file the user chose: markup in it is shown, not
// obeyed, and the box answers with the button pressed.
void TestDialogSeam::boxesShowTextAsTyped()
{
    QFETCH(int, kind);
    QFETCH(int, press);
    const QString text = "Cannot open file /tmp/<b>bold</b>.g6";
    QString seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        seenText = box->text();
        seenFormat = box->textFormat();
        if (QAbstractButton *b = box->button(QMessageBox::StandardButton(press)))
            b->click();
        else
            box->reject();
    });
    poll.start();
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    switch (DialogSeam::Kind(kind)) {
    case DialogSeam::Warning:
        answer = DialogSeam::warning(nullptr, "Opening", text);
        break;
    case DialogSeam::Critical:
        answer = DialogSeam::critical(nullptr, "Error", text);
        break;
    case DialogSeam::Information:
        answer = DialogSeam::information(nullptr, "Note", text);
        break;
    default:
        answer = DialogSeam::question(nullptr, "Question", text);
        break;
    }
    QCOMPARE(seenText, text);
    QCOMPARE(seenFormat, Qt::PlainText);
    QCOMPARE(int(answer), press);
}

QTEST_MAIN(TestDialogSeam)
#include "tst_dialogseam.moc"
