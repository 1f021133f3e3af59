#ifndef QVN_UPDATEPROMPT_H
#define QVN_UPDATEPROMPT_H

#include "shell/updatesite.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;
class QWidget;

// The workspace's answer to the update check: unless "Ignore updates" is set
// (settings key "noAskUpdate"), asks "New Version" and on Yes starts a
// download of the release file from the update directory. Without a valid
// directory nothing is downloaded, and the manager may be null.
class UpdatePrompt : public QObject
{
    Q_OBJECT
public:
    // The switch and the directory come from the settings store.
    UpdatePrompt(QNetworkAccessManager *manager, QWidget *dialogParent);
    UpdatePrompt(QNetworkAccessManager *manager, QWidget *dialogParent, const UpdateSite &site);
    ~UpdatePrompt() override;

    static QString questionText(const QString &fileName);

    bool askSuppressed() const { return noAsk; }

    // A private certificate authority for the downloads (tests).
    void setCaCertificates(const QList<QSslCertificate> &certificates) { caCertificates = certificates; }

public slots:
    // True: never ask; stored under "noAskUpdate".
    void slot_set_ask_update(bool noAskUpdate);
    void slot_new_version_available(QString fileName);

private:
    Q_DISABLE_COPY(UpdatePrompt)

    QNetworkAccessManager *manager;
    QPointer<QWidget> dialogParent;
    UpdateSite site;
    QList<QSslCertificate> caCertificates;
    bool noAsk = false;
};

#endif
