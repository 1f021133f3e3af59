#ifndef QVN_WORKSPACEKIT_H
#define QVN_WORKSPACEKIT_H

#include "shell/console.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStringList>

// Small helpers shared by the workspace's files: the overloaded signals and
// slots it links by pointer, and the plot column lists.
namespace WorkspaceKit {

const auto consoleLine = static_cast<void (Console::*)(QString, bool, int, QColor)>(&Console::append);
const auto consoleThreadLine = static_cast<void (Console::*)(QString, bool, int, QColor, int)>(&Console::append);
const auto spinChanged = QOverload<int>::of(&QSpinBox::valueChanged);
const auto realChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);

// A plot's column list: "NONE", then the table's columns.
inline void fillColumns(QComboBox *box, const QStringList &names)
{
    box->clear();
    box->addItem(QStringLiteral("NONE"));
    box->addItems(names);
}

} // namespace WorkspaceKit

#endif
