#include "shellsandbox.h"

#include "optimizer/optmanager.h"
#include "problem/problem.h"
#include "problemtexts.h"
#include "shell/mainwidget.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QtTest>

ShellSandbox::ShellSandbox(const QString &applicationName)
    : previousDir(QDir::currentPath())
{
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("test.invalid"));
    QCoreApplication::setApplicationName(applicationName);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QDir::setCurrent(cwd.path());
    // A test closes windows on purpose; the test program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    clearSettings();
}

ShellSandbox::~ShellSandbox()
{
    QDir::setCurrent(previousDir);
}

void ShellSandbox::clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

bool ShellSandbox::startSearch(MainWidget *workspace)
{
    if (!workspace->problem()->openString(ProblemTexts::single(QStringLiteral("SIZE"), QStringLiteral("max"))))
        return false;
    workspace->jobManager()->slot_startVNS();
    return QTest::qWaitFor([workspace] { return workspace->isRunning(); }, 5000);
}
