#include "common/settingsformat.h"
#include "filekit.h"
#include "filesizelimit.h"
#include "processusers.h"
#include "smalldisk.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestSettingsFormat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameTextAsQt_data();
    void sameTextAsQt();
    void randomTextsAsQt();
    void damagedLineSkipped_data();
    void damagedLineSkipped();
    void defaultStoreIsTheNativeFile();
    void fullDiskKeepsStore();
    void realFullDiskSaysWhy();
    void ownerAndGroupKept_data();
    void ownerAndGroupKept();
    void ordinaryUserRefused();

private:
    // The bytes Qt's own INI writer gives for these keys.
    QByteArray qtText(const QVariantMap &keys);
    // What a program reads from this text through QSettings, in Qt's INI
    // format or in the store's.
    QVariantMap qtRead(const QByteArray &text, bool *damaged = nullptr)
    {
        return readAs(text, QSettings::IniFormat, damaged);
    }
    QVariantMap ourRead(const QByteArray &text) { return readAs(text, SettingsFormat::install()); }
    // `damaged`: whether the reader found a damaged line (Qt's FormatError).
    QVariantMap readAs(const QByteArray &text, QSettings::Format format, bool *damaged = nullptr);
    // A fresh file name: QSettings caches what it read per file.
    QString freshFile();

    QTemporaryDir dir;
    int files = 0;
};

namespace {
// A map as text, so a difference shows: each key, its value's type and value.
QString describe(const QVariantMap &map)
{
    QStringList out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QString value = it.value().toString();
        if (it.value().userType() == QMetaType::QStringList || it.value().userType() == QMetaType::QVariantList)
            value = QLatin1Char('(') + it.value().toStringList().join(QLatin1String(")(")) + QLatin1Char(')');
        out << QStringLiteral("[%1] %2 [%3]").arg(it.key(), QLatin1String(it.value().typeName()), value);
    }
    return out.join(QLatin1Char('\n'));
}

// The store's keys after a sync of the problem `problem` through QSettings at
// `path`: how the sync went ("ok", or the writer's words), then the file.
QByteArray syncProblem(const QString &path, const QString &problem)
{
    QSettings store(path, SettingsFormat::install());
    store.setValue(QStringLiteral("problem"), problem);
    store.sync();
    const QString why = SettingsFormat::takeWriteError();
    return (store.status() == QSettings::NoError ? QByteArray("ok") : why.toUtf8()) + " | " + FileKit::read(path);
}

QByteArray ourText(const QVariantMap &keys)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool ok = SettingsFormat::write(buffer, keys);
    return ok ? buffer.data() : QByteArray("write failed");
}

} // namespace

void TestSettingsFormat::initTestCase()
{
    QVERIFY(dir.isValid());
    SettingsFormat::install();
}

QString TestSettingsFormat::freshFile()
{
    return dir.filePath(QStringLiteral("s%1.conf").arg(files++));
}

QByteArray TestSettingsFormat::qtText(const QVariantMap &keys)
{
    const QString path = freshFile();
    {
        QSettings s(path, QSettings::IniFormat);
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            s.setValue(it.key(), it.value());
    }
    return FileKit::read(path);
}

QVariantMap TestSettingsFormat::readAs(const QByteArray &text, QSettings::Format format, bool *damaged)
{
    const QString path = freshFile();
    if (!FileKit::write(path, text))
        return QVariantMap();
    QSettings s(path, format);
    if (damaged)
        *damaged = s.status() == QSettings::FormatError;
    QVariantMap map;
    // An empty key is no key to QSettings.
    for (const QString &key : s.allKeys())
        if (!key.isEmpty())
            map.insert(key, s.value(key));
    return map;
}

