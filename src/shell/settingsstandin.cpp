#include "shell/settingsstandin.h"

#include "common/cappedread.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

SettingsStandIn::SettingsStandIn(QSettings::Format format)
{
    const QString file = userFile();
    QString odd;
    QString kind;
    // The lock files too: each write of the store opens them.
    for (const QString &path : {file, file + QStringLiteral(".lock"), file + QStringLiteral(".lock.rmlock")}) {
        kind = CappedRead::kindOf(path);
        if (!kind.isEmpty()) {
            odd = path;
            break;
        }
    }
    if (odd.isEmpty())
        return;
    folder.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quelvan-settings-XXXXXX")));
    const QString name = QDir::toNativeSeparators(odd);
    told = (odd == file ? QStringLiteral("The settings file ") : QStringLiteral("The settings lock file ")) + name
           + QStringLiteral(" is ") + kind
           + QStringLiteral(", not a regular file: the settings were not read from it, and it is left as it is.\n");
    if (folder->isValid()) {
        QSettings::setPath(format, QSettings::UserScope, folder->path());
        told += QStringLiteral("This run starts with the default settings and keeps them only until it ends; the "
                               "session is still autosaved in the autosave files.");
    } else {
        // No folder of its own: the store's settings are those of no file at all.
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/nonexistent/quelvan-settings"));
        told += QStringLiteral("This run starts with the default settings and cannot keep them; the session is still "
                               "autosaved in the autosave files.");
    }
}

SettingsStandIn::~SettingsStandIn() = default;

QString SettingsStandIn::userFile()
{
    // As QSettings names it on this platform: the user's configuration
    // folder, the organization, the application and the format's extension.
    QString name = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    if (organization.isEmpty())
        name += QStringLiteral("Unknown Organization");
    else
        name += organization;
    name += QLatin1Char('/') + (application.isEmpty() ? organization : application) + QStringLiteral(".conf");
    return name;
}
