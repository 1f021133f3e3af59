#ifndef QVN_TEST_DIALOGRECORDER_H
#define QVN_TEST_DIALOGRECORDER_H

#include "common/dialogseam.h"

#include <QList>
#include <QPair>
#include <QQueue>

// Answers every dialog of the program while it lives and records what was asked.
// File and print dialogs take the queued file names (empty = cancelled), boxes the queued
// buttons (Ok / Yes by default).
class DialogRecorder
{
public:
    DialogRecorder();
    ~DialogRecorder();

    void queueFileName(const QString &name) { fileNames.enqueue(name); }
    // A print dialog accepted with `name` and these settings; print dialogs
    // take these before the file names queued.
    void queuePrint(const QString &name, const std::function<void(QPrinter &)> &settings)
    {
        prints.enqueue({name, settings});
    }
    void queueButton(QMessageBox::StandardButton b) { buttons.enqueue(b); }
    // Buttons queued for a box that never opened are dropped.
    void dropButtons() { buttons.clear(); }

    QList<DialogSeam::Request> requests;

    // Requests of one kind, in order.
    QList<DialogSeam::Request> of(DialogSeam::Kind kind) const;

private:
    QQueue<QString> fileNames;
    QQueue<QPair<QString, std::function<void(QPrinter &)> > > prints;
    QQueue<QMessageBox::StandardButton> buttons;
};

#endif