void TestSettingsFormat::sameTextAsQt_data()
{
    QTest::addColumn<QVariantMap>("keys");
    const auto one = [](const char *name, const QVariant &v) {
        QTest::newRow(name) << QVariantMap{{QStringLiteral("k"), v}};
    };
    one("plain", QStringLiteral("hello"));
    one("empty", QString());
    one("problem text", QStringLiteral("WIENER\t\t1\t0\t0\t0\t35\t120\tNULL<NEW>DESC\tMy title\tline 1\nline 2"));
    one("graph string", QStringLiteral("5 0110101101"));
    one("quotes and backslashes", QStringLiteral("a \"b\" c\\d"));
    one("outer blanks", QStringLiteral("  padded  "));
    one("separators", QStringLiteral("a,b;c=d"));
    one("at sign", QStringLiteral("@home"));
    one("outside ASCII", QString::fromUtf8("énergie ενέργεια 能量 😀"));
    one("escape before a hex digit", QString::fromUtf8("é1 \x01" "a \x7f" "F"));
    one("NUL", QString::fromUtf16(u"a\0001b", 4));
    one("control characters", QStringLiteral("\a\b\f\r\v\x1b"));
    one("path", QStringLiteral("/home/user/runs.v2/energy"));
    one("true", true);
    one("false", false);
    one("int", 42);
    one("negative int", -7);
    one("double", 0.1);
    one("byte array", QByteArray("raw\x01 bytes"));
    one("list", QStringList{"a", "b c", "d,e"});
    one("list of one", QStringList{"only"});
    one("empty list", QStringList());
    one("invalid", QVariant());
    QTest::newRow("the program's keys")
        << QVariantMap{{"runs", 3},     {"wd", "/tmp/w d"}, {"problem", "SIZE\t\t1<NEW>DESC\tt\td"},
                       {"graph", "3 101"}, {"reload", true},  {"noAskUpdate", false},
                       {"updateDir", "https://example.org/u/"}};
    QTest::newRow("groups") << QVariantMap{{"a", 1}, {"g/b", 2}, {"g/h/c", 3}, {"General/d", 4}, {"ü/x", 5}};
    QTest::newRow("odd keys") << QVariantMap{{QString::fromUtf8("clé é"), 1}, {"a b", 2}, {"x%y", 3}, {"UPPER", 4}};
}

// The store's text is byte for byte the one Qt writes for its INI files, and
// each side reads the other's text to the same values.
void TestSettingsFormat::sameTextAsQt()
{
    QFETCH(QVariantMap, keys);
    const QByteArray qt = qtText(keys);
    QCOMPARE(ourText(keys), qt);
    QCOMPARE(describe(ourRead(qt)), describe(qtRead(qt)));
}

// Random texts of every kind of character, as keys' values and in hand-made
// files Qt reads: the two readers and writers agree.
void TestSettingsFormat::randomTextsAsQt()
{
    QRandomGenerator gen(53);
    int damagedTexts = 0;
    const QString alphabet = QString::fromUtf8(" \t\n\r\"\\,;=@%[]/#0189afAFxXé€ενέ能\x01\x1f");
    for (int round = 0; round < 200; ++round) {
        QVariantMap keys;
        for (int k = 0; k < 3; ++k) {
            QString value;
            const int size = int(gen.bounded(12));
            for (int i = 0; i < size; ++i)
                value += alphabet.at(int(gen.bounded(alphabet.size())));
            keys.insert(QStringLiteral("key%1").arg(k), value);
        }
        const QByteArray qt = qtText(keys);
        QCOMPARE(ourText(keys), qt);
        QCOMPARE(describe(ourRead(qt)), describe(qtRead(qt)));
        // A hand-written line: whatever Qt makes of it, the store makes of it too.
        QByteArray line = "[General]\nkey=";
        const int size = int(gen.bounded(16));
        const QByteArray bytes(" \t\"\\,;=@xX0a7\nn\r[]%");
        for (int i = 0; i < size; ++i)
            line += bytes.at(int(gen.bounded(bytes.size())));
        line += "\nnext=1\n";
        // Except a section line Qt finds damaged: the store skips it where Qt
        // moves the keys after it to a section of that name (damagedLineSkipped).
        bool damaged = false;
        const QVariantMap qtKeys = qtRead(line, &damaged);
        if (damaged)
            ++damagedTexts;
        else
            QCOMPARE(describe(ourRead(line)), describe(qtKeys));
    }
    // The comparison still covers nearly every text.
    QVERIFY2(damagedTexts < 20, qPrintable(QString::number(damagedTexts)));
}

