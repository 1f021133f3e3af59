#ifndef QVN_SETTINGSFORMAT_H
#define QVN_SETTINGSFORMAT_H

#include <QSettings>

class QIODevice;

// The settings store's file format: the INI text Qt writes for its native
// format on this platform, in the same file, but written so that a full disk
// never empties the file. Qt's own writer drops the errors of a buffered
// write; this one flushes and reports them, so QSettings keeps the old file
// and its status() tells of the failure after sync(). The new copy takes the
// store's owner and group, or the write is refused (FileOwner).
class SettingsFormat
{
public:
    // Registers the format once and makes it the default of QSettings; to be
    // called before the first QSettings is made. Returns the format.
    static QSettings::Format install();

    // The INI reader and writer (also called by QSettings through the format).
    static bool read(QIODevice &device, QSettings::SettingsMap &map);
    static bool write(QIODevice &device, const QSettings::SettingsMap &map);
    // Why the last write on this thread failed (the system's words, such as
    // "No space left on device"), then forgets it; empty when none failed.
    static QString takeWriteError();
    // Why a sync of `store` failed when its writer had nothing to say:
    // QSettings gave up before it wrote (its lock, the folder). A copy of the
    // text it was to write, made beside the store and dropped, shows why;
    // empty when that copy could be made.
    static QString whyUnwritten(const QSettings &store);

    // Each write also notes, in the lock file it holds meanwhile, the
    // temporary QSettings writes the new store into (for one without a name
    // yet, the store's path: Qt links it beside the store, under the store's
    // name, a dot and six letters, before it moves it in place). Given the
    // text of a lock left by a write cut short (no one holds it), removes
    // that temporary when it is still the file made then: a regular file of
    // this user, with the same number and the same time it was made (a
    // number freed by the kill goes to the next file made). Where the file
    // system keeps no such time, nothing is noted and nothing removed. True
    // when one was removed.
    static bool removeNotedTemporary(const QByteArray &lockText);
};

#endif
