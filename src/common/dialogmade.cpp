#include "common/dialogmade.h"

#include "common/fileowner.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace {
QSet<QString> subfolders(const QString &folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    return QSet<QString>(names.cbegin(), names.cend());
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// `name` in `folder`, never through a link, to the folder's owner when it
// is root's.
void giveRootsOwn(const QString &folder, const QString &name, int flags)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat made = {};
    if (::fstat(fd, &made) == 0 && made.st_uid == 0)
        FileOwner::giveToFolder(fd, folder);
    ::close(fd);
}
} // namespace

DialogMade::DialogMade() : root(::geteuid() == 0)
{
    if (!root || !qApp)
        return;
    state = stateFile();
    // Made now, as the program makes its folders, rather than by the dialog's
    // state as root's.
    FileOwner::makePath(QFileInfo(state).path());
    stateExisted = ::lstat(QFile::encodeName(state).constData(), &stateBefore) == 0;
    qApp->installEventFilter(this);
}

DialogMade::~DialogMade()
{
    if (!root || !qApp)
        return;
    qApp->removeEventFilter(this);
    giveFolders();
    giveState();
}

QString DialogMade::stateFile()
{
    return QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
}

bool DialogMade::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::Show)
        if (auto *dialog = qobject_cast<QFileDialog *>(object))
            watch(dialog);
    return QObject::eventFilter(object, event);
}

void DialogMade::watch(QFileDialog *dialog)
{
    if (watched.contains(dialog))
        return;
    watched.insert(dialog);
    connect(dialog, &QObject::destroyed, this, [this, dialog] { watched.remove(dialog); });
    see(dialog->directory().absolutePath());
    connect(dialog, &QFileDialog::directoryEntered, this, &DialogMade::see);
    // The dialog's own view moves through its model, also where it emits nothing.
    if (auto *model = dialog->findChild<QFileSystemModel *>()) {
        see(model->rootPath());
        connect(model, &QFileSystemModel::rootPathChanged, this, &DialogMade::see);
        // A folder that was there keeps being so under its new name.
        connect(model, &QFileSystemModel::fileRenamed, this,
                [this](const QString &folder, const QString &before, const QString &after) {
                    const auto at = seen.find(QDir::cleanPath(folder));
                    if (at != seen.end() && at->contains(before))
                        at->insert(after);
                });
    }
}

void DialogMade::see(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!seen.contains(path))
        seen.insert(path, subfolders(path));
}

void DialogMade::giveFolders()
{
    // In path order: a folder comes before those in it, so that one made in
    // a folder made by the dialog finds that one given already.
    for (auto at = seen.cbegin(); at != seen.cend(); ++at) {
        const QSet<QString> now = subfolders(at.key());
        for (const QString &name : now)
            if (!at->contains(name))
                giveRootsOwn(at.key(), name, O_RDONLY | O_DIRECTORY);
    }
}

void DialogMade::giveState()
{
    struct stat after = {};
    if (::lstat(QFile::encodeName(state).constData(), &after) != 0 || !S_ISREG(after.st_mode))
        return;
    if (stateExisted && sameFile(stateBefore, after))
        return;
    giveRootsOwn(QFileInfo(state).path(), QFileInfo(state).fileName(), O_RDONLY);
}
