#include "shell/folderidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
// A path that does not exist, with the links of its longest existing
// parent resolved: two spellings of one missing folder meet there.
QString resolvedMissing(const QString &path)
{
    QString rest;
    QFileInfo at(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (!at.exists() && !at.isRoot()) {
        rest = QLatin1Char('/') + at.fileName() + rest;
        at = QFileInfo(at.absolutePath());
    }
    const QString canonical = at.canonicalFilePath();
    return (canonical == QLatin1String("/") ? QString() : canonical) + rest;
}
} // namespace

bool FolderIdentity::same(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat first = {}, second = {};
    const bool firstThere = ::stat(QFile::encodeName(a).constData(), &first) == 0;
    const bool secondThere = ::stat(QFile::encodeName(b).constData(), &second) == 0;
    if (firstThere && secondThere)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // One that exists and one that does not are two.
    return !firstThere && !secondThere && resolvedMissing(a) == resolvedMissing(b);
}
