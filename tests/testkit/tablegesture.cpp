#include "tablegesture.h"

#include <QApplication>
#include <QTableWidget>
#include <QtTest>

void TableGesture::typeOver(QTableWidget *table, int row, int column, int clicks, int key, const QString &typed)
{
    const QPoint at = table->visualRect(table->model()->index(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (clicks == 2)
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    const auto focus = [table] { return QApplication::focusWidget() ? QApplication::focusWidget() : table; };
    if (key)
        QTest::keyClick(focus(), Qt::Key(key));
    // Keys beyond ASCII as a keyboard layout that has them sends them.
    for (const QChar c : typed) {
        if (c.unicode() < 128)
            QTest::keyClick(focus(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(focus(), Qt::Key_Enter);
    // An editor hands its text over by a posted call.
    QCoreApplication::sendPostedEvents();
}
