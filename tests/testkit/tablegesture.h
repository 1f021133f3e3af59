#ifndef QVN_TEST_TABLEGESTURE_H
#define QVN_TEST_TABLEGESTURE_H

#include <QString>

class QTableWidget;

// What a user does to a cell of a shown, active table: a click (clicks 1)
// or a click and a double click (clicks 2) on it, then a key (0 for none),
// the text typed, and Enter, to whichever widget has the focus. Returns once
// an editor it opened has handed its text over.
namespace TableGesture {
void typeOver(QTableWidget *table, int row, int column, int clicks, int key, const QString &typed);
}

#endif
