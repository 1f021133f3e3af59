#ifndef QVN_UPDATESITE_H
#define QVN_UPDATESITE_H

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// The update directory: an https: address ending in "/" that holds the update
// script and the release files. It comes from the settings store and is empty
// unless the user or an installer sets it; an empty or unsafe directory makes
// every address invalid, so no request goes out.
class QNetworkReply;
class QObject;

class UpdateSite
{
public:
    UpdateSite() = default;
    explicit UpdateSite(const QString &directory);

    // The settings key of the update directory.
    static QString settingsKey();
    static UpdateSite fromSettings();

    bool isValid() const { return dir.isValid(); }
    // Whether a directory was given at all (valid or not).
    bool isConfigured() const { return !given.isEmpty(); }
    QUrl directory() const { return dir; }

    // The update request: script plus "?current=3.021&os=LINUX".
    QUrl checkUrl() const;
    // The release file's address; invalid when the name is refused.
    QUrl downloadUrl(const QString &fileName) const;

    // A release name is a plain file name: letters, digits, '.', '-', '_',
    // without "..", so it cannot leave the update directory.
    static bool isSafeFileName(const QString &name);

    // A GET request with peer and host-name verification on, no redirects
    // followed and an inactivity time-out. Non-empty `caCertificates` replace
    // the system's authorities (a private authority).
    static QNetworkRequest request(const QUrl &url, const QList<QSslCertificate> &caCertificates, int timeoutMs);

    // Detaches `reply` from `receiver`, stops it and frees it later.
    static void dropReply(QNetworkReply *reply, QObject *receiver);

private:
    QString given;
    QUrl dir;
};

#endif
