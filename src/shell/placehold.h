#ifndef QVN_PLACEHOLD_H
#define QVN_PLACEHOLD_H

#include <QByteArray>
#include <QString>

// Held by the one run that writes where the session is kept (the settings
// keys and the autosave files they date): a lock the system keeps on the
// file ".qvnplace" of the per-user data folder, taken without waiting, held
// for as long as the run lives and dropped by the system when the run ends,
// however it ends (a kill, a crash). Every other run writes only a folder of
// its own; it takes the place over once the holder is gone. A lock that
// cannot be had for any other reason (no such file can be made there, a
// folder of that name) names no other run.
class PlaceHold
{
public:
    explicit PlaceHold(const QString &dataFolder);
    ~PlaceHold();
    PlaceHold(const PlaceHold &) = delete;
    PlaceHold &operator=(const PlaceHold &) = delete;

    // Whether the lock is had, on the file that bears the name now.
    bool held() const;
    // Another process holds the lock: another run writes the place.
    bool heldElsewhere() const { return elsewhere; }
    // Neither: the file and why its lock could not be had; empty otherwise.
    QString fault() const { return faultText; }

private:
    QByteArray path;
    int fd = -1;
    bool elsewhere = false;
    QString faultText;
};

#endif
