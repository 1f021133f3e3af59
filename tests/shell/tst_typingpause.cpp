#include "common/decimalspinbox.h"
#include "shell/typingpause.h"
#include "hanglimit.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestTypingPause : public QObject
{
    Q_OBJECT
private slots:
    void notTyped_data();
    void notTyped();
    void typedNumber_data();
    void typedNumber();
    void typedSameValue();
    void refusedTextAppliesNothing_data();
    void refusedTextAppliesNothing();
};

namespace {
// A box as the plot page has them, with its watcher; the pause is long
// unless a case waits for it.
struct Box {
    explicit Box(int pauseMs = 60000, const QLocale &locale = QLocale::c())
        : pause(new TypingPause(&box, pauseMs)), spy(pause, &TypingPause::settled)
    {
        box.setLocale(locale);
        box.setRange(1.0, 100.0);
        box.setValue(20.0);
        spy.clear();
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    }
    void typeOver(const QString &text)
    {
        box.findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(&box, text);
    }
    DecimalSpinBox box;
    TypingPause *pause;
    QSignalSpy spy;
};
} // namespace

void TestTypingPause::notTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("value");
    QTest::newRow("program") << "program" << 7.5;
    QTest::newRow("Up key") << "up" << 21.0;
    QTest::newRow("Down key") << "down" << 19.0;
    QTest::newRow("Up key after typing") << "typed, then up" << 16.0;
}

// A change that is not typed is meant at once, once.
void TestTypingPause::notTyped()
{
    QFETCH(QString, how);
    QFETCH(double, value);
    Box b;
    if (how == "program")
        b.box.setValue(value);
    else if (how == "up")
        QTest::keyClick(&b.box, Qt::Key_Up);
    else if (how == "down")
        QTest::keyClick(&b.box, Qt::Key_Down);
    else {
        b.typeOver("15");
        QCOMPARE(b.spy.size(), 0);
        QTest::keyClick(&b.box, Qt::Key_Up);
    }
    QCOMPARE(b.box.value(), value);
    QCOMPARE(b.spy.size(), 1);
}

void TestTypingPause::typedNumber_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Return") << "return";
    QTest::newRow("focus out") << "focus";
    QTest::newRow("pause") << "pause";
}

// Nothing while "15" is being typed; one change once it ends.
void TestTypingPause::typedNumber()
{
    QFETCH(QString, end);
    Box b(end == "pause" ? 50 : 60000);
    QLineEdit other;
    if (end == "focus") {
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        b.box.activateWindow();
        b.box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&b.box));
    }
    b.typeOver("1");
    b.typeOver("15");
    QCOMPARE(b.spy.size(), 0);
    if (end == "enter")
        QTest::keyClick(&b.box, Qt::Key_Enter);
    else if (end == "return")
        QTest::keyClick(&b.box, Qt::Key_Return);
    else if (end == "focus") {
        other.activateWindow();
        other.setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!b.box.hasFocus(), HangLimit::ms);
    } else
        QTRY_COMPARE_WITH_TIMEOUT(b.spy.size(), 1, HangLimit::ms);
    QCOMPARE(b.spy.size(), 1);
    QCOMPARE(b.box.value(), 15.0);
}

// Typing the value the box already holds changes nothing.
void TestTypingPause::typedSameValue()
{
    Box b;
    b.typeOver("20");
    QTest::keyClick(&b.box, Qt::Key_Enter);
    QCOMPARE(b.spy.size(), 0);
}

void TestTypingPause::refusedTextAppliesNothing_data()
{
    QTest::addColumn<QStringList>("typings"); // each followed by the pause
    QTest::addColumn<QList<double> >("meant"); // the values settled, in order
    QTest::newRow("grouped") << QStringList{"1.000,5"} << QList<double>{};
    QTest::newRow("a point and three digits") << QStringList{"1.000"} << QList<double>{};
    QTest::newRow("a word") << QStringList{"abc"} << QList<double>{};
    QTest::newRow("beyond the box") << QStringList{"500"} << QList<double>{};
    QTest::newRow("a pause on the way") << QStringList{"1", ".000,5"} << QList<double>{1, 20};
    QTest::newRow("a number after all") << QStringList{"1.000", "\b\b\b\b,5"} << QList<double>{1.5};
}

// Under de_DE, from 20: a text the box refuses applies nothing when the
// typing pauses, not even a number typed on the way to it ("1" of
// "1.000,5"); a number that stood at an earlier pause is taken back.
void TestTypingPause::refusedTextAppliesNothing()
{
    QFETCH(QStringList, typings);
    QFETCH(QList<double>, meant);
    const int pauseMs = 10;
    Box b(pauseMs, QLocale(QLocale::German, QLocale::Germany));
    QList<double> settled;
    connect(b.pause, &TypingPause::settled, this, [&] { settled << b.box.value(); });
    b.box.findChild<QLineEdit *>()->selectAll();
    for (const QString &typing : typings) {
        for (const QChar c : typing) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(&b.box, Qt::Key_Backspace);
            else
                QTest::sendKeyEvent(QTest::Click, &b.box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // A timer of the same length started after the last key ends after
        // the box's pause has ended.
        QTimer after;
        after.setSingleShot(true);
        after.setTimerType(Qt::PreciseTimer);
        QSignalSpy ended(&after, &QTimer::timeout);
        after.start(pauseMs);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, HangLimit::ms);
    }
    QCOMPARE(settled, meant);
    QCOMPARE(b.box.value(), meant.isEmpty() ? 20.0 : meant.last());
}

QTEST_MAIN(TestTypingPause)
#include "tst_typingpause.moc"