void TestSettingsFormat::damagedLineSkipped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QVariantMap>("keys");
    const QVariantMap both{{"a", "1"}, {"b", "2"}};
    QTest::newRow("lone bracket") << QByteArray("[General]\na=1\n[\nb=2\n") << both;
    QTest::newRow("name without its bracket") << QByteArray("a=1\n[group\nb=2\n") << both;
    QTest::newRow("bracket on the next line") << QByteArray("a=1\n[group\n]\nb=2\n") << both;
    QTest::newRow("in a group") << QByteArray("[g]\na=1\n[\nb=2\n") << QVariantMap{{"g/a", "1"}, {"g/b", "2"}};
    QTest::newRow("cut at the end") << QByteArray("a=1\nb=2\n[upd") << both;
    // A whole file of them reads in time with its size.
    QTest::newRow("200000 lone brackets") << QByteArray("[\n").repeated(200000) + "a=1\nb=2\n" << both;
    QTest::newRow("and a group after them")
        << QByteArray("[\n").repeated(1000) + "[g]\na=1\n" << QVariantMap{{"g/a", "1"}};
}

// A section line whose name has no closing bracket on its line is damaged:
// it is skipped, and the keys after it stay in the section before it.
void TestSettingsFormat::damagedLineSkipped()
{
    QFETCH(QByteArray, text);
    QFETCH(QVariantMap, keys);
    QBuffer device(&text);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    QVERIFY(SettingsFormat::read(device, map));
    QCOMPARE(describe(map), describe(keys));
}

// Installed, the format is the default store of QSettings and the file is
// the one the native format used.
void TestSettingsFormat::defaultStoreIsTheNativeFile()
{
    QCoreApplication::setOrganizationName(QStringLiteral("QuelvanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("settingsformat"));
    const QString nativeFile = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QuelvanTest"),
                                         QStringLiteral("settingsformat"))
                                   .fileName();
    const QSettings::Format format = SettingsFormat::install();
    QCOMPARE(QSettings::defaultFormat(), format);
    QSettings store;
    QCOMPARE(store.format(), format);
    QCOMPARE(store.fileName(), nativeFile);
}

// A sync on a full disk keeps the store whole, leaves no other file and says
// so through status(); with room again the keys are written.
void TestSettingsFormat::fullDiskKeepsStore()
{
    const QSettings::Format format = SettingsFormat::install();
    QTemporaryDir home;
    QSettings::setPath(format, QSettings::UserScope, home.path());
    const QString path = home.filePath(QStringLiteral("Quelvan/Quelvan-III.conf"));
    const QByteArray before = "[General]\ngraph=3 101\nproblem=SIZE\\t\\t1<NEW>DESC\\tt\\t\nreload=true\n";
    QVERIFY(FileKit::write(path, before));
    const QString longProblem = QStringLiteral("SIZE\t\t1\t0\t0\t0\t35\t120\tNULL\tNULL\tNULL\tNULL<NEW>").repeated(20);
    QSettings::Status status = QSettings::NoError;
    QString why;
    // Room for QSettings' lock file, not for the store.
    FileSizeLimit full(256);
    {
        QSettings store(format, QSettings::UserScope, QStringLiteral("Quelvan"), QStringLiteral("Quelvan-III"));
        full.impose();
        store.setValue(QStringLiteral("problem"), longProblem);
        store.sync();
        status = store.status();
        why = SettingsFormat::takeWriteError();
    } // its last sync fails too
    full.lift();
    QCOMPARE(status, QSettings::AccessError);
    // The reason Qt has none for: it calls a write cut short an unknown error.
    QCOMPARE(why, QStringLiteral("the file is too large"));
    QCOMPARE(FileKit::read(path), before);
    QCOMPARE(FileKit::entries(QFileInfo(path).path()), QStringList("Quelvan-III.conf"));

    {
        QSettings store(format, QSettings::UserScope, QStringLiteral("Quelvan"), QStringLiteral("Quelvan-III"));
        QCOMPARE(store.value(QStringLiteral("reload")).toBool(), true);
        store.setValue(QStringLiteral("problem"), longProblem);
        store.sync();
        QCOMPARE(store.status(), QSettings::NoError);
    }
    QCOMPARE(qtRead(FileKit::read(path)).value(QStringLiteral("problem")).toString(), longProblem);
}

// On a disk full for real QSettings gives up before the store's writer
// runs (its lock file takes no byte): a copy of what it was to write says why.
void TestSettingsFormat::realFullDiskSaysWhy()
{
    const QString unavailable = SmallDisk::unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QTemporaryDir disk;
    const QByteArray told = SmallDisk::runOn(disk.path(), 64, [&]() -> QByteArray {
        const QString path = disk.filePath(QStringLiteral("Quelvan-III.conf"));
        if (!FileKit::write(path, "[General]\nreload=true\n") || !SmallDisk::fill(disk.filePath("filler")))
            return "no full disk";
        QSettings store(path, SettingsFormat::install());
        store.setValue(QStringLiteral("problem"), QStringLiteral("SIZE\t\t1<NEW>DESC\tt\t"));
        store.sync();
        QString why = SettingsFormat::takeWriteError();
        if (why.isEmpty())
            why = SettingsFormat::whyUnwritten(store);
        return why.toUtf8() + " | " + FileKit::read(path) + " | " + FileKit::entries(disk.path()).join(' ').toUtf8();
    });
    QCOMPARE(told, QByteArray("the disk is full | [General]\nreload=true\n | Quelvan-III.conf filler"));
}

void TestSettingsFormat::ownerAndGroupKept_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the store") << false;
    QTest::newRow("the store through a link") << true;
}

