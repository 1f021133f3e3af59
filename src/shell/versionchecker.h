#ifndef QVN_VERSIONCHECKER_H
#define QVN_VERSIONCHECKER_H

#include "shell/updatesite.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>

class QNetworkAccessManager;

// Asks the update directory's script once whether a newer release exists and
// reports the release file's name. Only a 200 reply without network error, of
// at most 1 KiB, whose text (one trailing line end trimmed) is a safe file name
// counts; anything else is dropped, refused names with a line on standard error.
// Without a valid update directory, or with the network known to be down, no
// request is sent and the checker deletes itself; without a valid directory
// the manager is never used and may be null.
class VersionChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxBody = 1024;

    // The directory comes from the settings store.
    explicit VersionChecker(QNetworkAccessManager *manager);
    VersionChecker(QNetworkAccessManager *manager, const UpdateSite &site);
    ~VersionChecker() override;

    // A private certificate authority for the request (tests).
    void setCaCertificates(const QList<QSslCertificate> &certificates) { caCertificates = certificates; }
    void setTimeout(int ms) { timeoutMs = ms; }

    QNetworkReply *reply() const { return networkReply; }

signals:
    void signal_new_version_available(QString name);
    // Emitted when the checker has nothing more to do (tests wait on it).
    void signal_done();

public slots:
    void sslErrors(const QList<QSslError> &errors);
    void slot_download_complete();
    void slot_start();
    void slot_network_error(QNetworkReply::NetworkError) {}

private:
    Q_DISABLE_COPY(VersionChecker)

    void readChunk();
    void finish();

    QNetworkAccessManager *manager;
    QNetworkReply *networkReply = nullptr;
    UpdateSite site;
    QList<QSslCertificate> caCertificates;
    int timeoutMs = 15000;
    QByteArray body;
    bool tooLong = false;
    bool started = false;
};

#endif
