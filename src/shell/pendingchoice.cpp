/*
 * Holds chosen settings values in a map until a write of the settings takes them, and reports a
 * wait through the log callback. putInto copies the map without emptying it, so the values survive
 * a write that fails; the caller then reports the outcome through written, which clears the state,
 * or waiting, which keeps it. A choice written without a wait goes unmentioned.
 */
#include "shell/pendingchoice.h"

#include <QSettings>
#include <QStringList>

namespace {
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}
} // namespace

void PendingChoice::putInto(QSettings &settings) const
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
}

void PendingChoice::written()
{
    // The line has to be built before the map is cleared, since what() reads the map.
    if (told && pending() && logLine)
        logLine(capitalized(what()) + QStringLiteral(" is saved in the settings now."), false);
    values.clear();
    told = false;
    why.clear();
}

void PendingChoice::waiting(const QString &reason)
{
    // Updated even when the wait was already said, so unsaved() gives the latest reason.
    why = reason;
    if (told || !pending())
        return;
    told = true;
    if (logLine)
        logLine(capitalized(what()) + QStringLiteral(" is not saved in the settings yet: ") + why
                    + QStringLiteral(". It is saved there at the first write of the settings that can be made."),
                true);
}

QString PendingChoice::unsaved() const
{
    if (!pending())
        return QString();
    return capitalized(what()) + QStringLiteral(" could not be saved in the settings")
           + (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QLatin1Char('.');
}

QString PendingChoice::what() const
{
    QStringList parts;
    if (values.contains(QStringLiteral("reload")))
        parts << QStringLiteral("Reload environment (")
                     + (values.value(QStringLiteral("reload")).toBool() ? QStringLiteral("ticked")
                                                                         : QStringLiteral("unticked"))
                     + QLatin1Char(')');
    if (values.contains(QStringLiteral("wd")))
        parts << QStringLiteral("the working directory ") + values.value(QStringLiteral("wd")).toString();
    return parts.join(QStringLiteral(" and "));
}
