/*
 * Builds real main windows under Qt Test and checks what the user meets: texts, menus, tool bar,
 * dialogs, and what is kept when the program ends. Dialogs go to a recorder, so no test waits for
 * a click. The two tests that end the program get their window from one helper, which gives null
 * when the workspace has no problem, and they skip then. Both then compare the stored settings
 * with the problem's text, look for the autosave files and wait for the window to delete itself.
 * Settings and autosaves are shared by the tests, so they are cleared before every test and data
 * row.
 */
#include "shell/mainwindow.h"

#include "common/buildinfo.h"
#include "dialogrecorder.h"
#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "shell/mainwidget.h"
#include "hanglimit.h"
#include "shellsandbox.h"
#include "stderrcapture.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

// The main window: title, size, menus, tool bar, about box, and the two ways
// to end the program (the quit question and the window system's close).
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void titleSizeAndAbout();
    void menus_data();
    void menus();
    void toolBarOrder();
    void quitQuestion_data();
    void quitQuestion();
    void closeThroughWindowSystem();

private:
    // A shown window whose workspace is built; null (and no window) otherwise.
    static MainWindow *shownWindow();
    static QStringList entries(const QList<QAction *> &actions);

    std::unique_ptr<ShellSandbox> sandbox;
};

void TestMainWindow::initTestCase()
{
    sandbox.reset(new ShellSandbox(QStringLiteral("tst_mainwindow")));
}

void TestMainWindow::init()
{
    // Qt Test calls this before each data row too. The cancel rows need that: "search, ok" stores
    // a "problem" key, and "idle, cancel" after it expects that key to be empty.
    ShellSandbox::clearSettings();
    sandbox->removeAutosaves();
}

MainWindow *TestMainWindow::shownWindow()
{
    // The caller gets a bare pointer because the window deletes itself on close; callers hold it
    // in a QPointer, which turns null at that moment.
    auto *w = new MainWindow;
    if (!w->workspace()->problem()) {
        delete w;
        return nullptr;
    }
    w->show();
    return w;
}

// Texts of the actions, "|" for a separator, "[widget]" for a widget.
QStringList TestMainWindow::entries(const QList<QAction *> &actions)
{
    // Text and status tip are joined, so one expected entry such as "&Exit / Quit" checks both.
    QStringList out;
    for (QAction *a : actions) {
        if (a->isSeparator())
            out << "|";
        else if (qobject_cast<QWidgetAction *>(a))
            out << "[widget]";
        else
            out << a->text() + " / " + a->statusTip();
    }
    return out;
}

void TestMainWindow::titleSizeAndAbout()
{
    // Made before the window, so that a box raised while the window is built would be recorded and
    // fail the isEmpty check below.
    DialogRecorder dialogs;
    QPointer<MainWindow> w(new MainWindow);
    // The date the library was built on, as it reports it: the test itself may
    // be compiled on another day.
    const QString built = qvnBuildDate();
    // A day below ten is padded with a space, not a zero: "Mar  7 2021", with two spaces, matches
    // and "Mar 07 2021" does not.
    QVERIFY2(QRegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$").match(built).hasMatch(), qPrintable(built));
    QCOMPARE(w->windowTitle(), QString("Quelvan 3.2.10 (") + built + ")");
    QCOMPARE(w->minimumSize(), QSize(500, 600));
    // The tests that end the program rely on this attribute when they wait for their QPointer to
    // become null.
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->centralWidget(), static_cast<QWidget *>(w->workspace()));
    QVERIFY(dialogs.requests.isEmpty());

    w->about();
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogSeam::Request box = dialogs.requests.first();
    QCOMPARE(box.kind, DialogSeam::About);
    QCOMPARE(box.title, QString("About Quelvan III"));
    // The toolkit the program runs with, not the one it was written for.
    QVERIFY2(box.text.startsWith(QString("<b>QVN Version :</b> <br>3.2.10 ( Qt-") + qVersion() + " )"),
             qPrintable(box.text));

    // The termination line is expected from the window's destruction, so the capture starts just
    // before the delete.
    StderrCapture err;
    delete w;
    QVERIFY(err.text().contains("QVN 3.2.10 terminated.\n"));
}

void TestMainWindow::menus_data()
{
    // The index is the menu's position in the menu bar.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("optimization") << 0 << "Optimization"
                                  << QStringList{"Run / Run", "Halt / Halt", "Clear database / Clear database",
                                                 "Rebuild database / Rebuild database"};
    QTest::newRow("windows") << 1 << "Windows"
                             << QStringList{"White board / White Board", "Graph / Graph",
                                            "Results Explorer / Results Explorer"};
    QTest::newRow("help") << 2 << "&Help"
                          << QStringList{"&Documentation / Documentation",
                                         "&About / Some information on the software"};
}

void TestMainWindow::menus()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    // A unique_ptr can own this window because it is never closed here, so WA_DeleteOnClose does
    // not delete it a second time.
    std::unique_ptr<MainWindow> w(new MainWindow);
    const QList<QAction *> bar = w->menuBar()->actions();
    // A failed QCOMPARE leaves the function, so at(index) below is not reached with an index out
    // of range.
    QCOMPARE(bar.size(), 3);
    QCOMPARE(bar.at(index)->text(), title);
    QCOMPARE(entries(bar.at(index)->menu()->actions()), items);
    for (QAction *a : bar.at(index)->menu()->actions())
        QVERIFY(a->shortcut().isEmpty());
}

