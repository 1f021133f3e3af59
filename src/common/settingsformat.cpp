#include "common/settingsformat.h"

#include <QDataStream>
#include <QFileDevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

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
} // namespace

QString SettingsFormat::takeWriteError()
{
    QString why;
    why.swap(writeError);
    return why;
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
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (device.write(text) == text.size() && (!file || (file->flush() && file->error() == QFileDevice::NoError)))
        return true;
    writeError = device.errorString();
    return false;
}
