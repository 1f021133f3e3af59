#ifndef QVN_TEST_REQUESTLIST_H
#define QVN_TEST_REQUESTLIST_H

#include <QStringList>

class DialogRecorder;

// The dialogs a recorder answered, one line each, to compare as a whole:
// "file <title> | <dir> | <filter>" for file dialogs, "<title>: <text>" for boxes.
QStringList requestList(const DialogRecorder &recorder);

#endif
