/*
 * Tests DialogSeam in two ways: through the real message boxes and save dialog, which timers
 * operate while the call blocks, and through a handler that answers in their place and records
 * each request. Rows give the files that exist, the scripted answers and the expected result. The
 * scripts are used up from the front, so a leftover entry shows a window that never came. The
 * handler outlives the test that sets it and has to be cleared again, and the test that ends all
 * dialogs has to stay last, since Qt Test runs the slots in the order declared.
 */
#include "common/dialogseam.h"
#include "filekit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// The real message boxes and save dialog, shown without a test handler, and
// what the seam makes of the save dialog's answer.
class TestDialogSeam : public QObject
{
    Q_OBJECT
private slots:
    void boxesShowTextAsTyped_data();
    void boxesShowTextAsTyped();
    void suffixedNameAsked_data();
    void suffixedNameAsked();
    void typedNames_data();
    void typedNames();
    // Last: the program's end is for good.
    void endAllClosesAndRefuses();
};

namespace {
// Files (or, ending in "/", folders) made in `root`.
bool makeFiles(const QString &root, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = root + QLatin1Char('/') + name;
        // The slash at the end is the only mark of a folder, as in sub/; mkpath also succeeds when
        // the folder is already there.
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        // A row may list runs.v2/energy.txt without listing runs.v2/, so it needs this write to
        // make the parent folder as well.
        if (!FileKit::write(path, "old"))
            return false;
    }
    return true;
}

QString under(const QString &root, const QString &name)
{
    // An empty name means cancelled and must stay empty; joined to the root it would become the
    // folder's path and look like an answer.
    return name.isEmpty() ? QString() : root + QLatin1Char('/') + name;
}
} // namespace

void TestDialogSeam::boxesShowTextAsTyped_data()
{
    // The enums travel as int, so the columns need no metatype of their own; the test casts them
    // back.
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
    // Under Qt's automatic format the tags could be taken for rich text, and the user would see a
    // name that is not the file's.
    const QString text = "Cannot open file /tmp/<b>bold</b>.g6";
    QString seenText;
    // Starts as a format other than the expected one, so the check below cannot pass unless a box
    // was really seen.
    Qt::TextFormat seenFormat = Qt::AutoText;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so the box is read and answered once.
        poll.stop();
        seenText = box->text();
        seenFormat = box->textFormat();
        // If the box lacks the expected button it is rejected instead, so that the blocked call
        // below still returns.
        if (QAbstractButton *b = box->button(QMessageBox::StandardButton(press)))
            b->click();
        else
            box->reject();
    });
    poll.start();
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    // The call made here blocks until the timer has answered the box, so seenText and seenFormat
    // are filled in by the time it returns. Question is handled by the default case.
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

void TestDialogSeam::suffixedNameAsked_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("chosen");   // the dialog's answers in turn, "" = cancelled
    QTest::addColumn<QList<int> >("replace");  // the answers to the replace question in turn
    QTest::addColumn<QString>("saved");        // what the caller gets, "" = nothing to save
    QTest::addColumn<QStringList>("asked");    // the files the replace question named
    // An empty list says that the seam itself must not ask; the test's handler has no replace
    // answer ready then.
    const QList<int> yes{QMessageBox::Yes}, no{QMessageBox::No}, none;
    QTest::newRow("bare name, suffixed file exists, replaced")
        << QStringList{"energy.qvn3"} << "*.qvn3" << QStringList{"energy"} << yes << "energy.qvn3"
        << QStringList{"energy.qvn3"};
    // Only the last part of the path counts for the suffix: runs.v2 has a dot but energy has none,
    // so .qvn3 is added. After No the dialog comes back, and the empty second answer cancels it.
    QTest::newRow("dot in a folder, kept, cancelled")
        << QStringList{"runs.v2/energy.qvn3"} << "*.qvn3" << QStringList{"runs.v2/energy", ""} << no << ""
        << QStringList{"energy.qvn3"};
    QTest::newRow("dot in a folder, kept, another name")
        << QStringList{"runs.v2/energy.qvn3"} << "*.qvn3" << QStringList{"runs.v2/energy", "runs.v2/other"} << no
        << "runs.v2/other.qvn3" << QStringList{"energy.qvn3"};
    // The result keeps sub/../ as the dialog gave it, while the question names just the file.
    QTest::newRow("parent folder") << QStringList{"energy.g6", "sub/"} << "*.g6" << QStringList{"sub/../energy"} << yes
                                   << "sub/../energy.g6" << QStringList{"energy.g6"};
    // Each No opens the dialog again, and each new name is checked afresh: a leads to a.txt, b to
    // b.txt, then the cancel ends the loop with nothing to save.
    QTest::newRow("asked twice, kept twice")
        << QStringList{"a.txt", "b.txt"} << "*.txt" << QStringList{"a", "b", ""} << QList<int>{QMessageBox::No, QMessageBox::No}
        << "" << QStringList{"a.txt", "b.txt"};
    // The name comes back unchanged, so the dialog's own overwrite question has covered it and a
    // second one would be a repeat.
    QTest::newRow("suffix typed: the dialog asked") << QStringList{"energy.qvn3"} << "*.qvn3" << QStringList{"energy.qvn3"}
                                                    << none << "energy.qvn3" << QStringList();
    // A name that already has a suffix is left alone: the result is energy.txt and not
    // energy.txt.qvn3, so the existing energy.qvn3 is not at stake.
    QTest::newRow("another suffix typed") << QStringList{"energy.qvn3"} << "*.qvn3" << QStringList{"energy.txt"} << none
                                          << "energy.txt" << QStringList();
    QTest::newRow("nothing there") << QStringList() << "*.dqvn3" << QStringList{"fresh"} << none << "fresh.dqvn3"
                                   << QStringList();
    // What counts is the name after the suffix is added: energy exists, but energy.txt will be
    // written and is free.
    QTest::newRow("the bare name exists, not the suffixed one")
        << QStringList{"energy"} << "*.txt" << QStringList{"energy"} << none << "energy.txt" << QStringList();
    // With no filter there is no suffix to add, and the name is returned as chosen.
    QTest::newRow("no filter") << QStringList{"quelvan.tar"} << "" << QStringList{"quelvan.tar"} << none << "quelvan.tar"
                               << QStringList();
    QTest::newRow("cancelled") << QStringList{"energy.qvn3"} << "*.qvn3" << QStringList{""} << none << "" << QStringList();
}

