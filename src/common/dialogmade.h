#ifndef QVN_DIALOGMADE_H
#define QVN_DIALOGMADE_H

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <sys/stat.h>

class QFileDialog;

// What a file dialog makes in the researcher's folders, in a run as root
// (sudo -E): the folders made with its "Create New Folder" and Qt's own file
// of dialog state (QtProject.conf), which root's process would leave root's.
// Alive around a dialog, it watches every file dialog shown meanwhile (one a
// print dialog opens too): the subfolders of each folder a dialog shows, as
// they were when it first showed it. At its end, with the dialogs gone, each
// folder that was not there then and is root's goes to the owner of the
// folder it was made in, parents first, so a folder made in a new folder
// follows it; and the state file, when the dialog wrote it and it is root's,
// to the owner of its folder. Nothing that was there before is touched. A
// run that is not root's does nothing. GUI thread only.
class DialogMade : public QObject
{
    Q_OBJECT
public:
    DialogMade();
    ~DialogMade() override;

    // Qt's file of dialog state of this process.
    static QString stateFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(DialogMade)

    void watch(QFileDialog *dialog);
    void see(const QString &folder);
    void giveFolders();
    void giveState();

    bool root;
    QSet<QFileDialog *> watched;
    // Each folder shown, with its subfolders when it was first shown.
    QMap<QString, QSet<QString> > seen;
    QString state;
    bool stateExisted = false;
    struct stat stateBefore = {};
};

#endif
