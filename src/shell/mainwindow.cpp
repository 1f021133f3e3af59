#include "mainwindow.h"

MainWindow::MainWindow()
{
    setMinimumSize(500, 600);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowTitleText());
}

MainWindow::~MainWindow() = default;

QString MainWindow::versionText()
{
    return QStringLiteral("3.2.10");
}

QString MainWindow::buildDate()
{
    return QStringLiteral(__DATE__);
}

QString MainWindow::windowTitleText()
{
    return QStringLiteral("Quelvan ") + versionText() + QStringLiteral(" (") + buildDate() + QStringLiteral(")");
}