// The name written is the one the replace question was asked about: a suffix
// added to the dialog's answer names another file, which is asked about; No
// goes back to the dialog at that name.
void TestDialogSeam::suffixedNameAsked()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, filter);
    QFETCH(QStringList, chosen);
    QFETCH(QList<int>, replace);
    QFETCH(QString, saved);
    QFETCH(QStringList, asked);
    QTemporaryDir dir;
    QVERIFY(makeFiles(dir.path(), existing));
    QList<DialogSeam::Request> requests;
    // The handler stands in for both the dialog and the question. It captures locals by reference,
    // so it must be removed before they go out of scope.
    DialogSeam::setHandler([&](const DialogSeam::Request &r) {
        requests << r;
        DialogSeam::Answer a;
        // When a script has run out the answer is a cancel, so a seam that asks too often still
        // comes to an end and the request list shows the extra question.
        if (r.kind == DialogSeam::SaveFile)
            a.fileName = chosen.isEmpty() ? QString() : under(dir.path(), chosen.takeFirst());
        else
            a.button = QMessageBox::StandardButton(replace.isEmpty() ? QMessageBox::Cancel : replace.takeFirst());
        return a;
    });
    const QString got = DialogSeam::getSaveFileName(nullptr, QStringLiteral("Save as"), dir.path(), filter);
    // Cleared before the first check, because a failing QCOMPARE returns at once and would leave a
    // handler that refers to dead locals.
    DialogSeam::setHandler(DialogSeam::Handler());
    QCOMPARE(got, under(dir.path(), saved));
    // Answers left over mean that the seam opened the dialog, or asked to replace, fewer times
    // than the row expects.
    QVERIFY(chosen.isEmpty());
    QVERIFY(replace.isEmpty());
    QStringList named;
    // Replays the requests in order, with named growing by one at each question. For the row with
    // a and b kept, the dialog must open at the folder, then at a.txt, then at b.txt.
    for (const DialogSeam::Request &r : requests) {
        if (r.kind == DialogSeam::SaveFile) {
            // The dialog opens where it was asked to, then at the name refused.
            if (named.isEmpty())
                QCOMPARE(r.dir, dir.path());
            else
                QCOMPARE(QFileInfo(r.dir).fileName(), named.last());
            continue;
        }
        // Besides save dialogs the seam may send only replace questions, with No as the default so
        // that a stray Return does not overwrite a file.
        QCOMPARE(r.kind, DialogSeam::Question);
        QCOMPARE(r.title, QString("Save as"));
        QCOMPARE(r.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(r.defaultButton, QMessageBox::No);
        // The file is the text up to the first space, which works because no name in these rows
        // that is asked about has a space. The whole sentence is then compared as well.
        const QString file = r.text.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(r.text, file + QStringLiteral(" already exists.\nDo you want to replace it?"));
        named << file;
    }
    // Checks the order and the number of questions along with the names, so a file asked about
    // twice fails too.
    QCOMPARE(named, asked);
}

