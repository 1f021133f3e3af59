/*
 * Turns the news of a release into a question and, on Yes, into a download. The suppress switch is
 * read from the settings once, at construction, and later changes go to both the member and the
 * settings. The release name passes through UpdateSite before the user is asked, so a refused name
 * shows no dialog.
 */
#include "shell/updateprompt.h"

#include "common/dialogseam.h"
#include "graph/utils.h"
#include "shell/downloadengine.h"

#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {
const char *const noAskKey = "noAskUpdate";
}

UpdatePrompt::UpdatePrompt(QNetworkAccessManager *manager, QWidget *dialogParent)
    : UpdatePrompt(manager, dialogParent, UpdateSite::fromSettings())
{
}

UpdatePrompt::UpdatePrompt(QNetworkAccessManager *manager, QWidget *dialogParent, const UpdateSite &site)
    : manager(manager), dialogParent(dialogParent), site(site), noAsk(QSettings().value(noAskKey, false).toBool())
{
}

UpdatePrompt::~UpdatePrompt() = default;

QString UpdatePrompt::questionText(const QString &fileName)
{
    return QStringLiteral("A new version of QVN is available : ") + fileName
        + QStringLiteral("\nDo you want to download the new version?\n\n")
        + QStringLiteral(" Check \"Ignore updates\" in the preferences tab from the inspector to avoid this message.");
}

void UpdatePrompt::slot_set_ask_update(bool noAskUpdate)
{
    // The member changes along with the stored value because slot_new_version_available tests the
    // member and does not read the settings again.
    noAsk = noAskUpdate;
    QSettings().setValue(noAskKey, noAskUpdate);
}

void UpdatePrompt::slot_new_version_available(QString fileName)
{
    QVN_ASSERT_GUI_THREAD();
    if (noAsk)
        return;
    // The checker passes only safe names; a name from elsewhere is checked here too.
    const QUrl address = site.downloadUrl(fileName);
    if (!address.isValid()) {
        std::fputs("Update: release name or update directory refused\n", stderr);
        return;
    }
    if (DialogSeam::question(dialogParent, QStringLiteral("New Version"), questionText(fileName)) != QMessageBox::Yes)
        return;
    // The engine gets no parent here, so it does not end with this prompt. The zero timer starts
    // it from the event loop, after this slot has returned, and drops the call if the engine is
    // gone by then.
    auto *engine = new DownloadEngine(manager, address);
    engine->setCaCertificates(caCertificates);
    QTimer::singleShot(0, engine, &DownloadEngine::slot_start);
}