// Root with a researcher's HOME (sudo -E) leaves the settings the
// researcher's: owner, group and permissions stay.
void TestSettingsFormat::ownerAndGroupKept()
{
    QFETCH(bool, throughLink);
    if (::geteuid() != 0)
        QSKIP("Making files of another user needs root.");
    const uid_t researcher = ProcessUsers::idleUser(61000);
    const gid_t group = gid_t(researcher) + 7;
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("real/Quelvan-III.conf"));
    QVERIFY(FileKit::write(path, "[General]\nreload=true\n"));
    QVERIFY(FileKit::setOwners(path, researcher, group, 0640));
    QString named = path;
    if (throughLink) {
        named = home.filePath(QStringLiteral("Quelvan-III.conf"));
        QVERIFY(QFile::link(path, named));
    }
    QCOMPARE(syncProblem(named, QStringLiteral("root's")), QByteArray("ok | [General]\nproblem=root's\nreload=true\n"));
    QCOMPARE(FileKit::owners(path), QStringLiteral("%1:%2 640").arg(researcher).arg(group));
    QCOMPARE(FileKit::entries(QFileInfo(path).path()), QStringList("Quelvan-III.conf"));
}

// An ordinary user that may write a store of another's, in a folder a group
// shares, cannot give a copy of its own away: the sync fails with the
// reason, and the store keeps its bytes and its owner.
void TestSettingsFormat::ordinaryUserRefused()
{
    if (::geteuid() != 0)
        QSKIP("Running as another user needs root.");
    const uid_t user = ProcessUsers::idleUser(61000);
    const gid_t shared = gid_t(user) + 7;
    QTemporaryDir home;
    QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ReadOther | QFile::ExeOther));
    if (!ProcessUsers::canReach(user, home.path(), X_OK))
        QSKIP("The temporary folder is closed to other users.");
    const QString folder = home.filePath(QStringLiteral("shared"));
    const QString path = folder + QStringLiteral("/Quelvan-III.conf");
    const QByteArray before = "[General]\nreload=true\n";
    QVERIFY(FileKit::write(path, before));
    QVERIFY(FileKit::setOwners(folder, 0, shared, 02775));
    QVERIFY(FileKit::setOwners(path, 0, shared, 0664));
    const QByteArray told = ProcessUsers::runAs(user, gid_t(user), {shared}, [&] {
        return syncProblem(path, QStringLiteral("the user's"));
    });
    QCOMPARE(told, "owned by root, and a new copy would take it from its owner | " + before);
    QCOMPARE(FileKit::owners(path), QStringLiteral("0:%1 664").arg(shared));
    QCOMPARE(FileKit::entries(folder), QStringList("Quelvan-III.conf"));
}

QTEST_GUILESS_MAIN(TestSettingsFormat)
#include "tst_settingsformat.moc"
