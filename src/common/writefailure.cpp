/*
 * Builds the text of a box about a failed write: message() puts a first sentence above sentence(),
 * which takes its file name from fileNamed() and its cause from the why argument, the form in
 * which the words of reason() reach it.
 */
#include "common/writefailure.h"

#include "common/countedsavefile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

QString WriteFailure::reason(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        // An empty reason makes sentence() go from the file name straight to the full stop,
        // without a colon.
        return QString();
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EFBIG:
        return QStringLiteral("the file is too large");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("permission denied (read-only file system)");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the folder does not exist");
    case EISDIR:
        return QStringLiteral("a folder has that name");
    default:
        // strerror() answers in the encoding of the locale, hence the conversion from local 8-bit.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString WriteFailure::sentence(const QString &path, const QString &why)
{
    // The reason is about the file a link leads to: it is named.
    QString text = QStringLiteral("Unable to write ") + QDir::toNativeSeparators(fileNamed(path));
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    return text + QLatin1Char('.');
}

QString WriteFailure::message(const QString &first, const QString &path, const QString &why)
{
    return first + QLatin1Char('\n') + sentence(path, why);
}

QString WriteFailure::fileNamed(const QString &path)
{
    if (!QFileInfo(path).isSymLink())
        return path;
    const QString target = CountedSaveFile::replaced(path);
    // A broken link's reason names its target already.
    if (target.isEmpty() || !QFileInfo::exists(target))
        return path;
    // With /a/x linking to /b/y, the sentence reads "Unable to write /b/y, to which /a/x links",
    // then the reason.
    return target + QStringLiteral(", to which ") + path + QStringLiteral(" links");
}
