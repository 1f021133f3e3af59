#ifndef QVN_SETTINGSSTANDIN_H
#define QVN_SETTINGSSTANDIN_H

#include <QSettings>
#include <QString>

#include <memory>

class QTemporaryDir;

// The settings file, or its lock file, may be something other than a file:
// a FIFO, a socket, a device. QSettings opens it at its first read and waits
// there for good (a FIFO no one writes), and its first write would replace
// it. Such a store is neither read nor written: the run keeps its settings in
// a folder of its own instead, removed at its end, and the researcher is
// told. The autosave files and their side files keep the session meanwhile.
class SettingsStandIn
{
public:
    // Looks at the store of `format` for this user; to be made once the
    // application's names are set and before the first QSettings.
    explicit SettingsStandIn(QSettings::Format format);
    ~SettingsStandIn();
    Q_DISABLE_COPY(SettingsStandIn)

    // What the researcher is told, naming the file and what it is; empty when
    // the store's own file serves.
    QString refusal() const { return told; }

    // The file QSettings reads for this user in the store's format (".conf"),
    // as it names it while no path is set for the format.
    static QString userFile();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString told;
};

#endif
