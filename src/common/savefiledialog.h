#ifndef QVN_SAVEFILEDIALOG_H
#define QVN_SAVEFILEDIALOG_H

#include <QFileDialog>

// The save dialog the dialog seam shows. QFileDialog reads double quotes in a
// typed name as a list of quoted names and takes the first, in the folder it
// shows ("5\" disk" saves " disk"); such a name is refused with a box and the
// dialog stays open, so the file written is always the one typed.
class SaveFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    SaveFileDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

    // The text of the name field; empty when the platform's own dialog shows,
    // which takes a typed name as it stands.
    QString typedName() const;

public slots:
    void accept() override;
};

#endif