void TestDialogSeam::typedNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("start");   // the folder the dialog opens in, under the test folder
    QTest::addColumn<QStringList>("steps"); // "type:<name>" (then Save), "cancel", "box:<text part>:<Ok|Yes|No>"
    QTest::addColumn<QString>("saved");
    // A box step has three parts split at the colons: the word box, a piece of the text the box
    // must contain, and the button to press. The piece itself can therefore hold no colon.
    const QString refusal = QStringLiteral("box:cannot contain a double quote:Ok");
    QTest::newRow("double quote refused, then cancelled")
        << QStringList() << "" << QStringList{"type:5\" disk", refusal, "cancel"} << "";
    // After the refusal the same dialog is still open, so the next step types into it again; the
    // spaces stay and .txt is added.
    QTest::newRow("double quote refused, then the name without it")
        << QStringList() << "" << QStringList{"type:5\" disk", refusal, "type:5 inch disk"} << "5 inch disk.txt";
    // Only %D is replaced, by the test folder; %1, the Greek letters and the & reach the field as
    // they are. The quotes around x are what brings the refusal.
    QTest::newRow("quoted names and a command line")
        << QStringList{"x.txt"} << "" << QStringList{QString::fromUtf8("type:%D/ενέργεια -n %1 \"x\" & y"), refusal, "cancel"}
        << "";
    QTest::newRow("dot in a folder, the suffixed file kept")
        << QStringList{"runs.v2/energy.txt"} << ""
        << QStringList{"type:%D/runs.v2/energy", "box:energy.txt already exists:No", "cancel"} << "";
    QTest::newRow("dot in a folder, the suffixed file replaced")
        << QStringList{"runs.v2/energy.txt"} << ""
        << QStringList{"type:%D/runs.v2/energy", "box:energy.txt already exists:Yes"} << "runs.v2/energy.txt";
    // The dialog opens in sub and the typed path leads out of it, so the file asked about is the
    // one in the parent folder.
    QTest::newRow("parent folder") << QStringList{"energy.txt", "sub/"} << "sub"
                                   << QStringList{"type:../energy", "box:energy.txt already exists:Yes"} << "energy.txt";
    // No brings the dialog back, and other is free, so it is accepted without a further box.
    QTest::newRow("bare name, the suffixed file exists")
        << QStringList{"energy.txt"} << "" << QStringList{"type:energy", "box:energy.txt already exists:No", "type:other"}
        << "other.txt";
    QTest::newRow("a new name") << QStringList() << "" << QStringList{"type:fresh"} << "fresh.txt";
}

// The real save dialog, typed into: a name with a double quote is refused in a
// box and the dialog stays open; a name that gets the suffix is asked about
// under that name. Only the file typed can be the answer.
void TestDialogSeam::typedNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    QVERIFY(makeFiles(dir.path(), existing));
    QStringList problems;
    bool busy = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        // The innermost modal window: the save dialog, or a box that lies on top of it.
        QWidget *modal = QApplication::activeModalWidget();
        if (busy || !modal)
            return;
        // A window with no step left is unexpected. It is noted and closed, so that the test fails
        // with a message instead of hanging.
        if (steps.isEmpty()) {
            const auto *box = qobject_cast<QMessageBox *>(modal);
            problems << QStringLiteral("one window more: ") + (box ? box->text() : modal->windowTitle());
            busy = true;
            QTimer::singleShot(0, modal, [&busy, modal] {
                busy = false;
                modal->close();
            });
            return;
        }
        const QString step = steps.takeFirst();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            const QStringList parts = step.split(QLatin1Char(':'));
            // A wrong box is noted but still answered, so the run reaches its end. Both values go
            // in through one arg call, so a %1 inside the step is not filled in turn.
            if (parts.value(0) != QLatin1String("box") || !box->text().contains(parts.value(1)))
                problems << QStringLiteral("box \"%1\" at step %2").arg(box->text(), step);
            const QMap<QString, QMessageBox::StandardButton> buttons{
                {"Ok", QMessageBox::Ok}, {"Yes", QMessageBox::Yes}, {"No", QMessageBox::No}};
            // An unknown label falls back to Ok. If the box has no such button the pointer is
            // null, and the queued call rejects the box.
            QAbstractButton *press = box->button(buttons.value(parts.value(2), QMessageBox::Ok));
            busy = true;
            QTimer::singleShot(0, box, [&busy, box, press] {
                busy = false;
                press ? press->click() : box->reject();
            });
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            problems << QStringLiteral("unexpected window at step ") + step;
            return;
        }
        // Set before the step is carried out, so that ticks before the queued call do not take the
        // next one.
        busy = true;
        if (step.startsWith(QLatin1String("type:"))) {
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (field) {
                // Typed into the field, which has the focus as it has for a user.
                QApplication::setActiveWindow(dialog);
                field->setFocus();
                // Noted as a problem because the name would then not be typed under the conditions
                // a user has, even though setText works without focus.
                if (!field->hasFocus())
                    problems << QStringLiteral("the name field has no focus");
                // The first five characters are the type: prefix. In type:%D/runs.v2/energy the
                // rest becomes the full path of energy in the test folder.
                field->setText(step.mid(5).replace(QLatin1String("%D"), dir.path()));
            }
            else
                problems << QStringLiteral("no name field");
            // accept may open a refusal or replace box and not return until that box closes.
            // Queuing it lets this tick end first, and busy is cleared before the call so that
            // later ticks can answer the box.
            QTimer::singleShot(0, dialog, [&busy, dialog] {
                busy = false;
                QMetaObject::invokeMethod(dialog, "accept"); // as the Save button does
            });
        } else {
            // A step meant for a box that finds the dialog instead is noted, and the dialog is
            // then cancelled like any other.
            if (step != QLatin1String("cancel"))
                problems << QStringLiteral("dialog at step ") + step;
            QTimer::singleShot(0, dialog, [&busy, dialog] {
                busy = false;
                dialog->reject();
            });
        }
    });
    poll.start();
    // An empty start opens the dialog in the test folder itself; sub opens it one level down.
    const QString folder = start.isEmpty() ? dir.path() : dir.filePath(start);
    const QString got = DialogSeam::getSaveFileName(nullptr, QStringLiteral("Save as"), folder, QStringLiteral("*.txt"));
    poll.stop();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(steps.isEmpty(), qPrintable(QStringLiteral("steps left: ") + steps.join(QLatin1String(", "))));
    // Cleaning turns sub/../energy.txt into energy.txt before the comparison. Empty is handled
    // apart on both sides, so that a cancel is not turned into a folder's path.
    QCOMPARE(got.isEmpty() ? QString() : QDir::cleanPath(got), saved.isEmpty() ? QString() : dir.filePath(saved));
}

