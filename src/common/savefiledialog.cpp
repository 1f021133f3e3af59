/*
 * Checks the typed name when the dialog is accepted, and hands over to QFileDialog unless it holds
 * a double quote.
 */
#include "common/savefiledialog.h"

#include "common/dialogseam.h"

#include <QLineEdit>

SaveFileDialog::SaveFileDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
    : QFileDialog(parent, caption, dir, filter)
{
    setAcceptMode(QFileDialog::AcceptSave);
}

QString SaveFileDialog::typedName() const
{
    // Found by the object name Qt's own dialog gives its field; without it the empty text passes
    // the check.
    const auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    return field ? field->text() : QString();
}

void SaveFileDialog::accept()
{
    if (typedName().contains(QLatin1Char('"'))) {
        DialogSeam::warning(this, windowTitle(), tr("A file name typed here cannot contain a double quote (\")."));
        return;
    }
    QFileDialog::accept();
}
