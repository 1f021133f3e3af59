/*
 * Turns recorded dialog requests into text lines in the order they were recorded; the three file
 * kinds show folder and filter, and any other kind shows its title and text.
 */
#include "requestlist.h"

#include "dialogrecorder.h"

QStringList requestList(const DialogRecorder &recorder)
{
    QStringList out;
    for (const DialogSeam::Request &r : recorder.requests) {
        switch (r.kind) {
        case DialogSeam::OpenFile:
        case DialogSeam::SaveFile:
        case DialogSeam::ExistingDirectory:
            out << QStringLiteral("file %1 | %2 | %3").arg(r.title, r.dir, r.filter);
            break;
        default:
            out << r.title + QStringLiteral(": ") + r.text;
        }
    }
    return out;
}
