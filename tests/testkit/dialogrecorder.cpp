/*
 * Installs a DialogSeam handler in the constructor that records each request and takes its answer
 * from the queues filled by the test, in the order they were queued. The destructor puts an empty
 * handler in place, and of() filters the recorded requests by kind.
 */
#include "dialogrecorder.h"

DialogRecorder::DialogRecorder()
{
    DialogSeam::setHandler([this](const DialogSeam::Request &r) {
        requests.append(r);
        DialogSeam::Answer a;
        switch (r.kind) {
        case DialogSeam::OpenFile:
        case DialogSeam::SaveFile:
        case DialogSeam::ExistingDirectory:
            a.fileName = fileNames.isEmpty() ? QString() : fileNames.dequeue();
            break;
        case DialogSeam::Print:
            // A queued print brings its own settings; without one, a file name answers and
            // printSettings keeps its default.
            if (!prints.isEmpty()) {
                a.fileName = prints.head().first;
                a.printSettings = prints.dequeue().second;
            } else {
                a.fileName = fileNames.isEmpty() ? QString() : fileNames.dequeue();
            }
            break;
        case DialogSeam::Question:
            a.button = buttons.isEmpty() ? QMessageBox::Yes : buttons.dequeue();
            break;
        default:
            a.button = buttons.isEmpty() ? QMessageBox::Ok : buttons.dequeue();
            break;
        }
        return a;
    });
}

DialogRecorder::~DialogRecorder()
{
    // The handler captures this, so it must not outlive the object.
    DialogSeam::setHandler(DialogSeam::Handler());
}

QList<DialogSeam::Request> DialogRecorder::of(DialogSeam::Kind kind) const
{
    QList<DialogSeam::Request> out;
    for (const DialogSeam::Request &r : requests)
        if (r.kind == kind)
            out.append(r);
    return out;
}
