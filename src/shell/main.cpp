#include "shell/mainwindow.h"

#include <QApplication>
#include <QVector>

int main(int argc, char **argv)
{
    qRegisterMetaType<QVector<int> >("QVector<int>");
    QCoreApplication::setOrganizationName(QStringLiteral("Quelvan"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelvan.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Quelvan-III"));

    QApplication app(argc, argv);
    MainWindow *window = new MainWindow;
    window->show();
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
