#include "common/countedsavefile.h"

#include "common/fileowner.h"
#include "common/writefailure.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String marker(".qvntemp-");
const QLatin1String noteMarker(".qvnnote-");
constexpr int randomDigits = 10;
constexpr int checkDigits = 4;
// The longest name most file systems take.
constexpr int longestName = 255;

QByteArray check(const QByteArray &random)
{
    return QCryptographicHash::hash("Quelvan temporary " + random, QCryptographicHash::Sha256)
        .toHex()
        .left(checkDigits);
}

bool lowerHex(const QString &text)
{
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// The file a write of `name` replaces: the end of a chain of symbolic links.
QString resolved(const QString &name, int &error)
{
    QFileInfo file(name);
    for (int links = 0; file.isSymLink(); ++links) {
        if (links == 40) {
            error = ELOOP;
            return QString();
        }
        file.setFile(file.symLinkTarget());
    }
    return file.filePath();
}
} // namespace

QString CountedSaveFile::replaced(const QString &name)
{
    int error = 0;
    return resolved(name, error);
}

CountedSaveFile::~CountedSaveFile()
{
    drop();
}

QString CountedSaveFile::temporaryName(const QString &fileName)
{
    QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 16).right(randomDigits);
    random = random.rightJustified(randomDigits, '0');
    const QString suffix = marker + QString::fromLatin1(random + check(random));
    // A long name gives way to the suffix: the name must fit, not be whole.
    QString base = fileName;
    while (!base.isEmpty() && QFile::encodeName(base + suffix).size() > longestName)
        base.chop(1);
    return base + suffix;
}

namespace {
// Whether `fileName` ends with `mark` and digits of the program's own.
bool markedName(const QString &fileName, QLatin1String mark)
{
    const int at = fileName.size() - randomDigits - checkDigits - mark.size();
    if (at < 0 || fileName.midRef(at, mark.size()) != mark)
        return false;
    const QString digits = fileName.mid(at + mark.size());
    if (!lowerHex(digits))
        return false;
    const QByteArray random = digits.left(randomDigits).toLatin1();
    return check(random) == digits.mid(randomDigits).toLatin1();
}
} // namespace

bool CountedSaveFile::isTemporary(const QString &fileName)
{
    return markedName(fileName, marker);
}

QString CountedSaveFile::noteName(const QString &temporary)
{
    return noteMarker + temporary.right(randomDigits + checkDigits);
}

bool CountedSaveFile::isNote(const QString &fileName)
{
    return fileName.startsWith(noteMarker) && markedName(fileName, noteMarker);
}

