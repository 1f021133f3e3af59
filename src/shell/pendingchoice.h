#ifndef QVN_PENDINGCHOICE_H
#define QVN_PENDINGCHOICE_H

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class QSettings;

// What the researcher chose in this run (the reload preference; the working
// directory where this run writes the place) that the settings have not
// taken yet, another run holding their lock: it goes into every write of the
// settings from then on, whichever run holds the place, and wins over what
// is on disk then. Said once while it waits, and once when it is written.
class PendingChoice
{
public:
    // The latest choice for a key; it waits until a write takes it.
    void choose(const QString &key, const QVariant &value) { values.insert(key, value); }
    bool pending() const { return !values.isEmpty(); }
    bool has(const QString &key) const { return values.contains(key); }
    // Where its lines go: (line, whether it tells of a fault).
    void setLog(const std::function<void(const QString &, bool)> &log) { logLine = log; }
    // Put into the store, for the write that follows.
    void putInto(QSettings &settings) const;
    // A write took it; said when its wait was said.
    void written();
    // A write could not take it, for `why`: said the first time.
    void waiting(const QString &why);
    // What waits, in the researcher's words: "Reload environment (ticked)".
    QString what() const;
    // For a quit that could not write it: what was not saved and why; empty
    // when nothing waits.
    QString unsaved() const;

private:
    QMap<QString, QVariant> values;
    bool told = false;
    QString why;
    std::function<void(const QString &, bool)> logLine;
};

#endif
