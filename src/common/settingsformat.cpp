#include "common/settingsformat.h"

#include "common/countedsavefile.h"
#include "common/fileowner.h"
#include "common/writefailure.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The text written is the one QSettings writes for its INI files (keys in
// sections, "%XX" escapes in keys, C escapes and quotes in values, lists
// separated by ", ", "@"-forms for other types), so the files of earlier
// runs read the same and earlier runs read these files.
namespace {
const char hexDigits[] = "0123456789ABCDEF";

void escapedKey(const QString &key, QByteArray &out)
{
    for (const QChar c : key) {
        uint ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hexDigits[ch / 16];
            out += hexDigits[ch % 16];
        } else {
            out += "%U";
            QByteArray code;
            for (int i = 0; i < 4; ++i) {
                code.prepend(hexDigits[ch % 16]);
                ch >>= 4;
            }
            out += code;
        }
    }
}

void escapedString(const QString &str, QByteArray &out)
{
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    const int start = out.size();
    for (const QChar c : str) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString dataStreamForm(const QVariant &v)
{
    const bool dateTime = v.userType() == QMetaType::QDateTime;
    QByteArray a;
    {
        QDataStream s(&a, QIODevice::WriteOnly);
        s.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        s << v;
    }
    return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(a.constData(), a.size())
           + QLatin1Char(')');
}

QString variantToString(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        QString result = v.toString();
        if (result.contains(QChar::Null))
            result = QLatin1String("@String(") + result + QLatin1Char(')');
        else if (result.startsWith(QLatin1Char('@')))
            result.prepend(QLatin1Char('@'));
        return result;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default:
        return dataStreamForm(v);
    }
}

QByteArray valueText(const QVariant &value)
{
    QByteArray out;
    // One string alone is a string, not a list of one.
    if (value.userType() == QMetaType::QStringList
        || (value.userType() == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList items = value.toList();
        if (items.isEmpty())
            out += "@Invalid()";
        for (int i = 0; i < items.size(); ++i) {
            if (i != 0)
                out += ", ";
            escapedString(variantToString(items.at(i)), out);
        }
    } else {
        escapedString(variantToString(value), out);
    }
    return out;
}
} // namespace