void TestMainWindow::toolBarOrder()
{
    std::unique_ptr<MainWindow> w(new MainWindow);
    // Direct children only: a tool bar deeper inside the workspace would not count.
    QCOMPARE(w->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(w->toolBar()->windowTitle(), QString("Edit"));
    // The expected list stands in parentheses because the preprocessor would otherwise split the
    // macro's arguments at the commas between the braces.
    QCOMPARE(entries(w->toolBar()->actions()),
             (QStringList{"&Exit / Quit", "|", "Run / Run", "Halt / Halt", "Clear database / Clear database",
                          "Rebuild database / Rebuild database", "|", "&Documentation / Documentation",
                          "&About / Some information on the software", "|", "[widget]", "Graph / Graph",
                          "White board / White Board", "Results Explorer / Results Explorer"}));
    // Searched for among the children, because QMainWindow::statusBar() creates a status bar when
    // there is none.
    QVERIFY(w->findChildren<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

void TestMainWindow::quitQuestion_data()
{
    QTest::addColumn<bool>("searching");
    // The button travels as an int and is cast back to a StandardButton in the dialog handler.
    QTest::addColumn<int>("answer");
    QTest::newRow("search, cancel") << true << int(QMessageBox::Cancel);
    QTest::newRow("search, ok") << true << int(QMessageBox::Ok);
    QTest::newRow("idle, cancel") << false << int(QMessageBox::Cancel);
}

void TestMainWindow::quitQuestion()
{
    QFETCH(bool, searching);
    QFETCH(int, answer);
    QPointer<MainWindow> w(shownWindow());
    if (!w)
        QSKIP("the workspace constructor does not build the boards in this tree");
    MainWidget *work = w->workspace();
    // Halt is off until a search starts; a running search switches both.
    QVERIFY(w->runAction()->isEnabled());
    QVERIFY(!w->haltAction()->isEnabled());
    if (searching) {
        QVERIFY(ShellSandbox::startSearch(work));
        // The wait runs the event loop until Halt is enabled; Run is then checked at once, as both
        // must have switched by that time.
        QTRY_VERIFY_WITH_TIMEOUT(w->haltAction()->isEnabled(), HangLimit::ms);
        QVERIFY(!w->runAction()->isEnabled());
    }

    DialogRecorder dialogs;
    // The search is halted before the question comes.
    bool runningAtQuestion = true;
    // The handler appends the request itself, since the checks below read it from the recorder. It
    // samples isRunning() while the question is open; after quitQVN() returns, the order of halt
    // and question could no longer be told.
    DialogSeam::setHandler([&](const DialogSeam::Request &r) {
        dialogs.requests.append(r);
        runningAtQuestion = work->isRunning();
        return DialogSeam::Answer{QString(), QMessageBox::StandardButton(answer)};
    });
    w->quitQVN();
    // The handler refers to local variables, so it is removed before the checks, any of which may
    // leave the function on failure.
    DialogSeam::setHandler(DialogSeam::Handler());
    QCOMPARE(dialogs.requests.size(), 1);
    const DialogSeam::Request q = dialogs.requests.first();
    QCOMPARE(q.kind, DialogSeam::Question);
    QCOMPARE(q.title, QString("Really quit?"));
    QCOMPARE(q.text, QString("Are you sure you want to quit QVN?"));
    QCOMPARE(q.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(!runningAtQuestion);

    if (answer == QMessageBox::Cancel) {
        // The program goes on; a halted search stays halted.
        QVERIFY(!w.isNull());
        QVERIFY(w->isVisible());
        QVERIFY(!work->isRunning());
        // A cancelled quit stores nothing: a missing key reads as an empty string.
        QCOMPARE(QSettings().value("problem").toString(), QString());
        if (searching)
            QTRY_VERIFY_WITH_TIMEOUT(w->runAction()->isEnabled(), HangLimit::ms);
        // After a cancel nothing else deletes the window.
        delete w;
        return;
    }
    // The workspace is the window's central widget and goes with it, so it is read before the wait
    // at the end lets the window be deleted.
    const QString problemText = work->problem()->saveString();
    QCOMPARE(QSettings().value("problem").toString(), problemText);
    QVERIFY(!QSettings().value("graph").toString().isEmpty());
    QVERIFY(QFile::exists(ShellSandbox::dataFolder() + "/.qvnpb"));
    QVERIFY(QFile::exists(ShellSandbox::dataFolder() + "/.qvngr"));
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), HangLimit::ms);
}

void TestMainWindow::closeThroughWindowSystem()
{
    DialogRecorder dialogs;
    QPointer<MainWindow> w(shownWindow());
    if (!w)
        QSKIP("the workspace constructor does not build the boards in this tree");
    MainWidget *work = w->workspace();
    QVERIFY(ShellSandbox::startSearch(work));
    OPTManager *manager = work->jobManager();
    // Taken before the close, after which the workspace may be gone.
    const QString problemText = work->problem()->saveString();
    // close() returns true only if the window accepted the close.
    QVERIFY(w->close());
    // No question; the search ended before the save, nothing was killed.
    QVERIFY(dialogs.requests.isEmpty());
    // The manager is asked only while the window still lives, as the pointer may not outlast it.
    if (!w.isNull())
        QVERIFY(manager->isFinished());
    QCOMPARE(QSettings().value("problem").toString(), problemText);
    QVERIFY(!QSettings().value("graph").toString().isEmpty());
    // Only the key's presence is checked, not its value.
    QVERIFY(QSettings().contains("reload"));
    QVERIFY(QFile::exists(ShellSandbox::dataFolder() + "/.qvnpb"));
    QVERIFY(QFile::exists(ShellSandbox::dataFolder() + "/.qvngr"));
    // Deletion on close is deferred to the event loop, which this wait keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), HangLimit::ms);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
