/*
 * Checks a PreferenceWindow on its own through its accessors, slots and signals. Each test builds
 * a fresh window on the stack, so no box state passes from one test to another. Spies are attached
 * before the boxes or the button are touched, and their counts tell a user's click, which must
 * emit, from a slot call, which must stay silent.
 */
#include "shell/preferencewindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestPreferenceWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void settingBoxesEmitsNothing();
    void clicksEmitNewState_data();
    void clicksEmitNewState();
    void buttonEmitsEveryClick();
};

void TestPreferenceWindow::layout()
{
    PreferenceWindow w;
    // The cast gives null for another kind of layout, and the check then leaves the test before
    // grid is dereferenced.
    auto *grid = qobject_cast<QGridLayout *>(w.layout());
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 1);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), w.reloadBox());
    QCOMPARE(grid->itemAtPosition(1, 0)->widget(), w.ignoreUpdatesBox());
    QCOMPARE(grid->itemAtPosition(2, 0)->widget(), w.changeWdButton());
    QCOMPARE(w.reloadBox()->text(), QString("Reload environment"));
    QCOMPARE(w.ignoreUpdatesBox()->text(), QString("Ignore updates"));
    QCOMPARE(w.changeWdButton()->text(), QString("Change working directory"));
    QCOMPARE(w.changeWdButton()->toolTip(), QString("Change QVN working directory"));
    QVERIFY(w.reloadBox()->toolTip().isEmpty());
    QVERIFY(!w.reloadBox()->isChecked());
    QVERIFY(!w.ignoreUpdatesBox()->isChecked());
    QVERIFY(!w.parent());
}

// The workspace sets the boxes from the store; that must not write them back.
void TestPreferenceWindow::settingBoxesEmitsNothing()
{
    PreferenceWindow w;
    QSignalSpy reload(&w, &PreferenceWindow::signal_set_reload);
    QSignalSpy ask(&w, &PreferenceWindow::signal_set_ask_update);
    // The boxes start unchecked, so true and then false are both real changes of state, each a
    // chance for a wrong emission.
    w.slot_reload(true);
    w.slot_ask_update(true);
    QVERIFY(w.reloadBox()->isChecked());
    QVERIFY(w.ignoreUpdatesBox()->isChecked());
    w.slot_reload(false);
    w.slot_ask_update(false);
    QVERIFY(!w.reloadBox()->isChecked());
    QVERIFY(!w.ignoreUpdatesBox()->isChecked());
    QCOMPARE(reload.count(), 0);
    QCOMPARE(ask.count(), 0);
}

void TestPreferenceWindow::clicksEmitNewState_data()
{
    QTest::addColumn<bool>("ignoreBox");
    QTest::newRow("Reload environment") << false;
    QTest::newRow("Ignore updates") << true;
}

void TestPreferenceWindow::clicksEmitNewState()
{
    QFETCH(bool, ignoreBox);
    PreferenceWindow w;
    QCheckBox *box = ignoreBox ? w.ignoreUpdatesBox() : w.reloadBox();
    // One conditional can pick either signal only because both have the same signature.
    QSignalSpy spy(&w, ignoreBox ? &PreferenceWindow::signal_set_ask_update : &PreferenceWindow::signal_set_reload);
    QSignalSpy other(&w, ignoreBox ? &PreferenceWindow::signal_set_reload : &PreferenceWindow::signal_set_ask_update);
    box->click();
    box->click();
    // Two clicks have left the box unchecked; these calls check it silently, so the third click
    // must emit false. Were the slots ignored, it would emit true.
    w.slot_reload(true);
    w.slot_ask_update(true);
    box->click();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(spy.at(2).at(0).toBool(), false);
    QCOMPARE(other.count(), 0);
}

void TestPreferenceWindow::buttonEmitsEveryClick()
{
    PreferenceWindow w;
    QSignalSpy spy(&w, &PreferenceWindow::signal_change_wd);
    QSignalSpy reload(&w, &PreferenceWindow::signal_set_reload);
    for (int i = 0; i < 3; ++i)
        w.changeWdButton()->click();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(reload.count(), 0);
}

// Widgets need the QApplication this macro creates.
QTEST_MAIN(TestPreferenceWindow)
#include "tst_preferencewindow.moc"