namespace {
// QSettings says only that a write failed; the device said why.
thread_local QString writeError;

// Lines after the ones Qt writes into its lock file (and reads back).
const QByteArray temporaryKey = "qvn-temporary ";
const QByteArray unnamedKey = "qvn-unnamed ";
// The letters Qt puts after the store's name and a dot when it names a temporary.
constexpr int templateLetters = 6;

// When the file at `path` below `folder` (or open at `folder`, with
// AT_EMPTY_PATH) was made, as "seconds.nanoseconds"; empty where the file
// system does not keep it.
QByteArray birthOf(int folder, const char *path, int flags)
{
    struct statx file = {};
    if (::statx(folder, path, flags | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &file) != 0 || !(file.stx_mask & STATX_BTIME))
        return QByteArray();
    return QByteArray::number(qint64(file.stx_btime.tv_sec)) + '.' + QByteArray::number(file.stx_btime.tv_nsec);
}

// QSettings names its temporary, where it needs one, as a person may name a
// file (six letters after the store's name): the lock it holds for the
// write keeps the temporary's identity, and goes when the write ends. Where
// the file system allows, Qt writes into a file without a name until it is
// whole, then links it under such a name to move it over the store: the
// lock notes the store's path then, for the name is not made yet. A line
// not written whole names nothing.
void noteTemporary(QSaveFile &file, const struct stat &made, const QString &store)
{
    QByteArray path;
    QByteArray key = temporaryKey;
    if (made.st_nlink == 0) {
        key = unnamedKey;
        path = QFile::encodeName(store);
    } else {
        char link[PATH_MAX];
        const QByteArray open = "/proc/self/fd/" + QByteArray::number(file.handle());
        const ssize_t size = ::readlink(open.constData(), link, sizeof link);
        if (size <= 0 || size >= ssize_t(sizeof link))
            return;
        path = QByteArray(link, int(size));
    }
    // The number alone may be another file's after a kill: the system gives
    // it to the next file made. The time the copy was made tells them apart.
    const QByteArray birth = birthOf(file.handle(), "", AT_EMPTY_PATH);
    if (!path.startsWith('/') || birth.isEmpty())
        return;
    const QByteArray lockPath = QFile::encodeName(file.fileName() + QStringLiteral(".lock"));
    const int lock = ::open(lockPath.constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (lock < 0)
        return;
    // Only into the lock of this process.
    char head[32];
    const ssize_t read = ::pread(lock, head, sizeof head, 0);
    const QByteArray pid = QByteArray(head, int(qMax<ssize_t>(read, 0))).split('\n').first();
    if (pid == QByteArray::number(qint64(::getpid()))) {
        const QByteArray line = key + QByteArray::number(quint64(made.st_dev)) + ' '
                                + QByteArray::number(quint64(made.st_ino)) + ' ' + path.toPercentEncoding("/") + ' '
                                + birth + '\n';
        const ssize_t written = ::write(lock, line.constData(), size_t(line.size()));
        Q_UNUSED(written)
    }
    ::close(lock);
}

// Before a byte of the store is written into QSaveFile's copy: the copy
// takes the store's owner and group (QSaveFile keeps its permissions only),
// and the lock notes it. Empty, or why the copy may not replace the store.
QString prepare(QIODevice &device)
{
    auto *file = qobject_cast<QSaveFile *>(&device);
    const int fd = file ? file->handle() : -1;
    struct stat made = {};
    if (fd < 0 || ::fstat(fd, &made) != 0 || !S_ISREG(made.st_mode))
        return QString();
    const QString store = CountedSaveFile::replaced(file->fileName());
    struct stat existing = {};
    const bool exists = !store.isEmpty() && ::stat(QFile::encodeName(store).constData(), &existing) == 0;
    // Written in place (QSaveFile's fallback), the store is the copy.
    if (exists && S_ISREG(existing.st_mode) && (existing.st_dev != made.st_dev || existing.st_ino != made.st_ino)) {
        const QString why = FileOwner::keep(fd, existing);
        if (!why.isEmpty())
            return why;
    } else if (!store.isEmpty() && !exists) {
        // A new store goes to whom its folder belongs.
        const QString why = FileOwner::giveToFolder(fd, QFileInfo(store).path());
        if (!why.isEmpty())
            return why;
    }
    noteTemporary(*file, made, store);
    return QString();
}

// The file noted, still this user's: a regular file of the same number,
// made when the noted one was.
bool sameFile(int folder, const char *path, quint64 dev, quint64 inode, const QByteArray &birth)
{
    struct stat a = {};
    return ::fstatat(folder, path, &a, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(a.st_mode) && a.st_uid == ::geteuid()
           && quint64(a.st_dev) == dev && quint64(a.st_ino) == inode && birthOf(folder, path, 0) == birth;
}

// Removes the temporary Qt linked the unnamed copy under, "<store>.XXXXXX",
// when it is still that copy.
bool removeLinkedCopy(const QByteArray &store, quint64 dev, quint64 inode, const QByteArray &birth)
{
    const int slash = store.lastIndexOf('/');
    const QByteArray folderPath = slash == 0 ? QByteArray("/") : store.left(slash);
    const QByteArray prefix = store.mid(slash + 1) + '.';
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = folder < 0 ? nullptr : ::fdopendir(folder);
    if (!dir) {
        if (folder >= 0)
            ::close(folder);
        return false;
    }
    bool removed = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() != prefix.size() + templateLetters || !name.startsWith(prefix))
            continue;
        bool letters = true;
        for (int i = prefix.size(); i < name.size(); ++i) {
            const char c = name.at(i);
            letters = letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        if (letters && sameFile(folder, name.constData(), dev, inode, birth))
            removed = ::unlinkat(folder, name.constData(), 0) == 0 || removed;
    }
    ::closedir(dir);
    return removed;
}
} // namespace

bool SettingsFormat::removeNotedTemporary(const QByteArray &lockText)
{
    bool removed = false;
    QList<QByteArray> lines = lockText.split('\n');
    // What follows the last line's end was cut short.
    lines.removeLast();
    for (const QByteArray &line : qAsConst(lines)) {
        const bool unnamed = line.startsWith(unnamedKey);
        if (!unnamed && !line.startsWith(temporaryKey))
            continue;
        const QList<QByteArray> fields = line.mid((unnamed ? unnamedKey : temporaryKey).size()).split(' ');
        bool devRead = false, inodeRead = false;
        const quint64 dev = fields.value(0).toULongLong(&devRead);
        const quint64 inode = fields.value(1).toULongLong(&inodeRead);
        const QByteArray path = QByteArray::fromPercentEncoding(fields.value(2));
        // A line without the copy's birth (an earlier release's) cannot tell
        // it from a file made since: what it names stays.
        const QByteArray birth = fields.value(3);
        if (fields.size() != 4 || !devRead || !inodeRead || !path.startsWith('/') || birth.isEmpty())
            continue;
        if (unnamed)
            removed = removeLinkedCopy(path, dev, inode, birth) || removed;
        else if (sameFile(AT_FDCWD, path.constData(), dev, inode, birth))
            removed = ::unlink(path.constData()) == 0 || removed;
    }
    return removed;
}

QString SettingsFormat::takeWriteError()
{
    QString why;
    why.swap(writeError);
    return why;
}

QString SettingsFormat::whyUnwritten(const QSettings &store)
{
    QSettings::SettingsMap map;
    for (const QString &key : store.allKeys())
        map.insert(key, store.value(key));
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    write(text, map);
    CountedSaveFile probe(store.fileName());
    if (probe.open(QIODevice::WriteOnly)) {
        errno = 0;
        probe.write(text.data());
        if (!probe.flush() || !probe.whole() || ::fsync(probe.handle()) != 0)
            probe.noteFailure(errno);
    }
    // Dropped with the probe: the store stays as it is.
    return probe.failure();
}

QSettings::Format SettingsFormat::install()
{
    // The extension of the native format here, so the file is the one earlier runs used.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), read, write);
    QSettings::setDefaultFormat(format);
    return format;
}

bool SettingsFormat::write(QIODevice &device, const QSettings::SettingsMap &map)
{
    // Keys without a group go under [General]; the others under their first group.
    QMap<QString, QSettings::SettingsMap> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].insert(it.key(), it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray text;
    for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
        QByteArray header;
        escapedKey(s.key(), header);
        if (header.isEmpty())
            header = "[General]";
        else if (header.compare("general", Qt::CaseInsensitive) == 0)
            header = "[%General]";
        else
            header = '[' + header + ']';
        if (s != sections.constBegin())
            text += '\n';
        text += header + '\n';
        for (auto k = s.value().constBegin(); k != s.value().constEnd(); ++k) {
            escapedKey(k.key(), text);
            text += '=' + valueText(k.value()) + '\n';
        }
    }
    // QSettings writes through a save file: a write that fails only when
    // flushed must fail here, or the short copy would replace the store.
    const QString refused = prepare(device);
    if (!refused.isEmpty()) {
        writeError = refused;
        return false;
    }
    auto *file = qobject_cast<QFileDevice *>(&device);
    // A write cut short leaves Qt's "Unknown error" on the file; the
    // system's error number of the write that stopped it says why.
    errno = 0;
    if (device.write(text) == text.size() && (!file || (file->flush() && file->error() == QFileDevice::NoError)))
        return true;
    writeError = WriteFailure::reason(errno);
    if (writeError.isEmpty())
        writeError = device.errorString();
    return false;
}