bool CountedSaveFile::open(OpenMode mode)
{
    errno = 0;
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        noteFailure(EINVAL);
        return false;
    }
    if (given.isEmpty()) {
        noteFailure(ENOENT);
        return false;
    }
    int linkError = 0;
    const QString final = resolved(given, linkError);
    if (linkError != 0) {
        noteFailure(linkError);
        return false;
    }
    target = QFile::encodeName(final);
    struct stat existing = {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        noteFailure(EISDIR);
        return false;
    }
    // A pipe, socket or device is no file to replace: a link to /dev/null
    // switches a file off, and as root the rename would replace the node.
    if (exists && !S_ISREG(existing.st_mode)) {
        if (why.isEmpty())
            why = QStringLiteral("it is not a regular file");
        return false;
    }
    if (exists && ::access(target.constData(), W_OK) != 0) {
        if ((errno == EACCES || errno == EPERM) && why.isEmpty())
            why = FileOwner::denied(existing);
        noteFailure(errno);
        return false;
    }
    const QFileInfo info(final);
    // Absolute: a note names it for a start in any folder.
    const QString folder = info.absolutePath() + QLatin1Char('/');
    struct stat model = existing;
    bool modelled = exists;
    struct stat other = {};
    if (!attributesOf.isEmpty() && ::stat(QFile::encodeName(attributesOf).constData(), &other) == 0
        && S_ISREG(other.st_mode)) {
        model = other;
        modelled = true;
    }
    int fd = -1;
    // Until it has the file's permissions, no one else may read it.
    const mode_t made = modelled ? 0600 : 0666;
    unnotedLine.clear();
    QString noNote;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = QFile::encodeName(folder + temporaryName(info.fileName()));
        // Named before it is made: a kill may come between.
        const bool named = noted && note.name(temporary);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made);
        // The promise of the next start rests on the note: a write without
        // one says so.
        if (fd >= 0 && noted && !named && !note.failure().isEmpty())
            noNote = QStringLiteral("A crash or a kill before the write of %1 ends leaves %2, which no start will "
                                    "remove, for %3.")
                         .arg(given, QFile::decodeName(temporary), note.failure());
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int openError = errno;
        note.drop();
        temporary.clear();
        // The folder missing is the target's, not that of the link named.
        if ((openError == ENOENT || openError == ENOTDIR) && why.isEmpty() && QFileInfo(given).isSymLink())
            why = QStringLiteral("it is a link to %1, whose folder does not exist").arg(final);
        noteFailure(openError);
        return false;
    }
    // Held while the writer lives: a start never takes the temporary from it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // A new file goes to whom its folder belongs, as one the file replaces does.
    const QString kept = modelled ? FileOwner::keep(fd, model) : FileOwner::giveToFolder(fd, info.path());
    if (!kept.isEmpty()) {
        ::unlink(temporary.constData());
        ::close(fd);
        note.drop();
        temporary.clear();
        if (why.isEmpty())
            why = kept;
        return false;
    }
    if (modelled)
        ::fchmod(fd, model.st_mode & 0777);
    if (!QFile::open(fd, mode, AutoCloseHandle)) {
        const int openError = errno;
        ::unlink(temporary.constData());
        ::close(fd);
        note.drop();
        temporary.clear();
        noteFailure(openError);
        return false;
    }
    cut = failed = cancelled = false;
    unnotedLine = noNote;
    return true;
}

bool CountedSaveFile::commit()
{
    if (!isOpen() || temporary.isEmpty())
        return false;
    errno = 0;
    bool keep = !cancelled && !failed && flush() && error() == NoError;
    int code = keep ? 0 : errno;
    // On the disk before it takes the file's place; a system that cannot
    // say (EINVAL) is taken at its word.
    if (keep && ::fsync(handle()) != 0 && errno != EINVAL) {
        code = errno;
        keep = false;
    }
    if (keep && ::rename(temporary.constData(), target.constData()) != 0) {
        code = errno;
        keep = false;
        setErrorString(QString::fromLocal8Bit(std::strerror(code)));
    }
    if (keep) {
        note.drop();
        temporary.clear();
        QFile::close();
    } else {
        drop();
    }
    errno = code;
    return keep;
}

void CountedSaveFile::cancelWriting()
{
    if (isOpen())
        cancelled = true;
}

void CountedSaveFile::close()
{
    drop();
}

void CountedSaveFile::drop()
{
    if (!isOpen())
        return;
    // Removed while still locked, then let go.
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    note.drop();
    temporary.clear();
    QFile::close();
}

void CountedSaveFile::noteFailure(int errorNumber)
{
    if (!why.isEmpty())
        return;
    why = WriteFailure::reason(errorNumber);
    if (why.isEmpty())
        why = errorString();
}

qint64 CountedSaveFile::writeData(const char *data, qint64 len)
{
    // After a cut the copy is lost: later writes would only fill the disk.
    if (cut || failed)
        return -1;
    errno = 0;
    const qint64 written = QFile::writeData(data, len);
    cut = written != len;
    failed = error() != NoError;
    // A short count leaves no error on the file: the system's error number
    // of the write that stopped it is all that says why.
    if (cut)
        noteFailure(errno);
    return written;
}