// At the program's end the open box closes with its way out, and every later
// box and dialog is refused at once, unseen: no handler is asked either.
void TestDialogSeam::endAllClosesAndRefuses()
{
    bool wasOpen = false;
    // Fires inside the event loop of the question below, when the box is already up. wasOpen
    // records that, so an answer given without any box cannot pass.
    QTimer::singleShot(0, [&wasOpen] {
        wasOpen = QApplication::activeModalWidget() != nullptr;
        DialogSeam::endAll();
    });
    // No is this box's way out, so the end of the program counts as a refusal to replace the file.
    QCOMPARE(DialogSeam::question(nullptr, "Replace?", "Replace the file?"), QMessageBox::No);
    QVERIFY(wasOpen);
    QVERIFY(DialogSeam::ending());

    int asked = 0;
    // Would answer with Yes and a path, the opposite of each refusal expected below, so a call
    // that reached it would show in the result as well as in the count.
    DialogSeam::setHandler([&asked](const DialogSeam::Request &) {
        ++asked;
        return DialogSeam::Answer{QStringLiteral("/tmp/chosen"), QMessageBox::Yes};
    });
    // The refusal depends on the buttons offered: Cancel where there is one, No for the usual Yes
    // and No, and Ok for a warning that has nothing else.
    QCOMPARE(DialogSeam::question(nullptr, "Really quit?", "Quit?", QMessageBox::Ok | QMessageBox::Cancel),
             QMessageBox::Cancel);
    QCOMPARE(DialogSeam::question(nullptr, "New", "Clear the board?"), QMessageBox::No);
    QCOMPARE(DialogSeam::warning(nullptr, "Warning", "Failed to save data."), QMessageBox::Ok);
    // The file and folder dialogs refuse with an empty name, the same as a cancel, so callers need
    // no separate case for the program's end.
    QCOMPARE(DialogSeam::getOpenFileName(nullptr, "Open", QDir::tempPath(), "*.qvn3"), QString());
    QCOMPARE(DialogSeam::getSaveFileName(nullptr, "Save", QDir::tempPath(), "*.qvn3"), QString());
    QCOMPARE(DialogSeam::getExistingDirectory(nullptr, "Folder", QDir::tempPath()), QString());
    QVERIFY(!DialogSeam::print(nullptr, nullptr));
    DialogSeam::setHandler(DialogSeam::Handler());
    // The handler was set during all the calls above, so a count of 0 shows that the refusal comes
    // before any handler is asked.
    QCOMPARE(asked, 0);
}

QTEST_MAIN(TestDialogSeam)
#include "tst_dialogseam.moc"
